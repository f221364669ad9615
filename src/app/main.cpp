// tolvek-compiler: the window that compiles a source dictionary into a .tolvek file.
#include "app/program_start.h"

int main(int argc, char** argv) {
    return tolvek::app::RunProgram(argc, argv);
}
