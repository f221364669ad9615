// For installer_test.sh: whether the window's running mark is held in this session now.
// Exit status 0 when it is, 1 when it is not.
#include "win32/running_mark.h"

int main() {
    return tolvek::win32::RunningMark::Held() ? 0 : 1;
}
