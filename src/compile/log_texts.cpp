#include "compile/log_texts.h"

#include "platform/utf8.h"

namespace tolvek::logtext {
namespace {

constexpr std::string_view kRule = "-----------------------------------------------";
static_assert(kRule.size() == 47);

std::string Warning(std::string_view head, std::string_view word, long long lineNumber) {
    std::string text(head);
    text.append("\"").append(word).append("\" в линии ").append(std::to_string(lineNumber));
    text.append(". Словарь, скорее всего, будет скомпилирован неправильно!");
    return Framed(text);
}

}  // namespace

std::string Framed(std::string_view text) {
    std::string out;
    out.reserve(text.size() + 2 * kRule.size() + 8);
    out.append("\r\n").append(kRule).append("\r\n");
    out.append(text);
    out.append("\r\n").append(kRule).append("\r\n");
    return out;
}

std::string SqliteError(int code, std::string_view message) {
    std::string text = "Ошибка " + std::to_string(code) + ": ";
    AppendDecodedUtf8(message, text);  // a trigger's message may hold any bytes
    return Framed(text);
}

std::string SqliteFailure(std::string_view whatFailed, int code, std::string_view message) {
    std::string text(whatFailed);
    text.append(". Ошибка ").append(std::to_string(code)).append(": ");
    AppendDecodedUtf8(message, text);
    return Framed(text);
}

std::string FileFailure(std::string_view whatFailed, std::string_view path,
                        std::string_view reason) {
    std::string text(whatFailed);
    text.append(" \"");
    AppendDecodedUtf8(path, text);  // a file name on Linux is bytes, not necessarily UTF-8
    text.append("\": ");
    AppendDecodedUtf8(reason, text);
    return Framed(text);
}

std::string SourceChanged(long long wordsRead, long long entriesRead, std::string_view entriesNoun,
                          std::string_view consequence) {
    std::string text = "Исходный файл изменился во время компиляции: слов прочитано ";
    text.append(std::to_string(wordsRead)).append(", ").append(entriesNoun).append(" ");
    text.append(entriesRead == wordsRead ? std::string("больше") : std::to_string(entriesRead));
    text.append(".");
    if (!consequence.empty()) text.append(" ").append(consequence);
    return Framed(text);
}

std::string EmptyWordWarning(std::string_view previousWord, long long lineNumber) {
    return Warning("Внимание: пустая строка в слове после слова ", previousWord, lineNumber);
}

std::string EmptyDefinitionWarning(std::string_view word, long long lineNumber) {
    return Warning("Внимание: пустая строка в определении слова ", word, lineNumber);
}

std::string MediaMissing(std::string_view mediaName) {
    return std::string("файл не существует: ").append(mediaName);
}

std::string MediaStored(std::string_view mediaName) {
    return std::string("Файл ").append(mediaName).append(" добавлен успешно.");
}

}  // namespace tolvek::logtext
