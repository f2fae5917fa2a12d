#pragma once
// Argument numbers and output files of the command line.
#include <optional>
#include <string>
#include <string_view>

#include "core/network.h"
#include "core/parameter_check.h"

namespace tempnet_cli {

// A message for standard error: "tempnet: " and the text without its leading
// blanks, ending in a newline.
std::string error_text(std::string_view text);
// The search's warning when the cut-off voltage left its range.
std::string cutoff_warning(const tempnet::TcovSearch& search);
// A failed range check naming its option: "tempnet: --cells: Number of ...",
// without a newline.
std::string check_error(const tempnet::ParameterCheck& check);

// The whole text as one finite number, '.' decimals whatever the locale;
// blanks or anything after the number make it no number.
std::optional<double> parse_number(std::string_view text);
// A row number of the library: a whole number from 1.
std::optional<int> parse_row(std::string_view text);

// A name for a text output: each control character (C0, DEL, C1) becomes
// '?', so a name cannot move the cursor or change the terminal.
std::string printable_name(std::string_view name);
// Width in characters of UTF-8 text, and the text padded to a width.
std::size_t text_width(std::string_view s);
std::string padded(const std::string& s, std::size_t width);
std::string right_aligned(const std::string& s, std::size_t width);

// Shortest text that reads back as exactly x (finite x only).
std::string exact_number(double x);

struct FileWrite {
    bool ok = false;
    std::string message;  // for standard error when !ok
};

// Writes text to path. A regular file is replaced only once the new text is
// complete, so a full disk leaves the old file as it was.
FileWrite write_text_file(const std::string& path, std::string_view text);

}  // namespace tempnet_cli
