/*
 * Adds the --design and --save-design options and carries a design file between the command line
 * and a design run. add_design_file_options registers the options before parsing.
 * load_design_option then fills whatever the command line left unset from the file, so it must run
 * after read_design_options. file_tolerances feeds the band's tolerances. design_file_of and
 * save_design_option write the finished design back out.
 */
#include "cli/design_file_options.h"

#include <ostream>

#include "cli/cli.h"
#include "cli/cli_text.h"

namespace tempnet_cli {
namespace {

// CLI11 treats an empty returned string as a pass, so the only thing refused is an empty file
// name, as in "--design=".
CLI::Validator file_name_check(const char* option) {
    return CLI::Validator(
        [option](std::string& text) { return text.empty() ? std::string(option) + " needs a file name" : std::string(); },
        "");
}

}  // namespace

void add_design_file_options(CLI::App& sub, DesignFileOptionSet& s, bool with_save) {
    // The returned option pointer is kept so load_design_option can tell from its count whether
    // --design was given.
    s.load_opt = sub.add_option("--design", s.load_path,
                                "read the thermistor, the entries, RT1/RT2 and the tolerances from a design\n"
                                "file (options given here override its values)")
                     ->type_name("FILE")
                     ->check(file_name_check("--design"));
    if (with_save)
        s.save_opt = sub.add_option("--save-design", s.save_path,
                                    "write the design (thermistor, entries, RT1/RT2, tolerances) as a design file")
                         ->type_name("FILE")
                         ->check(file_name_check("--save-design"));
}

int load_design_option(const DesignFileOptionSet& s, DesignOptions& o, std::ostream& err, FileUse use) {
    // Without --design, `o` is left untouched and the call succeeds.
    if (!s.load_opt || s.load_opt->count() == 0) return exit_ok;
    const tempnet::DesignFileRead r = tempnet::read_design_file(s.load_path);
    if (!r.ok) {
        err << error_line(r.message);
        return exit_usage;
    }
    const tempnet::DesignFile& f = r.file;
    // The options given stand before the file's entries.
    for (const tempnet::EntryInfo& e : tempnet::entry_table) {
        // Only entries still empty take the file's value: with --vcc given, the command line's
        // supply stands and every other entry comes from the file.
        std::optional<double>& option = o.entries[static_cast<std::size_t>(e.id)];
        if (!option) option = f.entries.*e.field;
    }
    if (use == FileUse::design) {
        if (!o.rt1) o.rt1 = f.rt1;
        if (!o.rt2) o.rt2 = f.rt2;
        // The file's thermistor is used only when neither --thermistor nor --part chose one; a
        // thermistor number of 0 counts as none given.
        o.file_thermistor = o.thermistor == 0 && !o.part;
    }
    if (!o.dissipation) o.dissipation = f.dissipation;
    o.design_file = f;
    o.design_path = s.load_path;
    return exit_ok;
}

tempnet::Tolerances file_tolerances(const DesignOptions& o) {
    return o.design_file && o.design_file->tolerances ? *o.design_file->tolerances : tempnet::Tolerances{};
}

tempnet::DesignFile design_file_of(const DesignOptions& o, const DesignRun& run) {
    // Starting from the loaded file keeps what it carried besides, such as its tolerances;
    // everything assigned below reflects the run.
    tempnet::DesignFile f = o.design_file.value_or(tempnet::DesignFile{});
    f.thermistor = run.design.thermistor;
    f.entries = run.design.entries;
    f.pick = o.parts.pick;
    f.series = o.parts.series;
    f.rt1 = o.rt1;
    f.rt2 = o.rt2;
    f.dissipation = o.dissipation;
    return f;
}

int save_design_option(const DesignFileOptionSet& s, const tempnet::DesignFile& f, std::ostream& err) {
    if (!s.save_opt || s.save_opt->count() == 0) return exit_ok;
    const std::string why = tempnet::write_design_file(s.save_path, f);
    if (why.empty()) return exit_ok;
    err << error_line(why);
    return exit_file;
}

}  // namespace tempnet_cli
