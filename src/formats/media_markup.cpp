#include "formats/media_markup.h"

namespace tolvek {
namespace {
constexpr std::string_view kOpenDone = "<666>";
constexpr std::string_view kCloseDone = "</666>";
}  // namespace

bool TakeMediaReference(std::string& workingCopy, std::string& mediaName, MediaPairing* pairing) {
    const std::size_t open = workingCopy.find(kMediaOpen);
    if (open == std::string::npos) return false;
    const std::size_t close = workingCopy.find(kMediaClose);
    const std::size_t nameStart = open + kMediaOpen.size();
    mediaName.clear();
    if (close != std::string::npos && close > nameStart)
        mediaName.assign(workingCopy, nameStart, close - nameStart);
    if (pairing != nullptr) {
        // A "</5>" never overlaps a "<5>", so it stands before, right after, or further on.
        *pairing = close == std::string::npos ? MediaPairing::NoClose
                   : close < open             ? MediaPairing::CloseBefore
                   : close == nameStart       ? MediaPairing::NothingBetween
                                              : MediaPairing::Named;
    }
    // The tags are ASCII, so byte positions pair them exactly as character positions would.
    workingCopy.replace(open, kMediaOpen.size(), kOpenDone);
    const std::size_t closeNow = workingCopy.find(kMediaClose);
    if (closeNow != std::string::npos)
        workingCopy.replace(closeNow, kMediaClose.size(), kCloseDone);
    return true;
}

bool IsWritableMediaName(std::string_view name) {
    return !name.empty() && name.find_first_of("<>\r\n") == std::string_view::npos;
}

}  // namespace tolvek
