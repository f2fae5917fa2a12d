// --design and --save-design: a saved design reproduces its outputs byte for
// byte, opens without the library, yields to the options given beside it,
// and a broken file is refused with nothing written.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "cli_run.h"
#include "core/design/design_file.h"

namespace fs = std::filesystem;
using cli_test::Outcome;

namespace {

// The same shipped library the CLI reads in every run below, unless a test passes its own.
const std::string shipped = std::string(TEMPNET_DATA_DIR) + "/coeffcnt.dat";

// Wiping and recreating the directory keeps files from an earlier run from deciding the fs::exists
// checks. The name prefix keeps each test's directory apart.
std::string scratch(const std::string& name) {
    const std::string dir = ::testing::TempDir() + "cli_design_file_" + name;
    fs::remove_all(dir);
    fs::create_directories(dir);
    return dir;
}

// Reading in binary keeps the bytes exactly as saved. A missing file yields an empty string.
std::string read_file(const std::string& p) {
    std::ifstream in(p, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// Always runs on the shipped library. Tests that need another library call run_with_library
// directly.
Outcome run(std::vector<std::string> args) { return cli_test::run_with_library(shipped, std::move(args)); }

}  // namespace

TEST(DesignFileOption, ASavedDesignGivesTheSameOutputsByteForByte) {
    const std::string dir = scratch("same");
    // The cases are a short design, one with every entry typed, and an unworkable one, whose
    // status and messages must also survive saving.
    const struct {
        const char* what;
        std::vector<std::string> design;
    } cases[] = {
        {"worked example", {"--thermistor", "1", "--ltf", "0", "--cells", "6"}},
        {"typed RT1, every entry", {"--part", "NCP15XH103", "--vcc", "12", "--vsns", "0.1", "--ltf", "-5", "--tco", "55",
                                    "--t-typ", "25", "--rate", "2", "--vmcv", "1.6", "--cells", "10", "--rt1", "4600.5"}},
        {"unworkable network", {"--thermistor", "1", "--vcc", "1"}},
    };
    for (const auto& c : cases) {
        // The same path is overwritten for each format.
        const std::string saved = dir + "/saved.json";
        for (const char* format : {"report", "json", "csv", "svg"}) {
            std::vector<std::string> direct = {"design", "--format", format};
            direct.insert(direct.end(), c.design.begin(), c.design.end());
            std::vector<std::string> saving = direct;
            saving.insert(saving.end(), {"--save-design", saved});
            // Saving must not change the output: a run with --save-design must match a run without
            // it.
            const Outcome first = run(saving);
            const Outcome plain = run(direct);
            EXPECT_EQ(first.out, plain.out) << c.what << " " << format << ": saving changes nothing";
            // Reloaded from the file, with only the format given.
            const Outcome again = run({"design", "--format", format, "--design", saved});
            EXPECT_EQ(again.status, first.status) << c.what << " " << format << again.err;
            // JSON names the library row, which a design file has not.
            std::string expected = first.out;
            if (std::string(format) == "json") {
                // The value after "thermistor": up to the next comma becomes null. For example,
                // "\"thermistor\": 1," turns into "\"thermistor\": null,".
                const std::size_t at = expected.find("\"thermistor\": ");
                const std::size_t end = expected.find(',', at);
                expected.replace(at, end - at, "\"thermistor\": null");
            }
            EXPECT_EQ(again.out, expected) << c.what << " " << format;
            // Standard error must match too, so warnings are reproduced.
            EXPECT_EQ(again.err, first.err) << c.what << " " << format;
        }
    }
}

TEST(DesignFileOption, OpensWithoutTheLibraryAndNotesOtherCoefficients) {
    const std::string dir = scratch("library");
    const std::string saved = dir + "/d.json";
    ASSERT_EQ(run({"design", "--thermistor", "1", "--save-design", saved}).status, 0);
    const Outcome expected = run({"design", "--thermistor", "1"});

    // The library path does not exist, yet the design opens and runs from the file alone.
    const Outcome none = cli_test::run_with_library(dir + "/missing.dat", {"design", "--design", saved});
    EXPECT_EQ(none.status, 0) << none.err;
    EXPECT_EQ(none.out, expected.out);
    EXPECT_EQ(none.err, expected.err);

    // The same part name with other coefficients (rows 2 and 3), and an
    // unrelated row.
    std::ofstream(dir + "/other.dat") << "0.00113|0.000234125|8.76741e-08|Generic|10K3 classic 10k\n"
                                      << "1e-3|2e-4|1e-7|Acme|NT-7\n"
                                      << "0.00112|0.000234125|8.76741e-08|Other|10K3 classic 10k\n";
    // Row 1 shares the saved part name but has another C0. Row 2 is a different part.
    const Outcome other = cli_test::run_with_library(dir + "/other.dat", {"design", "--design", saved});
    EXPECT_EQ(other.out, expected.out) << "the file's thermistor is used";
    // The note names the library, the conflicting row number and the file whose coefficients are
    // used.
    EXPECT_NE(other.err.find("tempnet: " + dir + "/other.dat holds the part \"10K3 classic 10k\" (number 1) with other "
                             "coefficients; using those of " + saved + "\n"),
              std::string::npos)
        << other.err;
    // The note also names row 3, so each same-named row with other coefficients is reported.
    EXPECT_NE(other.err.find("(number 3)"), std::string::npos) << other.err;
    // The shipped library holds the very same coefficients: nothing to say.
    EXPECT_EQ(run({"design", "--design", saved}).err.find("other coefficients"), std::string::npos);
}

TEST(DesignFileOption, OptionsGivenOverrideTheFile) {
    const std::string dir = scratch("override");
    const std::string saved = dir + "/d.json";
    // The file stores an LTF of 0 and an RT1 of 4700.
    ASSERT_EQ(run({"design", "--thermistor", "1", "--ltf", "0", "--rt1", "4700", "--save-design", saved}).status, 0);
    const Outcome direct = run({"design", "--thermistor", "1", "--ltf", "0", "--tco", "45", "--rt1", "5100"});
    // The TCO and RT1 given on the command line replace the file's values, so the output equals a
    // direct run with those values.
    EXPECT_EQ(run({"design", "--design", saved, "--tco", "45", "--rt1", "5100"}).out, direct.out);
    // --thermistor takes the library's thermistor instead of the file's.
    EXPECT_EQ(run({"design", "--design", saved, "--thermistor", "2", "--rt1", "4700"}).out,
              run({"design", "--thermistor", "2", "--ltf", "0", "--rt1", "4700"}).out);
    // Saving again keeps what the command line changed.
    ASSERT_EQ(run({"design", "--design", saved, "--tco", "45", "--save-design", dir + "/e.json"}).status, 0);
    // The re-saved file is read with the library's own reader, not through the CLI.
    const tempnet::DesignFileRead e = tempnet::read_design_file(dir + "/e.json");
    ASSERT_TRUE(e.ok) << e.message;
    EXPECT_EQ(e.file.entries.tco, 45);
    EXPECT_EQ(e.file.entries.ltf, 0);
    // RT1 was not given again, so the file's 4700 is kept.
    EXPECT_EQ(e.file.rt1, 4700);
    // No RT2 was typed in any run, so the file holds none.
    EXPECT_FALSE(e.file.rt2);
}

TEST(DesignFileOption, ToleranceKeepsItsSettingsAndCompareItsEntries) {
    const std::string dir = scratch("tolerance");
    const std::string saved = dir + "/t.json";
    // These tolerance-run settings are given when saving and must be restored from the file.
    const std::vector<std::string> settings = {"--res-tol", "0.5", "--beta-tol", "2", "--samples", "3000",
                                               "--seed", "9", "--dist", "normal", "--window", "1.5"};
    std::vector<std::string> first = {"tolerance", "--thermistor", "1", "--ltf", "0", "--format", "json"};
    first.insert(first.end(), settings.begin(), settings.end());
    std::vector<std::string> saving = first;
    saving.insert(saving.end(), {"--save-design", saved});
    const Outcome made = run(saving);
    ASSERT_EQ(made.status, 0) << made.err;
    EXPECT_EQ(made.out, run(first).out);
    std::string expected = made.out;
    // 15 is the length of "\"thermistor\": 1".
    expected.replace(expected.find("\"thermistor\": 1"), 15, "\"thermistor\": null");
    EXPECT_EQ(run({"tolerance", "--design", saved, "--format", "json"}).out, expected);
    // A setting given beside the file wins.
    std::vector<std::string> changed = first;
    changed.insert(changed.end(), {"--seed", "10"});
    // The first element equal to "9" is the seed value, so the range from the element before it up
    // to it removes the pair --seed 9. The --seed 10 appended before it is left in place.
    changed.erase(std::find(changed.begin(), changed.end(), "9") - 1, std::find(changed.begin(), changed.end(), "9") + 1);
    std::string expected_changed = run(changed).out;
    expected_changed.replace(expected_changed.find("\"thermistor\": 1"), 15, "\"thermistor\": null");
    EXPECT_EQ(run({"tolerance", "--design", saved, "--seed", "10", "--format", "json"}).out, expected_changed);

    // compare: the file's entries and tolerances, every thermistor.
    EXPECT_EQ(run({"compare", "--design", saved, "--format", "csv"}).out,
              run({"compare", "--ltf", "0", "--res-tol", "0.5", "--beta-tol", "2", "--format", "csv"}).out);
    // design --band draws with the file's tolerances.
    EXPECT_EQ(run({"design", "--design", saved, "--format", "svg", "--band"}).out,
              run({"design", "--thermistor", "1", "--ltf", "0", "--format", "svg", "--band", "--res-tol", "0.5",
                   "--beta-tol", "2"})
                  .out);
}

// A broken design file: exit 2 with the reason, and neither the report nor
// the design file to be saved is written.
TEST(DesignFileOption, BrokenFilesAreRefusedAndNothingIsWritten) {
    const std::string dir = scratch("broken");
    const std::string good = dir + "/good.json";
    ASSERT_EQ(run({"design", "--thermistor", "1", "--save-design", good}).status, 0);
    const std::string text = read_file(good);
    // Replaces the first occurrence of the given text. If it is absent, the helper records a
    // failure and returns the text unchanged.
    const auto edited = [&](const std::string& from, const std::string& to) {
        std::string t = text;
        const std::size_t at = t.find(from);
        EXPECT_NE(at, std::string::npos) << from;
        return at == std::string::npos ? t : t.replace(at, from.size(), to);
    };
    const struct {
        const char* what;
        std::string text;
        std::string reason;
    } cases[] = {
        {"wrong version", edited("\"version\": 1", "\"version\": 7"), "version 7 is newer than this tempnet reads (1)"},
        {"missing key", edited("\"vmcv\": 1.8,", ""), "\"entries.vmcv\" is missing"},
        {"wrong type", edited("\"cells\": 4.0", "\"cells\": [4]"), "\"entries.cells\" must be a number"},
        {"non-finite coefficient", edited("0.000234125", "-1e309"), "\"thermistor.C[1]\" must be a finite number"},
        {"truncated JSON", text.substr(0, text.size() - 20), "not a JSON text: parse error at line"},
        {"unknown pick", edited("\"best\"", "\"closest\""), "\"parts.pick\" must be \"nearest\" or \"best\""},
    };
    for (const auto& c : cases) {
        const std::string path = dir + "/broken.json";
        // Written in binary so the file holds exactly the edited bytes.
        std::ofstream(path, std::ios::binary) << c.text;
        for (const char* command : {"design", "tolerance"}) {
            const std::string report = dir + "/report.txt", resaved = dir + "/resaved.json";
            std::vector<std::string> args = {command, "--design", path, "--save-design", resaved};
            // --report only takes part in the design runs.
            if (std::string(command) == "design") args.insert(args.end(), {"--report", report});
            const Outcome r = run(args);
            EXPECT_EQ(r.status, 2) << c.what;
            EXPECT_EQ(r.out, "") << c.what;
            // rfind at position 0 tests for a prefix: the message starts with the tool name and
            // the file's path.
            EXPECT_EQ(r.err.rfind("tempnet: " + path + ": ", 0), 0u) << c.what << ": " << r.err;
            EXPECT_NE(r.err.find(c.reason), std::string::npos) << c.what << ": " << r.err;
            // Neither the report nor the re-saved design may exist after a refusal.
            EXPECT_FALSE(fs::exists(report)) << c.what;
            EXPECT_FALSE(fs::exists(resaved)) << c.what;
        }
        // compare also refuses the broken file, with exit status 2.
        EXPECT_EQ(run({"compare", "--design", path}).status, 2) << c.what;
    }
    // The reason after "cannot open: " is the system's error text for a missing file.
    EXPECT_EQ(run({"design", "--design", dir + "/none.json"}).err,
              "tempnet: " + dir + "/none.json: cannot open: No such file or directory\n");
    // An empty path is refused with status 2, both for reading a design and for saving one.
    EXPECT_EQ(run({"design", "--design", ""}).status, 2);
    EXPECT_EQ(run({"design", "--thermistor", "1", "--save-design", ""}).status, 2);
}

TEST(DesignFileOption, ASaveThatFailsExitsOneAfterTheOutput) {
    const std::string dir = scratch("fails");
    // The parent folders do not exist, so the write must fail.
    const Outcome r = run({"design", "--thermistor", "1", "--save-design", dir + "/no/folder/d.json"});
    // The design is still printed in full. Only the exit status, 1, and the message tell of the
    // failed save.
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out, run({"design", "--thermistor", "1"}).out);
    EXPECT_NE(r.err.find("tempnet: cannot write " + dir + "/no/folder/d.json"), std::string::npos) << r.err;
    // Entries the check refuses leave no design file.
    EXPECT_EQ(run({"design", "--thermistor", "1", "--tco", "70", "--save-design", dir + "/d.json"}).status, 2);
    EXPECT_FALSE(fs::exists(dir + "/d.json"));
}
