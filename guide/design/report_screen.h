// Saving the design as a report file: the file chooser over the working
// folder, the overwrite question and the writing itself.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "shell/guide_state.h"

namespace guide {

// Longest list the chooser shows; a fuller folder lists its first names.
constexpr std::size_t kMaxListedFiles = 500;
// Longest report name the File Name field accepts (it scrolls in 12 columns).
constexpr int kReportNameMax = 255;

// Lets the user choose a name, asks before replacing an existing file and
// writes the report. True when a report file was written.
bool write_report(Guide& g);

// Shows the chooser and returns the File Name field's text, however the
// chooser ended. `name` is the field's text: shown when the chooser opens,
// updated when it ends (it is kept from one save to the next).
std::string choose_file(Guide& g, std::string& name);

// The chooser list's key hook: Enter on a listed file copies its name into
// the File Name field; Enter on the field ends the chooser when it holds a
// name. `names` is the list shown (1-based rows follow field 0).
int choose_file_key(kit::Window& w, std::uint16_t key, const std::vector<std::string>& names);

// A name that the file system resolves to something other than a folder:
// writing to it replaces a file, so the overwrite question comes first.
bool exists_as_file(const std::string& name);

// The regular files of the working folder, sorted by name, at most
// kMaxListedFiles. Reads the folder itself: no command, no temporary file.
std::vector<std::string> list_directory();

}  // namespace guide
