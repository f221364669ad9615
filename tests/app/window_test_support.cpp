#include "window_test_support.h"

#include <QFileDialog>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <fstream>
#include <string>

#include "app/form1.h"
#include "dictfile/dictionary_file_name.h"
#include "platform/file_system.h"
#include "platform/local_date_time.h"

namespace fs = std::filesystem;

namespace tolvek::test {
namespace {

std::set<fs::path> Listing() {
    std::set<fs::path> files;
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator(ProgramDictionaries(), ec))
        files.insert(entry.path());
    return files;
}

}  // namespace

fs::path ProgramDictionaries() {
    return ProgramFolder() / "dictionaries";
}

NewDictionaries::NewDictionaries() : before_(Listing()) {}

NewDictionaries::~NewDictionaries() {
    std::error_code ec;
    for (const fs::path& file : Added())
        fs::remove(file, ec);
}

std::set<fs::path> NewDictionaries::Added() const {
    std::set<fs::path> added;
    for (const fs::path& file : Listing())
        if (!before_.contains(file)) added.insert(file);
    return added;
}

void WaitForFreshSecond() {
    const auto fileOfNow = [] {
        return ProgramDictionaries() / (DictionaryFileStem(CurrentLocalDateTime()) + ".tolvek");
    };
    for (int waited = 0; fs::exists(fileOfNow()) && waited < 2000; waited += 20)
        QTest::qWait(20);
}

void WriteSource(const fs::path& path, long long entries) {
    std::ofstream out(path, std::ios::binary);
    std::string chunk;
    for (long long k = 1; k <= entries; ++k) {
        const std::string word = "word" + std::to_string(k);
        chunk += word + "\ndefinition of " + word + "\n\n";
        if (chunk.size() > (1 << 20)) {
            out << chunk;
            chunk.clear();
        }
    }
    out << chunk;
}

void ChooseInDialog(app::TForm1& form, const QString& path) {
    // The dialog runs modally inside the click; this acts from within its event loop.
    QTimer::singleShot(0, form.OpenDialog1, [&form, path] {
        if (path.isEmpty()) {
            form.OpenDialog1->reject();
            return;
        }
        form.OpenDialog1->selectFile(path);
        static_cast<QDialog*>(form.OpenDialog1)->accept();
    });
    form.Button1->click();
}

}  // namespace tolvek::test
