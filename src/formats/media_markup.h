#pragma once

#include <string>
#include <string_view>

// How a definition names its media files: "<5>" media name "</5>". The formats write such
// references (AppendMediaReference) and the compile reads them back (TakeMediaReference), by
// the one pairing rule below, so what a format names is what is stored.
namespace tolvek {

inline constexpr std::string_view kMediaOpen = "<5>";
inline constexpr std::string_view kMediaClose = "</5>";

// How a "<5>" was paired with a "</5>"; it decides the media name.
enum class MediaPairing {
    Named,           // the first "</5>" still present follows it with text between: the name
    NothingBetween,  // that "</5>" follows it directly: the name is empty
    CloseBefore,     // that "</5>" stands before it: the name is empty
    NoClose,         // no "</5>" is left: the name is empty
};

// Retires the first "<5>" of `workingCopy` and gives the media name it stands for: the text
// between it and the first "</5>" still present, or empty when that "</5>" is missing, stands
// before the "<5>" or touches it. The "<5>" becomes "<666>" and that "</5>" "</666>", so a text
// with k "<5>" yields exactly k names, in order. Returns false when no "<5>" is left.
//
// This is the one pairing rule: the multimedia pass stores by it and tolvekc --check reports
// by it, so the two never disagree on which file a definition names. `pairing`, when given,
// says how the "<5>" was paired.
bool TakeMediaReference(std::string& workingCopy, std::string& mediaName,
                        MediaPairing* pairing = nullptr);

// Whether a reference to `name` reads back as `name` by that rule and keeps the definition one
// line of HTML: not empty, and no "<", ">" or line end in it (so no "<5>" or "</5>" either).
bool IsWritableMediaName(std::string_view name);

}  // namespace tolvek
