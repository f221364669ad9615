/*
 * Refuses a compiled dictionary as a source: OpenFiles reads nothing and fails with the
 * CompiledDictionary problem and the path, for the caller to report.
 */
#include "formats/compiled_dictionary_source.h"

namespace tolvek {

SourceDescription CompiledDictionarySource::Description() const {
    SourceDescription d;
    d.format = SourceFormat::Compiled;
    d.encodingFixed = true;
    return d;
}

bool CompiledDictionarySource::OpenFiles() {
    SourceFailure failure;
    failure.step = OpenStep();
    failure.problem = SourceFailure::Problem::CompiledDictionary;
    failure.path = path_;
    return Fail(std::move(failure));
}

}  // namespace tolvek
