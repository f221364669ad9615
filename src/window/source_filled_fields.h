#pragma once

#include "dictfile/dictionary_properties.h"

namespace tolvek::window {

// Which property fields the program filled from the chosen source, and with what. A field that
// still shows that text is the program's: the next source replaces it, or empties it when that
// source names nothing. A field the user typed into or changed is the user's and stays.
class SourceFilledFields {
  public:
    // `shown` with every field that still shows what the last source put there emptied, for
    // the next source to fill.
    DictionaryProperties Released(DictionaryProperties shown) const;

    // A source filled `after` from `released`: the fields it gave a text are the program's.
    void Filled(const DictionaryProperties& released, const DictionaryProperties& after);

    // A field now shows `now` where it showed `was` (the compile's own rewriting of the
    // memo's quotes): one the program filled stays the program's.
    void Rewritten(const DictionaryProperties& was, const DictionaryProperties& now);

    // True when no field holds a text of the program's.
    bool None() const;

  private:
    DictionaryProperties filled_;  // empty where the field is the user's or was left empty
};

}  // namespace tolvek::window
