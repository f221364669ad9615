#include "compiled_rows.h"

#include <gtest/gtest.h>

#include "test_support.h"

namespace tolvek::test {

CompiledRows CompileRows(const std::filesystem::path& dir, const std::filesystem::path& source,
                         CompileRequest request) {
    request.sourcePath = source.string();
    const std::filesystem::path out = dir / "out";
    std::filesystem::create_directories(out);
    RecordingSink sink;
    CompiledRows compiled;
    compiled.outcome = CompilationRun(sink, [] {
                           return LocalDateTime{2020, 1, 2, 3, 4, 5, 0};
                       }).Run(request, {out, {}});
    for (const std::string& line : sink.Logs())
        compiled.log += line + "\n";
    if (!compiled.outcome.completed) return compiled;
    for (const auto& row : Query(compiled.outcome.file, "SELECT word FROM words ORDER BY rowid"))
        compiled.words.push_back(row[0]);
    for (const auto& row :
         Query(compiled.outcome.file, "SELECT description FROM descriptions ORDER BY rowid"))
        compiled.definitions.push_back(row[0]);
    const auto properties =
        Query(compiled.outcome.file,
              "SELECT author_name, full_caption, dictionary_about FROM properties");
    if (!properties.empty()) {
        compiled.author = properties[0][0];
        compiled.fullName = properties[0][1];
        compiled.about = properties[0][2];
    }
    return compiled;
}

void ExpectFailedWithoutFile(const CompiledRows& compiled, const std::filesystem::path& dir,
                             const std::string& message) {
    EXPECT_FALSE(compiled.outcome.completed);
    EXPECT_NE(compiled.log.find(message), std::string::npos) << compiled.log;
    EXPECT_TRUE(std::filesystem::is_empty(dir / "out"));
}

}  // namespace tolvek::test
