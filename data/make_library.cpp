// Writes the thermistor library from the datasheet tables:
//   make_library <data dir> <output file>
// The classic 10k thermistor of the worked design comes first, its
// coefficients with all their digits; then one fitted line per table listed
// in <data dir>/library_parts.txt, written as append_thermistor writes.
#include <cstdio>
#include <fstream>
#include <iostream>
#include <string>
#include <vector>

#include "core/fit/thermistor_fit.h"
#include "core/library/thermistor_library.h"

using namespace tempnet;

int main(int argc, char** argv) {
    if (argc != 3) {
        std::cerr << "usage: make_library <data dir> <output file>\n";
        return 2;
    }
    const std::string dir = argv[1];
    const std::string out = argv[2];
    {
        std::ofstream f(out, std::ios::binary | std::ios::trunc);
        // Six digits would move the worked figures: keep C[0]'s seventh.
        f << "0.001129148|0.000234125|8.76741e-08|Generic|10K3 classic 10k\n";
        if (!f.flush()) {
            std::cerr << "cannot write " << out << "\n";
            return 1;
        }
    }
    std::ifstream parts(dir + "/library_parts.txt");
    if (!parts) {
        std::cerr << "cannot read " << dir << "/library_parts.txt\n";
        return 1;
    }
    std::vector<std::string_view> fields;
    for (std::string line; std::getline(parts, line);) {
        if (line.empty() || line[0] == '#') continue;
        if (split_fields(line, fields, '|') != 3) {
            std::cerr << "bad line in library_parts.txt: " << line << "\n";
            return 1;
        }
        const std::string table = dir + "/thermistors/" + std::string(fields[0]);
        const FitResult fit = fit_thermistor(table);
        if (!fit.ok) {
            std::cerr << table << ": " << fit.reason << "\n";
            return 1;
        }
        const AppendOutcome a =
            append_thermistor(fit.C0, fit.C1, fit.C2, std::string(fields[1]), std::string(fields[2]), out);
        if (!a.ok) {
            std::cerr << a.message << "\n";
            return 1;
        }
        std::fprintf(stderr, "%-30s %3lld points  STD Res %.3f  max error %.3f C\n", std::string(fields[0]).c_str(),
                     fit.data_lines, fit.std_res, fit.max_error);
    }
    return 0;
}
