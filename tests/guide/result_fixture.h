// The worked example's design on a scripted guide, and a private working
// folder per test, for the resistor, result and report screens' tests.
#pragma once

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "core/design/design_pipeline.h"
#include "../core/classic_thermistor.h"
#include "shell_test_util.h"

namespace result_test {

using shell_test::cells;
using shell_test::cp;
using shell_test::shows;

// The classic 10k thermistor with the parameter defaults.
inline void classic_thermistor(tempnet::DesignRecord& d) { d = core_test::classic(); }

// ... up to the network, as the sequence leaves the record for the resistor screen.
inline void worked_example(tempnet::DesignRecord& d) {
    classic_thermistor(d);
    d = tempnet::network_record(tempnet::designed_network(tempnet::thermistor_of(d), tempnet::entries_of(d)));
}

// ... then the RT form's rounding accepted unchanged and the evaluation.
inline void evaluated_example(tempnet::DesignRecord& d) {
    classic_thermistor(d);
    d = tempnet::run_design(d).record;
}

// A fresh temporary folder as the working folder while the object lives.
struct WorkFolder {
    WorkFolder() : old(std::filesystem::current_path()) {
        std::string pattern = (std::filesystem::temp_directory_path() / "guide-report.XXXXXX").string();
        path = mkdtemp(pattern.data());
        std::filesystem::current_path(path);
    }
    ~WorkFolder() {
        std::filesystem::current_path(old);
        std::error_code ec;
        std::filesystem::remove_all(path, ec);
    }
    WorkFolder(const WorkFolder&) = delete;
    WorkFolder& operator=(const WorkFolder&) = delete;

    std::filesystem::path old;
    std::filesystem::path path;
};

inline void write_file(const std::string& name, const std::string& text) { std::ofstream(name, std::ios::binary) << text; }
inline std::string read_file(const std::filesystem::path& name) {
    std::ifstream in(name, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// The guide with its background open and the worked example in its record.
struct Example : shell_test::Fixture {
    explicit Example(const std::string& keys = "", bool evaluated = false) : Fixture(keys) {
        if (evaluated) evaluated_example(g.record);
        else worked_example(g.record);
    }
};

}  // namespace result_test
