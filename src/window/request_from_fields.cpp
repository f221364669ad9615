#include "window/request_from_fields.h"

#include <iterator>

#include "window/compiler_view.h"
#include "window/form1_description.h"

namespace tolvek::window {
namespace {

// The encoding each of kEncodingItems stands for.
constexpr SourceEncoding kEncodingOfItem[] = {SourceEncoding::Utf8, SourceEncoding::Ansi};
static_assert(std::size(kEncodingOfItem) == kEncodingItems.size());

SourceEncoding EncodingOfItem(int item) {
    const bool known = item >= 0 && static_cast<std::size_t>(item) < std::size(kEncodingOfItem);
    return known ? kEncodingOfItem[item] : SourceEncoding::Utf8;
}

// The texts of the request each text field may feed.
struct PropertyFed {
    Feeds feeds;
    std::string DictionaryProperties::*property;
};
constexpr PropertyFed kProperties[] = {
    {Feeds::Author, &DictionaryProperties::author},
    {Feeds::FullName, &DictionaryProperties::fullName},
    {Feeds::ShortName, &DictionaryProperties::shortName},
    {Feeds::InputSymbols, &DictionaryProperties::inputSymbols},
    {Feeds::OutputSymbols, &DictionaryProperties::outputSymbols},
    {Feeds::CompiledBy, &DictionaryProperties::compiledBy},
    {Feeds::About, &DictionaryProperties::about},
};

}  // namespace

CompileRequest RequestFromFields(const std::string& sourcePath, CompilerView& view) {
    CompileRequest request;
    request.sourcePath = sourcePath;
    for (const ControlDescription& row : kControls) {
        if (row.feeds == Feeds::Encoding)
            request.encoding = EncodingOfItem(view.ChosenItem(row.id));
        else if (row.feeds == Feeds::Multimedia)
            request.multimedia = view.Checked(row.id);
        else
            for (const PropertyFed& fed : kProperties)
                if (fed.feeds == row.feeds) request.*fed.property = view.Text(row.id);
    }
    return request;
}

void ShowChangedProperties(const DictionaryProperties& was, const DictionaryProperties& now,
                           CompilerView& view) {
    for (const ControlDescription& row : kControls)
        for (const PropertyFed& fed : kProperties)
            if (fed.feeds == row.feeds && was.*fed.property != now.*fed.property)
                view.ShowText(row.id, now.*fed.property);
}

}  // namespace tolvek::window
