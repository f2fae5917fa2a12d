/*
 * Parses the --design argument and reads that file into a DesignStart, where a non-empty message
 * means the file is refused. open_design loads a read design into the guide: it sets the
 * thermistor, the entries, a kept copy of the file and the RT preset. If the library file also
 * reads, it warns when the library has a row for that thermistor that differs from the file's.
 */
#include "shell/design_start.h"

#include "core/text/printable.h"
#include "core/library/thermistor_library.h"
#include "base/utf8.h"
#include "shell/boxes.h"
#include "flow/design_sequence.h"
#include "shell/palette.h"

namespace guide {

namespace {

// At most 71 columns: the box with its frame and shadow stays inside the screen.
constexpr const char* kOtherCoefficients1 = "  The library's ";
constexpr const char* kOtherCoefficients2 = " has other coefficients: using the file's  ";
// 16 + 12 + 43 = 71, so cutting the part name to 12 columns keeps the message within 71 columns.
constexpr std::size_t kPartColumns = 12;

}  // namespace

std::optional<std::string> design_argument(const std::vector<std::string>& args) {
    if (args.size() == 2 && args[0] == "--design") return args[1];
    // "--design=" is 9 characters long, so substr(9) is the file name; a bare "--design=" gives an
    // empty name, which read_design_start refuses.
    if (args.size() == 1 && args[0].rfind("--design=", 0) == 0) return args[0].substr(9);
    return std::nullopt;
}

DesignStart read_design_start(const std::string& path) {
    if (path.empty()) return {{}, "tempnet: --design needs a file name"};
    const tempnet::DesignFileRead r = tempnet::read_design_file(path);
    if (!r.ok) return {{}, "tempnet: " + r.message};
    return {{r.file}, ""};
}

void open_design(Guide& g, const tempnet::DesignFile& f) {
    choose_thermistor_entry(g, f.thermistor);
    tempnet::put_entries(g.record, f.entries);
    g.design_kept = f;
    g.rt_preset = {f.rt1, f.rt2};
    // The design opens without the library; one that reads is compared with it.
    const tempnet::LibraryRead lib = tempnet::read_library(g.library_path);
    // There is no warning when the library cannot be read or when none of its rows differ from the
    // file's thermistor.
    if (!lib.ok || tempnet::rows_differing(lib.entries, f.thermistor).empty()) return;
    g.message_buffer = kOtherCoefficients1 + std::string(base::utf8::cut(tempnet::printable(f.thermistor.part_name), kPartColumns)) +
                       kOtherCoefficients2;
    bell(g);
    warning_box(g, g.message_buffer, palette::warning, palette::warning);
}

}  // namespace guide
