// Where the thermistor library shipped with the tool is installed, for the
// hint given when the working folder has no coeffcnt.dat. Nothing here reads
// or writes that copy: the user copies it or names it.
#pragma once

#include <string>

namespace tempnet {

// The installed coeffcnt.dat for a program in program_folder: the copy in
// the share folder beside the program's bin folder when there is one (an
// install under another prefix, or an unpacked package), else the copy
// under the prefix the tool was configured for.
std::string shipped_library_path(const std::string& program_folder);

// Who gets the hint: the guide can only be told to copy the file; the
// command line can also be pointed at --library.
enum class HintFor { guide, command_line };

// The one hint line, ending in a newline, naming the library and how to use it.
std::string shipped_library_hint(const std::string& library_path, HintFor who);

// The hint for the running program (its folder read from /proc/self/exe).
std::string shipped_library_hint(HintFor who);

}  // namespace tempnet
