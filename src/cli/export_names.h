#pragma once

#include <map>
#include <string>
#include <string_view>

namespace tolvek {

// The names an export will write under its folder, checked together before anything is
// written: no name may be both a file and a folder on the way to another (a media file
// "out.txt/x.wav" beside the output "out.txt"), and where the folder's file system ignores
// case, no two may differ only by case ("snd/cat.wav" and "Snd/Cat.wav", a media file
// "OUT.TXT" beside "out.txt"), since one would replace the other.
class ExportNames {
  public:
    explicit ExportNames(bool ignoreCase) : ignoreCase_(ignoreCase) {}

    // One of the export's own files (the source, the properties) at the folder's top; empty,
    // or why it clashes with the one added before.
    std::string AddOwnFile(std::string_view name);
    // A media file by its parts joined with "/". Empty, or why it clashes, naming both names.
    // The same name twice is one file; a media file named exactly as an own file is left to
    // the writer, which refuses it alone.
    std::string AddMedia(std::string_view name);

  private:
    struct Seen {
        std::string name;   // as first met
        std::string media;  // for a folder: the media name that made it
    };
    std::string Key(std::string_view name) const;

    bool ignoreCase_;
    std::map<std::string, Seen> files_;    // by Key
    std::map<std::string, Seen> folders_;  // by Key
};

}  // namespace tolvek
