#pragma once
// The report file: 20 labelled lines and the TS voltage table.
#include <string>

#include "core/design/design_record.h"

namespace tempnet {

// The whole report text, lines ending in '\n'.
std::string report_text(const DesignRecord& d);

struct WriteOutcome {
    bool ok = false;
    std::string message;  // warning box text when !ok
};

// Writes report_text(d) to `path` with write_file_replacing: a failure
// leaves the old file (and no temporary) behind. Refusals and open failures
// give the "cann't open" message, write failures the "writing" one; either
// way the result stays marked unsaved.
WriteOutcome write_report_file(const std::string& path, const DesignRecord& d);

}  // namespace tempnet
