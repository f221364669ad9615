#pragma once

#include "compile/compile_request.h"
#include "dictfile/dictionary_properties.h"
#include "formats/entry_source.h"

namespace tolvek {

// What a dictionary of another format says about itself fills only what the user left empty:
// an option or a filled field always wins. `about` comes in the window memo's form, CR LF line
// ends and double quotes as written.
void FillEmptyProperties(const FoundProperties& found, DictionaryProperties& properties);

// The properties the request's source names for itself, read from its headers when the window
// is given the source; nothing for a three-line source or a file that cannot be opened (the
// compile reports that).
FoundProperties PropertiesOfSource(const CompileRequest& request);

}  // namespace tolvek
