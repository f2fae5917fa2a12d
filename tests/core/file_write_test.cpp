// Replacing a file: nothing half written, no temporary left, links and
// folders handled as the header says.
#include <gtest/gtest.h>

#include <dirent.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "core/output/file_write.h"
#include "core/output/report.h"

using namespace tempnet;
namespace fs = std::filesystem;

namespace {

// A fresh empty folder per test.
std::string scratch(const std::string& name) {
    // Removing first clears whatever an earlier run left, so names_in sees only this test's files.
    const std::string dir = ::testing::TempDir() + "file_write_" + name;
    fs::remove_all(dir);
    fs::create_directories(dir);
    return dir;
}

std::string file_text(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

std::vector<std::string> names_in(const std::string& dir) {
    std::vector<std::string> names;
    // Sorting lets the listing be compared with a fixed vector whatever order the folder yields.
    for (const auto& e : fs::directory_iterator(dir)) names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

}  // namespace

TEST(FileWrite, ReplacesAndKeepsTheMode) {
    const std::string dir = scratch("replace");
    const std::string path = dir + "/report.txt";
    ASSERT_TRUE(write_file_replacing(path, "first\n").ok);
    ::chmod(path.c_str(), 0640);
    // The second write replaces a file whose mode was set to 0640; the mode must survive and no
    // temporary may remain beside the file.
    const FileReplace r = write_file_replacing(path, "second\n");
    ASSERT_TRUE(r.ok) << r.message;
    EXPECT_EQ(file_text(path), "second\n");
    struct stat st {};
    ASSERT_EQ(::stat(path.c_str(), &st), 0);
    // Masking with 07777 drops the file-type bits and keeps the permission bits together with
    // setuid, setgid and sticky.
    EXPECT_EQ(st.st_mode & 07777, 0640u);
    EXPECT_EQ(names_in(dir), std::vector<std::string>{"report.txt"});
}

// The limit kills nothing and leaves the old file and no temporary.
TEST(FileWrite, FileSizeLimitLeavesNoTemporary) {
    const std::string dir = scratch("limit");
    const std::string old_file = dir + "/old.txt";
    std::ofstream(old_file) << "old content\n";
    const std::string big(5000, 'x');
    // First an existing file, then a name that does not exist yet; neither may end up with the
    // oversized content.
    for (const std::string& path : {old_file, dir + "/new.txt"}) {
        // The limit is set in a child so the test process keeps its own; the child reports its
        // verdict through the exit code.
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            rlimit limit{};
            // 1024 bytes is below the 5000 written, so the write fails partway through.
            limit.rlim_cur = limit.rlim_max = 1024;
            ::setrlimit(RLIMIT_FSIZE, &limit);
            // Exit 0 only if the save failed after the file was opened and the message carries the
            // system's "File too large" text.
            const FileReplace r = write_file_replacing(path, big);
            ::_exit(!r.ok && r.opened && r.message.find("File too large") != std::string::npos ? 0 : 1);
        }
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        // A normal exit rather than death by a signal shows that exceeding the limit did not kill
        // the child.
        ASSERT_TRUE(WIFEXITED(status)) << "signal " << WTERMSIG(status);
        EXPECT_EQ(WEXITSTATUS(status), 0) << path;
    }
    EXPECT_EQ(file_text(old_file), "old content\n");
    // new.txt was never created and no temporary remains from either attempt.
    EXPECT_EQ(names_in(dir), std::vector<std::string>{"old.txt"});
}

// A save cut by SIGINT, SIGTERM or SIGHUP: the program ends by the signal,
// the old file is untouched and no temporary is left. The child writes
// 128 MiB, long enough for the signal to land in the middle of it.
TEST(FileWrite, SignalDuringTheSaveLeavesNoTemporary) {
    const std::string big(std::size_t{128} << 20, 'x');
    for (int sig : {SIGINT, SIGTERM, SIGHUP}) {
        const std::string dir = scratch("signal_" + std::to_string(sig));
        const std::string target = dir + "/report.txt";
        std::ofstream(target) << "old\n";
        bool cut = false;
        for (int attempt = 0; attempt < 5 && !cut; ++attempt) {
            const pid_t child = ::fork();
            ASSERT_GE(child, 0);
            if (child == 0) {
                write_file_replacing(target, big);
                ::_exit(0);
            }
            // Signal as soon as the temporary exists.
            for (int polls = 0; polls < 200000 && names_in(dir).size() < 2; ++polls) ::usleep(50);
            ::kill(child, sig);
            // The poll above waits at most 200000 times 50 microseconds, about 10 seconds, for a
            // second name in the folder, the temporary; the signal is sent whether or not it
            // appeared.
            int status = 0;
            ASSERT_EQ(::waitpid(child, &status, 0), child);
            // Only death by the signal counts as cut; a normal exit means the save had already
            // finished, and the attempt is repeated, up to 5 times.
            cut = WIFSIGNALED(status);
            if (cut) {
                EXPECT_EQ(WTERMSIG(status), sig);
                // After the cut the target still holds its old text and its own name is the only
                // one left in the folder.
                EXPECT_EQ(file_text(target), "old\n") << sig;
                EXPECT_EQ(names_in(dir), std::vector<std::string>{"report.txt"}) << sig;
            } else {
                std::ofstream(target) << "old\n";  // the save won the race: again
            }
        }
        EXPECT_TRUE(cut) << "the save always finished before signal " << sig;
    }
}

TEST(FileWrite, LinksAreFollowedAndDanglingOnesRefused) {
    const std::string dir = scratch("links");
    std::ofstream(dir + "/target.txt") << "old\n";
    fs::create_symlink("target.txt", dir + "/link.txt");
    // Writing through a link replaces the file it points to; the link itself must stay a link.
    const FileReplace through = write_file_replacing(dir + "/link.txt", "new\n");
    ASSERT_TRUE(through.ok) << through.message;
    EXPECT_TRUE(fs::is_symlink(dir + "/link.txt"));
    EXPECT_EQ(file_text(dir + "/target.txt"), "new\n");

    fs::create_symlink("missing/nowhere.txt", dir + "/dangling.txt");
    // A link to a missing file is refused before anything is opened; the check on the folder below
    // shows no file and no temporary was created.
    const FileReplace dangling = write_file_replacing(dir + "/dangling.txt", "text\n");
    EXPECT_FALSE(dangling.ok);
    EXPECT_FALSE(dangling.opened);
    EXPECT_EQ(dangling.message,
              "cannot write " + dir + "/dangling.txt: it is a link to missing/nowhere.txt, which does not exist");
    EXPECT_TRUE(fs::is_symlink(dir + "/dangling.txt"));
    EXPECT_EQ(names_in(dir), (std::vector<std::string>{"dangling.txt", "link.txt", "target.txt"}));
}

TEST(FileWrite, FoldersDevicesAndNames) {
    const std::string dir = scratch("kinds");
    struct Case {
        std::string path;
        bool ok, opened;
    };
    // A folder, a path through missing folders and an empty name fail before opening; /dev/null
    // takes the text in place, and /dev/full opens but its write fails.
    const Case cases[] = {
        {dir, false, false},                       // a folder
        {dir + "/no/such/folder.txt", false, false},
        {"", false, false},
        {"/dev/null", true, true},                 // devices are written in place
        {"/dev/full", false, true},
    };
    for (const Case& c : cases) {
        const FileReplace r = write_file_replacing(c.path, "text\n");
        EXPECT_EQ(r.ok, c.ok) << c.path << ": " << r.message;
        if (!r.ok) {
            EXPECT_EQ(r.opened, c.opened) << c.path;
            // rfind from position 0 returns 0 only when the message starts with the prefix.
            EXPECT_EQ(r.message.rfind("cannot write " + c.path + ": ", 0), 0u) << r.message;
        }
    }
    // No case may leave anything in the folder, including the case that names the folder itself.
    EXPECT_TRUE(names_in(dir).empty());
}

// Root may write anywhere: as root the checks run in a child that is "nobody".
TEST(FileWrite, UnwritableFolderOrFileIsRefusedNotOverwritten) {
    const std::string dir = scratch("readonly");
    const std::string path = dir + "/report.txt";
    std::ofstream(path) << "old\n";
    ::chmod(path.c_str(), 0666);
    ::chmod(dir.c_str(), 0555);
    // 0: as expected; 1 + k: check k failed.
    auto checks = [&]() -> int {
        // The file is writable (0666) but its folder is not (0555); the save must be refused with
        // the folder named, not done by writing the file in place.
        const FileReplace in_folder = write_file_replacing(path, "new\n");
        if (in_folder.ok || in_folder.opened) return 1;
        if (in_folder.message != "cannot write " + path + ": the folder " + dir + " is not writable (Permission denied)")
            return 2;
        if (file_text(path) != "old\n") return 3;
        return 0;
    };
    int result;
    // Root passes permission checks, so as root the checks run in a forked child with user and
    // group id 65534; exit code 99 marks that the switch failed.
    if (::geteuid() == 0) {
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            if (::setgid(65534) != 0 || ::setuid(65534) != 0) ::_exit(99);
            ::_exit(checks());
        }
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFEXITED(status));
        result = WEXITSTATUS(status);
    } else {
        result = checks();
    }
    ::chmod(dir.c_str(), 0755);
    // The folder was made writable again before this, so later runs can remove it; a child that
    // could not change user skips the test.
    if (result == 99) GTEST_SKIP() << "cannot become another user";
    EXPECT_EQ(result, 0);
    EXPECT_EQ(file_text(path), "old\n");
    EXPECT_EQ(names_in(dir), std::vector<std::string>{"report.txt"});

    // A file we may not write is refused too (root may: as another user only).
    if (::geteuid() != 0) {
        ::chmod(path.c_str(), 0444);
        // With the folder writable again, a read-only 0444 file is still refused and keeps its
        // text; this runs only when not root, since root could write it.
        EXPECT_FALSE(write_file_replacing(path, "new\n").ok);
        EXPECT_EQ(file_text(path), "old\n");
    }
}

