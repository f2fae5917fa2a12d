#pragma once
// A test with its own copy of the shipped library in a scratch folder, and
// tempnet's command line run on it.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "cli_run.h"

namespace cli_test {

inline std::string read_file(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

class ScratchLibraryTest : public ::testing::Test {
protected:
    void SetUp() override {
        char name[] = "/tmp/tempnet_cli_XXXXXX";
        ASSERT_NE(mkdtemp(name), nullptr);
        dir = name;
        std::filesystem::copy_file(std::filesystem::path(TEMPNET_DATA_DIR) / "coeffcnt.dat", library());
        library_text = read_file(library());
    }
    void TearDown() override { std::filesystem::remove_all(dir); }

    std::filesystem::path library() const { return dir / "coeffcnt.dat"; }
    // Arguments with the scratch library put in front.
    Outcome run(const std::vector<std::string>& args) const { return run_with_library(library().string(), args); }

    std::filesystem::path dir;
    std::string library_text;  // the library as copied
};

}  // namespace cli_test
