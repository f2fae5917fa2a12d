/*
 * Finds the installed coeffcnt.dat and builds the one-line hint that tells the user how to copy it
 * or point at it. shipped_library_path tries the share folder relative to the program's folder
 * first, then the source library for a program run from the build bin folder, and otherwise the
 * configured install path. Paths in the hint are quoted for the shell where needed.
 */
#include "core/library/shipped_library.h"

#include <filesystem>
#include <system_error>

// Set by the build from the install prefix.
#ifndef TEMPNET_SHIPPED_LIBRARY
#define TEMPNET_SHIPPED_LIBRARY "/usr/local/share/tempnet/coeffcnt.dat"
#endif
#ifndef TEMPNET_BUILD_BIN
#define TEMPNET_BUILD_BIN ""
#define TEMPNET_SOURCE_LIBRARY ""
#endif
#ifndef TEMPNET_SHIPPED_LIBRARY_FROM_BIN
#define TEMPNET_SHIPPED_LIBRARY_FROM_BIN "../share/tempnet/coeffcnt.dat"
#endif

namespace tempnet {

namespace {

// A path as the shell takes it: bare when it holds only safe characters.
std::string shell_word(const std::string& text) {
    // Empty text is not plain, so it comes out as '' and is not lost from the command.
    const bool plain = !text.empty() && text.find_first_not_of(
        "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789/._-+,:@%") == std::string::npos;
    if (plain) return text;
    std::string out = "'";
    // Each quote closes the quoting, adds an escaped quote and reopens it: it's becomes 'it'\''s'.
    for (char c : text) out += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return out + "'";
}

}  // namespace

std::string shipped_library_path(const std::string& program_folder) {
    namespace fs = std::filesystem;
    std::error_code ec;
    if (!program_folder.empty()) {
        const fs::path beside = fs::path(program_folder) / TEMPNET_SHIPPED_LIBRARY_FROM_BIN;
        // Errors land in ec, so an unreadable path counts as absent and the next choice is tried.
        if (fs::is_regular_file(beside, ec)) return beside.lexically_normal().string();
        // Not installed yet: the build tree's programs name the library they were built with.
        const std::string build_bin = TEMPNET_BUILD_BIN;
        // equivalent compares the folders themselves, so another spelling of the build bin path
        // still matches; an error gives false.
        if (!build_bin.empty() && fs::equivalent(program_folder, build_bin, ec) &&
            fs::is_regular_file(TEMPNET_SOURCE_LIBRARY, ec))
            return TEMPNET_SOURCE_LIBRARY;
    }
    return TEMPNET_SHIPPED_LIBRARY;
}

std::string shipped_library_hint(const std::string& library_path, HintFor who) {
    const std::string word = shell_word(library_path);
    std::string line = "tempnet: the shipped library is " + library_path + "; copy it here with: cp " + word + " .";
    if (who == HintFor::command_line) line += "  or use: --library " + word;
    return line + "\n";
}

std::string shipped_library_hint(HintFor who) {
    std::error_code ec;
    const auto exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    // When /proc/self/exe cannot be read, the empty folder leads straight to the configured path.
    return shipped_library_hint(shipped_library_path(ec ? std::string() : exe.parent_path().string()), who);
}

}  // namespace tempnet
