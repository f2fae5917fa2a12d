#pragma once
// tempnet's command line run in the test process, its output caught.
#include <sstream>
#include <string>
#include <vector>

#include "cli/cli.h"

namespace cli_test {

struct Outcome {
    int status = -1;
    std::string out, err;
};

inline Outcome run_tempnet(const std::vector<std::string>& args) {
    std::ostringstream out, err;
    Outcome r;
    r.status = tempnet_cli::run_cli(args, out, err);
    r.out = out.str();
    r.err = err.str();
    return r;
}

// The same with --library FILE first.
inline Outcome run_with_library(const std::string& library, std::vector<std::string> args) {
    args.insert(args.begin(), {"--library", library});
    return run_tempnet(args);
}

}  // namespace cli_test
