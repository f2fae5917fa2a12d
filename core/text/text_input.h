#pragma once
// Limits shared by the readers of the library and of data files: a device
// such as /dev/zero or a file of one endless line must not fill the memory.
#include <sys/types.h>

#include <cstddef>
#include <string>

namespace tempnet {

// The longest line read, without its line end.
inline constexpr std::size_t max_line_bytes = 64 * 1024;

// Why a file of type `mode` (st_mode) is not read as text, "" for a
// regular file or a pipe.
std::string text_file_refusal(const std::string& path, mode_t mode);

// read(2) again after a signal.
long long read_retrying(int fd, char* buf, std::size_t n);

}  // namespace tempnet
