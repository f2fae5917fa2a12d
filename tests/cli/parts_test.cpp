// --pick and --series on design, tolerance and compare; the report file stays
// the guide's; a threshold the built network never reaches.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <unistd.h>

#include "cli_run.h"
#include "json_check.h"

namespace {

using cli_test::Outcome;

// The shipped coefficient library every run in this file uses.
const std::string shipped = std::string(TEMPNET_DATA_DIR) + "/coeffcnt.dat";

Outcome run(std::vector<std::string> args) { return cli_test::run_with_library(shipped, std::move(args)); }

std::string read_file(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// Appends more arguments after args, so flags can be stacked onto a subcommand and the charger
// options.
std::vector<std::string> with(std::vector<std::string> args, const std::vector<std::string>& more) {
    args.insert(args.end(), more.begin(), more.end());
    return args;
}

// Thermistor 1 with LTF 0, TCO 45 and six cells. The tests below need this setup to miss with
// nearest parts and hold with best ones.
const std::vector<std::string> charger = {"--thermistor", "1", "--ltf", "0", "--tco", "45", "--cells", "6"};

}  // namespace

TEST(Parts, TheReportFileIsTheSameWhateverThePick) {
    // The folder name carries the process id so parallel test processes do not share report files.
    // It is removed at the end.
    const std::string dir = (std::filesystem::temp_directory_path() / ("parts." + std::to_string(getpid()))).string();
    std::filesystem::create_directories(dir);
    for (const char* pick : {"best", "nearest"}) {
        // Each pick writes its own report file, best.txt or nearest.txt.
        const Outcome r = run(with(with({"design"}, charger), {"--pick", pick, "--report", dir + "/" + pick + ".txt"}));
        EXPECT_EQ(r.status, 0) << r.err;
    }
    const std::string best = read_file(dir + "/best.txt");
    EXPECT_FALSE(best.empty());
    EXPECT_EQ(best, read_file(dir + "/nearest.txt"));
    // The report file is expected to be byte-identical for both picks and to carry no "As built"
    // section. The pick therefore shows only in the printed output and the JSON.
    EXPECT_EQ(best.find("As built"), std::string::npos);
    std::filesystem::remove_all(dir);
}

TEST(Parts, TheAsBuiltSectionAndJsonSayWhichParts) {
    struct Case {
        std::vector<std::string> options;
        const char* heading;
        const char* pick;
        const char* series;
    } cases[] = {
        {{}, "As built (E96 parts chosen for the whole network)", "best", "E96"},
        {{"--pick", "nearest"}, "As built (all resistors at their 1% values)", "nearest", "E96"},
        {{"--pick", "nearest", "--series", "E24"}, "As built (all resistors at their nearest E24 values)", "nearest", "E24"},
        {{"--series", "E192"}, "As built (E192 parts chosen for the whole network)", "best", "E192"},
    };
    for (const Case& c : cases) {
        const Outcome text = run(with(with({"design"}, charger), c.options));
        EXPECT_NE(text.out.find("\n" + std::string(c.heading) + "\n"), std::string::npos) << c.heading << "\n" << text.out;
        const Outcome json = run(with(with({"design", "--format", "json"}, charger), c.options));
        const auto doc = json_check::parse(json.out);
        ASSERT_TRUE(doc) << json.err;
        EXPECT_EQ(doc->at("as_built.parts.pick")->str, c.pick);
        EXPECT_EQ(doc->at("as_built.parts.series")->str, c.series);
        // Without tolerances, RT1 and RT2 are chosen by the nominal criterion in every case.
        EXPECT_EQ(doc->at("as_built.parts.rt_criterion")->str, "nominal");
    }
    // Refused values name the option.
    for (const std::vector<std::string>& bad : {std::vector<std::string>{"--pick", "closest"}, {"--series", "E12"}}) {
        const Outcome r = run(with(with({"design"}, charger), bad));
        // An unknown pick or series is a usage error with status 2, and the message names the
        // offending option.
        EXPECT_EQ(r.status, 2);
        EXPECT_NE(r.err.find(bad[0]), std::string::npos) << r.err;
    }
}

TEST(Parts, BestPartsHoldWhereNearestOnesMiss) {
    const Outcome nearest = run(with(with({"design"}, charger), {"--pick", "nearest"}));
    // With nearest parts the built LTF misses its target. The diagnostic goes to stderr and
    // suggests the parts that would work, as --rt1 options.
    EXPECT_NE(nearest.err.find("ltf_off_target"), std::string::npos);
    // What would work names the parts and the options that give them.
    EXPECT_NE(nearest.err.find("(--rt1 "), std::string::npos) << nearest.err;
    const Outcome best = run(with({"design"}, charger));
    EXPECT_EQ(best.status, 0);
    // The best pick on the same setup exits with status 0 and no off-target diagnosis.
    EXPECT_EQ(best.err.find("off_target"), std::string::npos) << best.err;
}

TEST(Parts, CompareAndToleranceTakeThePick) {
    int before = 0, after = 0;
    for (const char* pick : {"nearest", "best"}) {
        const Outcome c = run({"compare", "--ltf", "0", "--tco", "45", "--cells", "6", "--pick", pick, "--format", "json"});
        ASSERT_EQ(c.status, 0) << c.err;
        const auto doc = json_check::parse(c.out);
        ASSERT_TRUE(doc);
        EXPECT_EQ(doc->at("parts.pick")->str, pick);
        // n refers to whichever counter belongs to this pick, so one loop fills both.
        int& n = std::string(pick) == "best" ? after : before;
        for (const json_check::Value& row : doc->at("thermistors")->items)
            for (const json_check::Value& code : row.at("diagnosis")->items)
                n += code.str == "ltf_off_target" || code.str == "tco_off_target";
    }
    // Over the whole library the nearest pick must miss at least 10 times, while best may miss at
    // most once.
    EXPECT_GE(before, 10);
    EXPECT_LE(after, 1);
    // With tolerances RT1/RT2 go by the worst case.
    const Outcome t = run(with({"compare", "--format", "json", "--res-tol", "0.5"}, {"--ltf", "0"}));
    // Giving a resistor tolerance switches the RT criterion from "nominal" to "worst case".
    EXPECT_EQ(json_check::parse(t.out)->at("parts.rt_criterion")->str, "worst case");
    const Outcome tol = run(with(with({"tolerance", "--samples", "10", "--format", "json"}, charger), {"--pick", "nearest"}));
    EXPECT_EQ(tol.status, 0) << tol.err;
    // An unknown pick is refused with status 2 for tolerance as well as for design.
    EXPECT_EQ(run(with(with({"tolerance", "--samples", "10"}, charger), {"--pick", "x"})).status, 2);
}

TEST(Parts, AThresholdTheBuiltNetworkNeverReachesIsNonFinite) {
    // The nearest divider's cut-off level (1.0169 V) lies above the top of the charging curve (1.0118 V).
    const std::vector<std::string> args = {"design", "--thermistor", "10", "--vcc", "5.554", "--vsns", "2.749",
                                           "--ltf", "-3.706", "--tco", "40.75", "--t-typ", "41.1", "--rate", "2.769",
                                           "--vmcv", "1.993", "--cells", "4", "--pick", "nearest"};
    const Outcome r = run(args);
    // Status 3 reports the design failure. The threshold is reported as non_finite (nan) rather
    // than as tco_off_target, and stdout still carries the full output with nan in place.
    EXPECT_EQ(r.status, 3);
    EXPECT_NE(r.err.find("tempnet: non_finite (tco): The high temperature cut-off of the built network is nan"),
              std::string::npos)
        << r.err;
    EXPECT_EQ(r.err.find("tco_off_target"), std::string::npos) << r.err;
    // The output is written as usual.
    EXPECT_NE(r.out.find("High Temperature cutoff (degrees C) nan"), std::string::npos);
}
