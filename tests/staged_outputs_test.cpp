// tolvekc's outputs other than the compiled file (--convert's source, --export's source,
// properties and media), end to end: what may take an output's name, and that a failed or
// interrupted command leaves the folder as it found it.
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <chrono>
#include <csignal>
#include <thread>

#include "child_process.h"
#include "cli/export_names.h"
#include "file_checks.h"
#include "format_fixtures.h"
#include "platform/folder_case.h"
#include "test_support.h"

namespace tolvek {
namespace {

using namespace test;
namespace fs = std::filesystem;

const std::string kSource = "cat\na cat\n-\ndog\na dog\n-\n";

ChildResult RunInTmp(const TempDir& dir, const std::vector<std::string>& args) {
    ChildOptions options;
    options.workingFolder = dir.path();
    options.environment = {"LC_ALL=C.UTF-8"};
    return RunTolvekc(args, dir / "scratch", options);
}

void Execute(const fs::path& db, const std::string& sql) {
    sqlite3* handle = nullptr;
    ASSERT_EQ(sqlite3_open(db.c_str(), &handle), SQLITE_OK);
    EXPECT_EQ(sqlite3_exec(handle, sql.c_str(), nullptr, nullptr, nullptr), SQLITE_OK) << sql;
    sqlite3_close(handle);
}

struct Folder {
    TempDir tmp;
    fs::path work = tmp / "work";
    fs::path source = work / "s.txt";
    Folder() {
        fs::create_directories(tmp / "scratch");
        fs::create_directories(work);
        WriteFile(source, kSource);
    }
};

// What --convert -o may replace: never its source (by its name, another name, a hard link),
// a folder, a pipe or a dangling link, even with --force; an existing file only with --force.
// Whatever is refused is left as it was, and nothing else is left beside it.
TEST(StagedOutputs, ConvertReplacesOnlyWhatItMay) {
    struct Case {
        const char* name;
        std::function<fs::path(const Folder&)> arrange;  // the -o it is given
        bool force;
        const char* refusal;  // empty: written
    };
    const std::vector<Case> cases = {
        {"the source itself", [](const Folder& f) { return f.source; }, true, "это исходный файл"},
        {"the source by another name",
         [](const Folder& f) { return f.work / ".." / "work" / "s.txt"; }, true,
         "это исходный файл"},
        {"a hard link to the source",
         [](const Folder& f) {
             fs::create_hard_link(f.source, f.work / "linked.txt");
             return f.work / "linked.txt";
         },
         true, "это исходный файл"},
        {"a symbolic link to the source",
         [](const Folder& f) {
             fs::create_symlink(f.source, f.work / "link.txt");
             return f.work / "link.txt";
         },
         true, "это исходный файл"},
        {"an existing file without --force",
         [](const Folder& f) {
             WriteFile(f.work / "out.txt", "mine");
             return f.work / "out.txt";
         },
         false, "файл существует; заменить его: --force"},
        {"an existing file with --force",
         [](const Folder& f) {
             WriteFile(f.work / "out.txt", "mine");
             return f.work / "out.txt";
         },
         true, ""},
        {"a pipe, even with --force",
         [](const Folder& f) {
             EXPECT_EQ(::mkfifo((f.work / "pipe").c_str(), 0600), 0);
             return f.work / "pipe";
         },
         true, "это не обычный файл"},
        {"a dangling link, even with --force",
         [](const Folder& f) {
             fs::create_symlink(f.work / "nowhere", f.work / "dangling.txt");
             return f.work / "dangling.txt";
         },
         true, "это не обычный файл"},
        {"a folder", [](const Folder& f) { return f.work; }, true, "Is a directory"},
        {"a new file", [](const Folder& f) { return f.work / "new.txt"; }, false, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Folder f;
        const fs::path out = c.arrange(f);
        const auto before = Tree(f.work);
        std::vector<std::string> args = {"--convert", f.source.string(), "-o", out.string()};
        if (c.force) args.push_back("--force");
        const ChildResult r = RunInTmp(f.tmp, args);
        if (*c.refusal != '\0') {
            EXPECT_EQ(r.exitCode, 1) << r.err;
            EXPECT_NE(r.err.find("Источник не записан"), std::string::npos) << r.err;
            EXPECT_NE(r.err.find(c.refusal), std::string::npos) << r.err;
            EXPECT_EQ(Tree(f.work), before);
            EXPECT_EQ(r.out, "");
        } else {
            EXPECT_EQ(r.exitCode, 0) << r.err;
            EXPECT_EQ(ReadFile(out), kSource);
            auto after = before;
            after[out.filename().string()] = kSource;
            EXPECT_EQ(Tree(f.work), after);
        }
    }
}

// A dictionary of several files: none of them is the place of the converted source or of the
// compiled file, --force or not, and each stays as it was.
TEST(StagedOutputs, NoOutputReplacesAFileOfItsSource) {
    Folder f;
    StarDictFiles files;
    files.entries = {{"one", "first"}, {"two", "second"}};
    files.ifoExtra = "sametypesequence=m\n";
    const fs::path ifo = WriteStarDict(f.work, "d", files);
    for (const char* name : {"d.ifo", "d.idx", "d.dict"}) {
        for (const bool convert : {true, false}) {
            SCOPED_TRACE(std::string(name) + (convert ? " --convert" : " compiled"));
            const auto before = Tree(f.work);
            std::vector<std::string> args = {ifo.string(), "-o", (f.work / name).string(),
                                             "--force"};
            if (convert) args.insert(args.begin(), "--convert");
            const ChildResult r = RunInTmp(f.tmp, args);
            EXPECT_EQ(r.exitCode, 1);
            EXPECT_NE(r.err.find("это исходный файл"), std::string::npos) << r.err;
            EXPECT_EQ(Tree(f.work), before);
        }
    }
}

// The compile refuses a pipe under --force as well: renamed over it, the finished file would
// replace the node itself (as root, /dev/null).
TEST(StagedOutputs, CompileRefusesWhatIsNotARegularFileEvenWithForce) {
    Folder f;
    ASSERT_EQ(::mkfifo((f.work / "pipe").c_str(), 0600), 0);
    const ChildResult r =
        RunInTmp(f.tmp, {f.source.string(), "-o", (f.work / "pipe").string(), "--force"});
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_NE(r.err.find("это не обычный файл"), std::string::npos) << r.err;
    struct stat st {};
    ASSERT_EQ(::lstat((f.work / "pipe").c_str(), &st), 0);
    EXPECT_TRUE(S_ISFIFO(st.st_mode));
    EXPECT_EQ(FolderNames(f.work), (std::set<std::string>{"pipe", "s.txt"}));
}

// Nor does the export replace a pipe, as its source or as its properties file.
TEST(StagedOutputs, ExportRefusesWhatIsNotARegularFileEvenWithForce) {
    for (const char* pipe : {"d.txt", "d.properties"}) {
        SCOPED_TRACE(pipe);
        Folder f;
        ASSERT_EQ(RunInTmp(f.tmp, {f.source.string(), "-q", "-o", (f.tmp / "d.tolvek").string()})
                      .exitCode,
                  0);
        ASSERT_EQ(::mkfifo((f.work / pipe).c_str(), 0600), 0);
        const ChildResult r = RunInTmp(f.tmp, {"--export", (f.tmp / "d.tolvek").string(), "-o",
                                               (f.work / "d.txt").string(), "--force"});
        EXPECT_EQ(r.exitCode, 1);
        EXPECT_NE(r.err.find("не записан: это не обычный файл"), std::string::npos) << r.err;
        EXPECT_EQ(Tree(f.work),
                  (std::map<std::string, std::string>{{pipe, "<other>"}, {"s.txt", kSource}}));
    }
}

// The converted source is made under a new name of its own: a link planted where the old
// fixed name OUT.partial was is never written through.
TEST(StagedOutputs, ConvertNeverWritesThroughAPlantedName) {
    Folder f;
    WriteFile(f.tmp / "victim", "precious");
    fs::create_symlink(f.tmp / "victim", f.work / "out.txt.partial");
    const ChildResult r =
        RunInTmp(f.tmp, {"--convert", f.source.string(), "-o", (f.work / "out.txt").string()});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(ReadFile(f.work / "out.txt"), kSource);
    EXPECT_EQ(ReadFile(f.tmp / "victim"), "precious");
    EXPECT_EQ(FolderNames(f.work), (std::set<std::string>{"out.txt", "out.txt.partial", "s.txt"}));
}

// tolvekc held by hold_at_write_preload at the Nth write into an unfinished file; the
// constructor returns once it is held (or has ended).
class HeldAtWrite {
  public:
    HeldAtWrite(const TempDir& tmp, int nth, const std::vector<std::string>& args)
        : hold_(tmp / "hold"),
          options_(Options(tmp, hold_, nth)),
          child_(options_, ExecTolvekc(args)) {
        while (child_.Running() && !fs::exists(hold_ / "held"))
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    bool Held() const { return fs::exists(hold_ / "held"); }
    void Release() const { WriteFile(hold_ / "release", ""); }
    Child& Process() { return child_; }
    std::string Err() const { return ReadFile(options_.stderrFile); }

  private:
    static ChildOptions Options(const TempDir& tmp, const fs::path& hold, int nth) {
        fs::create_directories(hold);
        ChildOptions options;
        options.stdoutFile = tmp / "scratch" / "held-out.txt";
        options.stderrFile = tmp / "scratch" / "held-err.txt";
        options.environment = {"LD_PRELOAD=" HOLD_AT_WRITE_PRELOAD,
                               "TOLVEK_TEST_HOLD=" + hold.string(),
                               "TOLVEK_TEST_HOLD_AT_WRITE=" + std::to_string(nth),
                               "ASAN_OPTIONS=verify_asan_link_order=0:detect_leaks=1"};
        return options;
    }

    fs::path hold_;
    ChildOptions options_;
    Child child_;
};

// Interrupted half way (held in a write, so the run never stops by itself), each command ends
// with 130 and leaves the folder as it was: the unfinished file is gone, the old output stays.
void ExpectInterruptLeavesTheFolder(const TempDir& tmp, const fs::path& folder, int nth,
                                    const std::vector<std::string>& args) {
    const auto before = Tree(folder);
    HeldAtWrite held(tmp, nth, args);
    ASSERT_TRUE(held.Held()) << held.Err();
    EXPECT_NE(Tree(folder), before) << "something is being written while held";
    held.Process().Kill(SIGINT);
    const int status = held.Process().Wait();
    const std::string err = held.Err();
    ASSERT_TRUE(WIFEXITED(status)) << err;
    EXPECT_EQ(WEXITSTATUS(status), 130) << err;
    EXPECT_NE(err.find("незаконченный файл удалён"), std::string::npos) << err;
    EXPECT_EQ(Tree(folder), before);
}

// More than the megabyte the writer holds, so the first write comes within the entries.
std::string BigSource() {
    std::string big;
    for (int i = 0; i < 60000; ++i)
        big.append("word").append(std::to_string(i)).append("\na definition of it\n-\n");
    return big;
}

TEST(StagedOutputs, InterruptedConvertLeavesTheOldFile) {
    Folder f;
    WriteFile(f.source, BigSource());
    WriteFile(f.work / "out.txt", "old");
    ExpectInterruptLeavesTheFolder(
        f.tmp, f.work, 1,
        {"--convert", f.source.string(), "-o", (f.work / "out.txt").string(), "--force"});
}

// A file that takes an output's name while the command writes is looked at again before the
// output is put in place: without --force it is refused as it would have been at the start,
// and the command leaves nothing of its own.
void ExpectAnAppearingFileKept(const TempDir& tmp, const fs::path& folder, const fs::path& output,
                               int nth, const std::vector<std::string>& args) {
    const auto before = Tree(folder);
    HeldAtWrite held(tmp, nth, args);
    ASSERT_TRUE(held.Held()) << held.Err();
    WriteFile(output, "notes");
    held.Release();
    const int status = held.Process().Wait();
    const std::string err = held.Err();
    ASSERT_TRUE(WIFEXITED(status)) << err;
    EXPECT_EQ(WEXITSTATUS(status), 1) << err;
    EXPECT_NE(err.find("файл существует; заменить его: --force"), std::string::npos) << err;
    auto after = before;
    after[fs::relative(output, folder).generic_string()] = "notes";
    EXPECT_EQ(Tree(folder), after);
}

TEST(StagedOutputs, ConvertKeepsAFileThatAppearedMeanwhile) {
    Folder f;
    WriteFile(f.source, BigSource());
    const fs::path out = f.work / "out.txt";
    ExpectAnAppearingFileKept(f.tmp, f.work, out, 1,
                              {"--convert", f.source.string(), "-o", out.string()});
}

// A dictionary whose entries name media files in a new folder and in one that is there
// already, to export into a folder that holds files of its own.
struct MediaExport {
    Folder f;
    fs::path dictionary = f.tmp / "d.tolvek";
    fs::path out = f.tmp / "export";
    explicit MediaExport(std::size_t bigBytes = 10) {
        const fs::path media = f.tmp / "media";
        fs::create_directories(media / "snd");
        fs::create_directories(media / "old");
        std::string source;
        for (int i = 0; i < 6; ++i) {
            const std::string name = (i % 2 ? "snd/" : "old/") + std::to_string(i) + ".wav";
            WriteFile(media / name, std::string(i == 5 ? bigBytes : 10, 'a' + i));
            source.append("w")
                .append(std::to_string(i))
                .append("\n<5>")
                .append(name)
                .append("</5>\n-\n");
        }
        WriteFile(media / "s.txt", source);
        const ChildResult r =
            RunInTmp(f.tmp, {(media / "s.txt").string(), "-m", "-q", "-o", dictionary.string()});
        EXPECT_EQ(r.exitCode, 0) << r.err;
        fs::create_directories(out / "old");
        WriteFile(out / "old" / "keep.wav", "kept");
        WriteFile(out / "mine.txt", "mine");
    }
    std::vector<std::string> Args() const {
        return {"--export", dictionary.string(), "-o", (out / "d.txt").string()};
    }
};

TEST(StagedOutputs, InterruptedExportRemovesWhatItWrote) {
    MediaExport e;
    // Held at the fourth media file: three are written, a folder made.
    ExpectInterruptLeavesTheFolder(e.f.tmp, e.out, 4, e.Args());
}

TEST(StagedOutputs, ExportKeepsAFileThatAppearedMeanwhile) {
    for (const char* name : {"d.txt", "d.properties"}) {
        SCOPED_TRACE(name);
        MediaExport e;
        ExpectAnAppearingFileKept(e.f.tmp, e.out, e.out / name, 4, e.Args());
    }
}

// A write that fails half way (the file size limit, as a full disk fails it) ends the export
// and takes back every file and folder it wrote; what the folder held stays.
TEST(StagedOutputs, FailedExportRemovesWhatItWrote) {
    MediaExport e(64 * 1024);
    const auto before = Tree(e.out);
    ChildOptions options;
    options.fileSizeLimit = 16 * 1024;
    const ChildResult r = RunTolvekc(e.Args(), e.f.tmp / "scratch", options);
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_NE(r.err.find("не удалось записать файл"), std::string::npos) << r.err;
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(Tree(e.out), before);
    // Without the limit the same export is written whole.
    const ChildResult whole = RunTolvekc(e.Args(), e.f.tmp / "scratch");
    EXPECT_EQ(whole.exitCode, 0) << whole.err;
    EXPECT_EQ(ReadFile(e.out / "snd" / "5.wav"), std::string(64 * 1024, 'f'));
    EXPECT_EQ(ReadFile(e.out / "old" / "keep.wav"), "kept");
}

// Every name is checked before anything is written: a media file whose folder is the output
// itself, or a file another media name needs as a folder, refuses the whole export.
TEST(StagedOutputs, ExportChecksEveryNameFirst) {
    for (const auto& [names, said] : std::vector<std::pair<std::vector<std::string>, std::string>>{
             {{"d.txt/x.wav"}, "\"d.txt/x.wav\" лежал бы в папке \"d.txt\""},
             {{"d.properties/x.wav"}, "\"d.properties/x.wav\" лежал бы в папке \"d.properties\""},
             {{"a.wav", "a.wav/b.wav"}, "\"a.wav/b.wav\" лежал бы в папке \"a.wav\""},
             {{"a.wav/b.wav", "a.wav"}, "\"a.wav/b.wav\" лежал бы в папке \"a.wav\""}}) {
        SCOPED_TRACE(said);
        Folder f;
        // Compiled from names that can all be files, then named as the case needs.
        std::string source, sql;
        for (std::size_t i = 0; i < names.size(); ++i) {
            const std::string last = fs::path(names[i]).filename().string();
            const std::string real = std::to_string(i) + "/" + last;
            fs::create_directories(f.tmp / "m" / std::to_string(i));
            WriteFile(f.tmp / "m" / real, names[i]);
            source.append("w")
                .append(std::to_string(i))
                .append("\n<5>")
                .append(real)
                .append("</5>\n-\n");
            sql.append("UPDATE descriptions SET description = '<5>" + names[i] +
                       "</5>' WHERE rowid = " + std::to_string(i + 1) + ";");
        }
        WriteFile(f.tmp / "m" / "s.txt", source);
        const fs::path dictionary = f.tmp / "d.tolvek";
        ASSERT_EQ(RunInTmp(f.tmp, {(f.tmp / "m" / "s.txt").string(), "-m", "-q", "-o",
                                   dictionary.string()})
                      .exitCode,
                  0);
        Execute(dictionary, sql);
        const ChildResult r =
            RunInTmp(f.tmp, {"--export", dictionary.string(), "-o", (f.work / "d.txt").string()});
        EXPECT_EQ(r.exitCode, 1);
        EXPECT_NE(r.err.find(said), std::string::npos) << r.err;
        EXPECT_NE(r.err.find("выгрузка не начата, ничего не записано"), std::string::npos) << r.err;
        EXPECT_EQ(FolderNames(f.work), std::set<std::string>{"s.txt"});
    }
}

// Where the file system ignores case, names that differ only by it are one file.
TEST(StagedOutputs, NamesThatDifferOnlyByCase) {
    struct Case {
        std::vector<std::string> media;
        const char* clash;  // empty: none
    };
    for (const Case& c : std::vector<Case>{
             {{"snd/cat.wav", "Snd/Cat.wav"}, "\"snd/cat.wav\" и \"Snd/Cat.wav\""},
             {{"snd/cat.wav", "SND/x.wav"}, "\"snd/cat.wav\" и \"SND/x.wav\""},
             {{"OUT.TXT"}, "\"out.txt\" и \"OUT.TXT\""},
             {{"Out.Properties"}, "\"out.properties\" и \"Out.Properties\""},
             {{"кот.wav", "КОТ.wav"}, "\"кот.wav\" и \"КОТ.wav\""},
             {{"snd/cat.wav", "snd/cat.wav", "snd/dog.wav"}, ""},
             {{"out.txt"}, ""},  // the writer refuses that one file alone
         }) {
        for (const bool ignoreCase : {true, false}) {
            SCOPED_TRACE(c.media[1 % c.media.size()] + (ignoreCase ? " ignoring case" : ""));
            ExportNames names(ignoreCase);
            names.AddOwnFile("out.txt");
            names.AddOwnFile("out.properties");
            std::string clash;
            for (const std::string& name : c.media)
                if (clash.empty()) clash = names.AddMedia(name);
            if (ignoreCase && *c.clash != '\0') {
                EXPECT_NE(clash.find(c.clash), std::string::npos) << clash;
                EXPECT_NE(clash.find("различаются только регистром букв"), std::string::npos);
            } else {
                EXPECT_EQ(clash, "");
            }
        }
    }
    // This machine's folders tell case apart, and looking leaves nothing behind.
    TempDir tmp;
    EXPECT_FALSE(FolderIgnoresCase(tmp.path()));
    EXPECT_TRUE(fs::is_empty(tmp.path()));
}

}  // namespace
}  // namespace tolvek
