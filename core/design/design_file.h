#pragma once
// Design files: one design kept as JSON so that it can be reopened by the
// guide or the command line, or handed to a colleague without the library it
// came from.
//
//   {"format": "tempnet-design", "version": 1,
//    "thermistor": {"maker": "...", "part": "...", "C": [c0, c1, c2]},
//    "entries": {"vcc": 5, "vsns": 0.235, "ltf": 10, "tco": 50, "t_typ": 30,
//                "rate": 1, "vmcv": 1.8, "cells": 4},
//    "parts": {"pick": "nearest", "series": "E96", "rt1": 4640},
//    "tolerances": {...}, "monte_carlo": {...}, "dissipation": 1.5}
//
// "rt1"/"rt2" in "parts" are typed values used instead of the pick;
// "tolerances", "monte_carlo" and "dissipation" are there only when given.
// Reading is strict: an unknown format, a newer version, a missing or
// unknown key, a wrong type or a value the typed entries would refuse
// refuses the whole file, naming the key.
#include <optional>
#include <string>
#include <string_view>

#include "core/design/design_record.h"
#include "core/model/resistor_series.h"
#include "core/library/thermistor_library.h"
#include "core/design/part_choice.h"
#include "core/analysis/tolerance.h"

namespace tempnet {

inline constexpr const char* design_file_format = "tempnet-design";
inline constexpr int design_file_version = 1;

struct DesignFile {
    ThermistorEntry thermistor;
    Entries entries = default_entries;
    PartPick pick = PartPick::nearest;
    ResistorSeries series = ResistorSeries::e96;
    std::optional<double> rt1, rt2;  // typed, used instead of the pick
    std::optional<Tolerances> tolerances;
    std::optional<MonteCarloSettings> monte_carlo;  // threads are not kept: they change no figure
    std::optional<double> dissipation;             // the NTC's dissipation constant, mW per degree C
};

// The file's text: indented JSON ending in a newline; numbers read back exactly.
std::string design_file_text(const DesignFile& f);

struct DesignFileRead {
    bool ok = false;
    DesignFile file;
    std::string message;  // when !ok: why, naming the key ("\"entries.ltf\" must be a number")
};

// The text of a design file, checked as a whole.
DesignFileRead parse_design_file(std::string_view text);
// The same for a file; its name leads the message ("PATH: why").
DesignFileRead read_design_file(const std::string& path);

// Writes design_file_text(f) through write_file_replacing: a failure leaves
// the old file as it was. Empty, or "cannot write PATH: why".
std::string write_design_file(const std::string& path, const DesignFile& f);

// The library rows with the file's part name but other coefficients (1-based),
// for a note that the file's thermistor is not the library's.
std::vector<int> rows_differing(const std::vector<ThermistorEntry>& library, const ThermistorEntry& t);

// The eight entries into a record, with the file's thermistor.
DesignRecord design_record_of(const DesignFile& f);

}  // namespace tempnet
