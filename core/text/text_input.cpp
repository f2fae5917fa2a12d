/*
 * Decides which file types may be read as text, and repeats a read that a signal interrupts.
 */
#include "core/text/text_input.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace tempnet {

std::string text_file_refusal(const std::string& path, mode_t mode) {
    // The empty string means the file is accepted.
    if (S_ISREG(mode) || S_ISFIFO(mode)) return "";
    if (S_ISDIR(mode)) return path + " is a folder, not a file";
    return path + " is not a regular file or a pipe";
}

long long read_retrying(int fd, char* buf, std::size_t n) {
    for (;;) {
        const ssize_t got = ::read(fd, buf, n);
        // Only EINTR is retried; other errors and 0 at end of file are returned as they are.
        if (got < 0 && errno == EINTR) continue;
        return got;
    }
}

}  // namespace tempnet
