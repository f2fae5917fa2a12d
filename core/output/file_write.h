#pragma once
// Replacing a file's content so that a failure never leaves half a file.
#include <csignal>
#include <string>
#include <string_view>

namespace tempnet {

struct FileReplace {
    bool ok = false;
    bool opened = false;   // when !ok: false if nothing could be created or opened, true if writing failed
    std::string message;   // when !ok: "cannot write PATH: why"
};

// Writes text to path. A regular file (or a new one) is written under a
// temporary name in its folder and renamed over it once complete, so a full
// disk or a file size limit leaves the old file as it was and no temporary
// behind. A symbolic link is followed: its target gets the new content; a
// link to nothing is refused. A folder we cannot write to is refused rather
// than the file overwritten in place, and so is a file we may not write.
// Devices and pipes (/dev/null, a FIFO) are written in place.
FileReplace write_file_replacing(const std::string& path, std::string_view text);

// True when a and b name the same existing file: the same device and inode,
// whatever links lead there.
bool same_file(const std::string& a, const std::string& b);

// Why a report must not go to `path`: it is the library file in use (a
// report would destroy it): "cannot write PATH: ...". "" when it may.
std::string library_overwrite_refusal(const std::string& path, const std::string& library);

// While it lives, a file size limit gives the writes an error (EFBIG) to
// handle instead of ending the program with SIGXFSZ.
struct IgnoreFileSizeSignal {
    struct sigaction old {};
    IgnoreFileSizeSignal();
    ~IgnoreFileSizeSignal();
    IgnoreFileSizeSignal(const IgnoreFileSizeSignal&) = delete;
    IgnoreFileSizeSignal& operator=(const IgnoreFileSizeSignal&) = delete;
};

// Writes all of text to fd; 0, or the errno of the failure.
int write_all(int fd, std::string_view text);

}  // namespace tempnet
