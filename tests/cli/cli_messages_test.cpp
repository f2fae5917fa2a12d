// Argument errors as plain sentences: each names the option, says what is
// expected and points to the command's --help.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "cli_run.h"

namespace {

// Each case holds one expected error: the command line, and the first and third lines of standard
// error. The middle line is not compared.
struct Case {
    std::vector<std::string> args;
    std::string first_line;
    std::string help_line;
};

// Each case must exit with 2, write exactly three lines to standard error and nothing to standard
// output.
TEST(CliMessages, ParseErrorsArePlainSentences) {
    const Case cases[] = {
        {{"design", "--thermistor", "1", "--ltf", "1", "--ltf", "2"},
         "tempnet: --ltf was given 2 times; give it once", "Run \"tempnet design --help\" for more information."},
        {{"design", "--thermistor", "1", "--ltf"}, "tempnet: --ltf needs a value (DEGC)",
         "Run \"tempnet design --help\" for more information."},
        {{"fit"}, "tempnet: DATAFILE is missing; it is required", "Run \"tempnet fit --help\" for more information."},
        {{"design", "--thermistor", "1", "--bogus"}, "tempnet: unknown option \"--bogus\"",
         "Run \"tempnet design --help\" for more information."},
        {{"list", "extra"}, "tempnet: unexpected argument \"extra\"", "Run \"tempnet list --help\" for more information."},
    };
    for (const Case& c : cases) {
        const cli_test::Outcome r = cli_test::run_tempnet(c.args);
        EXPECT_EQ(r.status, 2) << c.first_line;
        std::istringstream lines(r.err);
        std::vector<std::string> l;
        // getline drops the final newline, so a trailing newline adds no empty fourth line.
        for (std::string s; std::getline(lines, s);) l.push_back(s);
        ASSERT_EQ(l.size(), 3u) << r.err;
        EXPECT_EQ(l[0], c.first_line);
        EXPECT_EQ(l[2], c.help_line);
        EXPECT_TRUE(r.out.empty());
    }
}

}  // namespace
