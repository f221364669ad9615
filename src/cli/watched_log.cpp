#include "cli/watched_log.h"

namespace tolvek {

void WatchedLog::Send(UiUpdate update) {
    to_.Send(std::move(update));
    Lost();
}

bool WatchedLog::Lost() {
    if (!reported_ && std::ferror(stream_) != 0) {
        reported_ = true;
        lost_();
    }
    return reported_;
}

}  // namespace tolvek
