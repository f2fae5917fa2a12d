// The command lines that start a module, run through a real /bin/sh.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/wait.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <utility>

#include "launcher/launcher.h"

namespace launcher {
namespace {

namespace fs = std::filesystem;

// output holds the command's stdout and stderr together. status is the exit code, or -1 if popen
// failed or the shell did not exit normally.
struct Result {
    std::string output;
    int status;
};

Result run_shell(const std::string& command_line) {
    // stdin is not a terminal here: the key read finds end of file at once.
    const std::string wrapped = "( " + command_line + " ) </dev/null 2>&1";
    FILE* f = popen(wrapped.c_str(), "r");
    Result r{"", -1};
    if (!f) return r;
    char buf[256];
    while (std::fgets(buf, sizeof buf, f)) r.output += buf;
    const int st = pclose(f);
    // WEXITSTATUS is only meaningful after a normal exit, so a death by signal is reported as -1.
    r.status = WIFEXITED(st) ? WEXITSTATUS(st) : -1;
    return r;
}

class ModuleCommand : public ::testing::Test {
protected:
    void SetUp() override {
        // The folder name holds a space, quotes, a double-quoted word and $(x), so the quoting
        // must keep each of them literal. The process id keeps concurrent runs from sharing a
        // folder.
        dir = fs::temp_directory_path() / ("launcher it's a \"dir\" $(x) " + std::to_string(::getpid()));
        fs::create_directories(dir);
    }
    void TearDown() override { fs::remove_all(dir); }
    void write_module(const std::string& name, int exit_code, bool executable) {
        // Each module script prints its name, its argument count and its arguments, then exits
        // with the given code.
        std::ofstream(dir / name) << "#!/bin/sh\necho \"" << name << " ran with $# [$*]\"\nexit " << exit_code << "\n";
        // Without execute permission the shell refuses the file; the cases below expect status 126
        // and "Permission denied".
        fs::permissions(dir / name, executable ? fs::perms::owner_all : fs::perms::owner_read | fs::perms::owner_write);
    }
    fs::path dir;
};

TEST(ShellQuote, KeepsEveryCharacterLiteral) {
    EXPECT_EQ(shell_quote("/a b/c"), "'/a b/c'");
    // A single quote inside becomes '\'': close the quotes, add an escaped quote, then reopen.
    EXPECT_EQ(shell_quote("it's"), "'it'\\''s'");
    // printf '%s' prints its argument unchanged, so output equal to the input shows that no
    // substitution, backquote or escape was expanded.
    EXPECT_EQ(run_shell("printf '%s' " + shell_quote("$(echo no) `x` it's \\ \"q\"")).output,
              "$(echo no) `x` it's \\ \"q\"");
}

TEST_F(ModuleCommand, RunsTheModuleByFullPathAndHoldsTheShellsComplaint) {
    write_module("tempnet", 3, true);
    write_module("switcher", 0, false);
    struct Case {
        std::string program, argument;
        std::string output_has;
        bool prompt;
        int status;
    };
    // tempnet's exit code 3 passes through with no prompt. A failed start adds the "Press any key"
    // prompt, and its key read hits end of file from /dev/null.
    const Case cases[] = {
        {"tempnet", "", "tempnet ran with 0 []", false, 3},
        {"switcher", "1", "Permission denied", true, 126},
        {"missing", "0", "not found", true, 127},
    };
    for (const auto& c : cases) {
        const Result r = run_shell(module_command(dir.string(), c.program, c.argument));
        EXPECT_NE(r.output.find(c.output_has), std::string::npos) << c.program << ": " << r.output;
        EXPECT_EQ(r.output.find("Press any key to continue.....") != std::string::npos, c.prompt) << c.program << ": " << r.output;
        EXPECT_EQ(r.status, c.status) << c.program;
    }
    // Once switcher is executable, the same command runs it with the single argument "0".
    fs::permissions(dir / "switcher", fs::perms::owner_all);
    const Result r = run_shell(module_command(dir.string(), "switcher", "0"));
    EXPECT_EQ(r.output, "switcher ran with 1 [0]\n");
    EXPECT_EQ(r.status, 0);
}

TEST_F(ModuleCommand, LooksAtTheModulesFileBeforeStartingIt) {
    write_module("tempnet", 0, true);
    write_module("switcher", 0, false);
    fs::create_directory(dir / "folder");
    fs::create_symlink(dir / "tempnet", dir / "link");
    fs::create_symlink(dir / "gone", dir / "dangling");
    // A link to an executable counts as startable, so the state follows the link. A folder counts
    // as not executable, and a dangling link counts as missing.
    const std::pair<const char*, ModuleFile> cases[] = {
        {"tempnet", ModuleFile::startable},     {"link", ModuleFile::startable},
        {"switcher", ModuleFile::not_executable}, {"folder", ModuleFile::not_executable},
        {"missing", ModuleFile::missing},       {"dangling", ModuleFile::missing},
    };
    for (const auto& [name, state] : cases)
        EXPECT_EQ(module_file_state((dir / name).string()), state) << name;
}

TEST(ToCp437, KeepsAsciiMapsWhatCp437HasAndMarksTheRest) {
    EXPECT_EQ(to_cp437("/opt/disk 1"), "/opt/disk 1");
    EXPECT_EQ(to_cp437("j\u00fcrgen \u00e9t\u00e9"), "j\x81rgen \x82t\x82");
    EXPECT_EQ(to_cp437("\u65e5\u672c/\x01"), "?" "?/?");
    // A byte that is not valid UTF-8 also becomes a single '?'.
    EXPECT_EQ(to_cp437("bad \xff byte"), "bad ? byte");
}

}  // namespace
}  // namespace launcher
