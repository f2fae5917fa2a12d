// Everything one run of the guide keeps: the display, the background, the
// bar table, the boxes' message text, the design record, the library as the
// list last read it, and the design sequence's own state. Created per run and
// passed by reference, so a test can run the whole guide many times.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "core/design/design_file.h"
#include "core/design/design_pipeline.h"
#include "core/design/design_record.h"
#include "core/design/diagnosis.h"
#include "kit/kit.h"
#include "core/library/thermistor_library.h"

namespace guide {

struct BarEntry {
    std::string key;           // key name or title (UTF-8)
    std::uint8_t key_attr = 0;
    std::string description;
    std::uint8_t description_attr = 0;
};

// RT1/RT2 as the guide keeps them between its screens.
struct RtPair {
    double rt1 = 0, rt2 = 0;
};

struct Guide {
    explicit Guide(pc::Platform& p) : kit(p) {}

    kit::Kit kit;
    kit::Window* background = nullptr;
    std::string selected_thermistor;        // the parameters form's title bar names it

    std::string message_buffer;             // the boxes' text, at most 299 characters
    kit::Window* message_window = nullptr;  // the wait box while it is open

    // What the screens show and the forms edit: the entries on the parameters
    // form, the network on the resistor screen, the achieved values on the
    // result screen and in the report.
    tempnet::DesignRecord record;
    std::vector<tempnet::ThermistorEntry> library;  // as the list last read it
    std::string library_path = "coeffcnt.dat";
    std::string report_name;                // the chooser's File Name, kept between saves

    // Design sequence: the pipeline's stages of the current design.
    tempnet::DesignResult design;
    bool unsaved_results = false;
    // What the result screen's F6 shows: the findings of the design on the
    // screen, as tempnet design gives them with these RT1/RT2.
    std::vector<tempnet::Finding> findings;
    // RT1/RT2 as calculated, and as last evaluated: a new pair is evaluated
    // from the entries, so the report is that of the design on the screen.
    RtPair rt_calculated;
    std::optional<RtPair> rt_evaluated;
    // A pair a key filled in (F5): the resistor screen keeps the calculated
    // values in its "Calculated" column while this pair is in use.
    std::optional<RtPair> rt_picked;

    // New-thermistor form: the data file name typed last, kept for the run.
    std::string data_file_name;

    // Design files: the chooser's File Name for them (kept between saves);
    // what a design file holds beyond the record (from the file opened at
    // start-up, and the tolerance screen's last computed settings), saved
    // again with the design; the opened file's typed RT values for the RT
    // form's first run.
    std::string design_name;
    std::string sheet_name;  // the design sheet's File Name, likewise
    std::optional<tempnet::DesignFile> design_kept;
    tempnet::RtValues rt_preset;
};

// The current design finished with these RT1/RT2 values, and the record the
// result screen and the report read. The report's table spans the entered
// thresholds `from_entries`, otherwise those the record showed until now.
void evaluate_design(Guide& g, const tempnet::RtValues& rt, bool from_entries = false);

int screen_rows(const Guide& g);
int screen_cols(const Guide& g);

}  // namespace guide