TEST(FileWrite, ReportMessagesStayTheGuides) {
    const DesignRecord d{};
    const std::string dir = scratch("report");
    fs::create_symlink("gone.txt", dir + "/dangling.txt");
    // write_report_file gives two different sentences: one for a file that cannot be opened, one
    // for a write that fails after opening.
    EXPECT_EQ(write_report_file(dir + "/dangling.txt", d).message,
              "Error .. cann't open file [" + dir + "/dangling.txt] for output.\n");
    EXPECT_EQ(write_report_file("/dev/full", d).message,
              "Error .. writing file [/dev/full] failed, the report is not saved.\n");
}

// A report must never replace the library in use, by whatever name it is reached.
TEST(FileWrite, TheLibraryInUseIsNoReportFile) {
    const std::string dir = scratch("library");
    // The library file, a copy with the same text, a subfolder, a hard link, a link and a link to
    // that link.
    const std::string library = dir + "/coeffcnt.dat";
    std::ofstream(library) << "1|2|3|A|B\n";
    std::ofstream(dir + "/copy.dat") << "1|2|3|A|B\n";
    fs::create_directories(dir + "/sub");
    fs::create_hard_link(library, dir + "/hard.dat");
    fs::create_symlink("coeffcnt.dat", dir + "/soft.dat");
    fs::create_symlink("soft.dat", dir + "/soft2.dat");
    struct Case {
        std::string path;
        bool refused;
    };
    // All names of the same file are refused: the path itself, a path through sub/.., the hard
    // link and both links; a copy with equal text, a new name and a folder are allowed.
    const Case cases[] = {
        {library, true},
        {dir + "/sub/../coeffcnt.dat", true},
        {dir + "/hard.dat", true},
        {dir + "/soft.dat", true},
        {dir + "/soft2.dat", true},
        {dir + "/copy.dat", false},      // the same text is another file
        {dir + "/new.txt", false},       // not there yet
        {dir + "/sub", false},
    };
    for (const Case& c : cases) {
        const std::string why = library_overwrite_refusal(c.path, library);
        // An empty reason means the path may be written.
        EXPECT_EQ(!why.empty(), c.refused) << c.path << ": " << why;
        if (c.refused) {
            EXPECT_EQ(why.rfind("cannot write " + c.path + ": it is the thermistor library in use", 0), 0u) << why;
        }
    }
    // The library named by a link is guarded as well.
    EXPECT_FALSE(library_overwrite_refusal(library, dir + "/soft.dat").empty());
    // A library named through a link is guarded by the file it points to; a library that does not
    // exist guards nothing, so the path may be written.
    EXPECT_TRUE(library_overwrite_refusal(library, dir + "/missing.dat").empty());
    // Nothing above wrote to it, so the library keeps its text.
    EXPECT_EQ(file_text(library), "1|2|3|A|B\n");
}
