// tempnet sheet and design --schematic on the command line: what is refused,
// where the page goes, and what happens when it cannot be written. The page
// itself is checked in a browser (tests/sheet/check_sheet.py).
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <unistd.h>

#include "cli_run.h"

namespace {

namespace fs = std::filesystem;
using cli_test::Outcome;

Outcome tempnet(std::vector<std::string> args) {
    // Each run gets the shipped coefficient library placed in front of the given arguments.
    return cli_test::run_with_library(std::string(TEMPNET_DATA_DIR) + "/coeffcnt.dat", args);
}

std::string read_file(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

struct Folder : ::testing::Test {
    // The folder name carries the process id so concurrent test processes do not collide. Each
    // test gets the folder fresh and it is removed afterwards.
    fs::path dir = fs::temp_directory_path() / ("tempnet-sheet-" + std::to_string(::getpid()));
    void SetUp() override { fs::create_directories(dir); }
    void TearDown() override { fs::remove_all(dir); }
};

}  // namespace

TEST_F(Folder, SheetWritesOnePageAndSaysWhatIsWrong) {
    const std::string page = (dir / "s.html").string();
    // With --output the page goes only to the file, so stdout must stay empty.
    Outcome ok = tempnet({"sheet", "--thermistor", "1", "--samples", "2000", "--output", page});
    EXPECT_EQ(ok.status, 0) << ok.err;
    EXPECT_EQ(ok.out, "");
    const std::string html = read_file(page);
    // rfind with position 0 checks that the page starts with the doctype.
    EXPECT_EQ(html.rfind("<!DOCTYPE html>", 0), 0u);
    EXPECT_NE(html.find("id=\"schematic\""), std::string::npos);
    EXPECT_NE(html.find("id=\"parts-list\""), std::string::npos);
    EXPECT_NE(html.find("id=\"threshold-table\""), std::string::npos);
    EXPECT_NE(html.find("Yield: <b>"), std::string::npos);

    struct Refused {
        std::vector<std::string> args;
        std::string message;
    };
    // Each refused command exits with status 2, and its message names the missing or bad option.
    // The last three show that --schematic needs --format svg and excludes the plot options
    // --band, --from and --to.
    const Refused refused[] = {
        {{"sheet", "--thermistor", "1"}, "--output FILE.html is required"},
        {{"sheet", "--output", page}, "choose a thermistor"},
        {{"sheet", "--thermistor", "1", "--output", page, "--samples", "0"}, "--samples"},
        {{"sheet", "--thermistor", "1", "--output", page, "--res-tol", "60"}, "--res-tol"},
        {{"sheet", "--thermistor", "1", "--output", page, "--dissipation", "-2"}, "--dissipation"},
        {{"design", "--thermistor", "1", "--schematic"}, "--schematic goes with --format svg"},
        {{"design", "--thermistor", "1", "--format", "svg", "--schematic", "--band"}, "--schematic draws no plot"},
        {{"design", "--thermistor", "1", "--format", "svg", "--schematic", "--from", "0"}, "--schematic draws no plot"},
    };
    for (const Refused& r : refused) {
        const Outcome o = tempnet(r.args);
        EXPECT_EQ(o.status, 2) << r.message;
        EXPECT_NE(o.err.find(r.message), std::string::npos) << o.err;
    }
    // A refused run leaves the page it found as it was.
    EXPECT_EQ(read_file(page), html);
}

TEST_F(Folder, SheetOfANetworkThatCannotWorkHoldsItsFindings) {
    const std::string page = (dir / "broken.html").string();
    const Outcome o = tempnet({"sheet", "--thermistor", "1", "--vcc", "1.5", "--output", page});
    // A supply of 1.5 V leads to a negative resistor. The run exits with status 3 but still writes
    // the page, which shows the finding in bold.
    EXPECT_EQ(o.status, 3) << o.err;
    EXPECT_NE(o.err.find("negative_resistor"), std::string::npos);
    const std::string html = read_file(page);
    EXPECT_NE(html.find("<b>negative_resistor</b>"), std::string::npos);
    EXPECT_EQ(html.find("Yield"), std::string::npos);  // no tolerance analysis without a network
    // The page carries no nan, because the failed network's values are left out rather than
    // printed.
    EXPECT_EQ(html.find("nan"), std::string::npos);
}

TEST_F(Folder, ASheetThatCannotBeWrittenIsAFileError) {
    const Outcome o = tempnet({"sheet", "--thermistor", "1", "--samples", "100", "--output",
                               (dir / "no-such-folder" / "s.html").string()});
    // A page that cannot be written gives status 1, and the message names the missing folder. The
    // folder is not created on the way.
    EXPECT_EQ(o.status, 1);
    EXPECT_NE(o.err.find("no-such-folder"), std::string::npos) << o.err;
    EXPECT_FALSE(fs::exists(dir / "no-such-folder"));
}

TEST(Schematic, DesignWritesItWithTheAsBuiltValues) {
    const Outcome o = tempnet({"design", "--thermistor", "1", "--pick", "nearest", "--format", "svg", "--schematic"});
    EXPECT_EQ(o.status, 0) << o.err;
    EXPECT_EQ(o.out.rfind("<?xml", 0), 0u);
    // With the nearest pick the schematic labels each part with its as-built value, such as R1 at
    // 63400 Ω.
    for (const char* part : {"data-ref=\"R1\" data-ohms=\"63400\"", "data-ref=\"RT2\" data-ohms=\"3570\"",
                             "data-ref=\"RB1\" data-ohms=\"562000\""})
        EXPECT_NE(o.out.find(part), std::string::npos) << part;
}
