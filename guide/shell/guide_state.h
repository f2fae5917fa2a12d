// Everything one run of the guide keeps: the display, the background, the
// bar table, the boxes' message text, the design record, the library as the
// list last read it, and the design sequence's own state. Created per run and
// passed by reference, so a test can run the whole guide many times.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "core/design_pipeline.h"
#include "core/design_record.h"
#include "kit/kit.h"
#include "core/thermistor_library.h"

namespace guide {

struct BarEntry {
    std::string key;           // key name or title (UTF-8)
    std::uint8_t key_attr = 0;
    std::string description;
    std::uint8_t description_attr = 0;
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

    // New-thermistor form: the data file name typed last, kept for the run.
    std::string data_file_name;
};

// The current design finished with these RT1/RT2 values, and the record the
// result screen and the report read.
void evaluate_design(Guide& g, const tempnet::RtValues& rt);

int screen_rows(const Guide& g);
int screen_cols(const Guide& g);

}  // namespace guide
