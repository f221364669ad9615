// The per-entry transformations of stored values, on typical words and definitions.
#include <benchmark/benchmark.h>

#include <string>

#include "dictfile/stored_values.h"

namespace {

const std::string kLatinWord = "Dictionary";
const std::string kCyrillicWord = "Словарный";
const std::string kQuotedWord = "сло\"вар\"ный";
// About 200 characters, the generator's average definition.
const std::string kDefinition =
    "собрание слов, расположенных в определённом порядке, с толкованием их значения или "
    "переводом на другой язык; the words of a language listed alphabetically with their "
    "meanings and pronunciations";
const std::string kQuotedDefinition =
    "собрание слов, расположенных в \"определённом\" порядке, с толкованием их значения или "
    "переводом на другой язык; the words of a \"language\" listed alphabetically with their "
    "meanings and pronunciations";

void StoredWordOf(benchmark::State& state, const std::string& word) {
    std::string out;
    for (auto _ : state) {
        tolvek::StoredWord(word, out);
        benchmark::DoNotOptimize(out.data());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * word.size()));
}
BENCHMARK_CAPTURE(StoredWordOf, latin, kLatinWord);
BENCHMARK_CAPTURE(StoredWordOf, cyrillic, kCyrillicWord);
BENCHMARK_CAPTURE(StoredWordOf, quoted, kQuotedWord);

void WithoutQuotesOf(benchmark::State& state, const std::string& word) {
    std::string out;
    for (auto _ : state) {
        tolvek::WithoutQuotes(word, out);
        benchmark::DoNotOptimize(out.data());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * word.size()));
}
BENCHMARK_CAPTURE(WithoutQuotesOf, cyrillic, kCyrillicWord);
BENCHMARK_CAPTURE(WithoutQuotesOf, quoted, kQuotedWord);

void StoredDescriptionOf(benchmark::State& state, const std::string& definition) {
    std::string out;
    for (auto _ : state) {
        tolvek::StoredDescription(definition, out);
        benchmark::DoNotOptimize(out.data());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * definition.size()));
}
BENCHMARK_CAPTURE(StoredDescriptionOf, plain, kDefinition);
BENCHMARK_CAPTURE(StoredDescriptionOf, quoted, kQuotedDefinition);

}  // namespace
