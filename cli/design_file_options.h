#pragma once
// --design FILE (a design file in place of the thermistor and the entries)
// and --save-design FILE (the design as such a file), for the commands that
// design. Options given on the command line override the file's values.
//
//   add_design_file_options(sub, s->files, true);        // before parsing
//   read_design_options(s->options, design);              // then
//   if (int st = load_design_option(s->files, design, c.err)) return st;
//   t = read_tolerance_options(s->tolerances, file_tolerances(design));
//   ... the design made ...
//   if (int st = save_design_option(s->files, design_file_of(design, run), c.err)) return st;
#include <CLI/CLI.hpp>

#include <iosfwd>
#include <optional>
#include <string>

#include "cli/commands.h"
#include "core/design/design_file.h"

namespace tempnet_cli {

struct DesignFileOptionSet {
    std::string load_path, save_path;
    CLI::Option* load_opt = nullptr;
    CLI::Option* save_opt = nullptr;  // null without --save-design
};

// Adds --design, and --save-design when `with_save`.
void add_design_file_options(CLI::App& sub, DesignFileOptionSet& s, bool with_save);

// What a command takes from the file.
enum class FileUse {
    design,    // the thermistor (unless --thermistor/--part chose one), entries and typed RT values
    entries,   // the entries only: compare designs every thermistor of the library
};

// Reads the file --design names, when given, into `o` (o.design_file keeps
// it): each entry and RT value the command line did not give, and the
// thermistor. 0, or the exit status after the message on err (2: the file
// is refused or cannot be read).
int load_design_option(const DesignFileOptionSet& s, DesignOptions& o, std::ostream& err, FileUse use = FileUse::design);

// The loaded file's tolerances, or the defaults.
tempnet::Tolerances file_tolerances(const DesignOptions& o);

// The design as made, for --save-design: the thermistor and the entries it
// was made from, RT1/RT2 as chosen, and what the loaded file carried besides.
tempnet::DesignFile design_file_of(const DesignOptions& o, const DesignRun& run);

// Writes f when --save-design was given. 0, or exit_file after the message on err.
int save_design_option(const DesignFileOptionSet& s, const tempnet::DesignFile& f, std::ostream& err);

}  // namespace tempnet_cli
