/*
 * Builds the report as one string of newline-ended lines and saves it. report_text writes the
 * design's labelled values, then the TS voltage table from vts_table. write_report_file passes
 * that text to write_file_replacing and turns the result into a WriteOutcome whose message is
 * empty on success.
 */
#include "core/output/report.h"

#include "core/model/e96.h"
#include "core/output/file_write.h"
#include "core/text/number_format.h"
#include "core/output/vts_table.h"
#include "core/text/printable.h"

namespace tempnet {

std::string report_text(const DesignRecord& d) {
    std::string s;
    // Appends the text and a newline, so each call makes one report line.
    auto line = [&s](const std::string& text) { s += text; s += '\n'; };
    auto lg = [](double x) { return format_lg(x); };
    // The closest E96 values and RB1/RB2 use this fixed form instead of format_lg.
    auto f60 = [](double x) { return format_fixed(x, 0, 6); };

    // Names go to terminals too (--report /dev/stdout, a pager): no control acts.
    line("Thermistor -- " + printable(d.maker_name) + " part # " + printable(d.part_name));
    line("R1 (Ohms) " + lg(d.r1) + " closest 1% " + f60(closest_e96(d.r1)));
    line("R2 (Ohms) " + lg(d.r2) + " closest 1% " + f60(closest_e96(d.r2)));
    line("R3 (Ohms) " + lg(d.r3) + " closest 1% " + f60(closest_e96(d.r3)));
    line("RT1 (Ohms) " + lg(d.rt1));
    line("RT2 (Ohms) " + lg(d.rt2));
    line("RB1 (Ohms) " + f60(d.rb1));
    line("RB2 (Ohms) " + f60(d.rb2));
    line("Number of battery cells " + lg(d.cells));
    line("Maximum cell voltage (Volts) " + lg(d.vmcv));
    line("Sense resistor voltage (Volts) " + lg(d.vsns));
    line("Vcc voltage (Volts) " + lg(d.vcc));
    line("Temperature Cutoff voltage (Volts) " + lg(d.tcov));
    line("Charge Prohibit Temperature (degrees C) " + lg(d.t_prohibit));
    line("Low Temperature cutoff (degrees C) " + lg(d.ltf));
    line("High Temperature cutoff (degrees C) " + lg(d.tco));
    line("Typical Temperature (degrees C) " + lg(d.t_typ));
    line("dTdt_min_rate (degrees C/min) " + lg(d.dTdt_min_rate));
    line("dTdt_typ_rate (degrees C/min) " + lg(d.dTdt_typ_rate));
    // The extra newline leaves an empty line between the last value and the table header.
    line("dTdt_max_rate (degrees C/min) " + lg(d.dTdt_max_rate) + "\n");
    line("                VTS while      VTS while ");
    line("Temperature     Charging       Not Charging");
    line("-----------     ----------     ------------ ");

    // One row per degree from vts_table, its three numbers separated by tabs rather than aligned
    // to the header's spaces.
    for (const VtsRow& row : vts_table(d))
        line(format_fixed(row.t, 6) + "\t" + format_fixed(row.charging, 6) + "\t" + format_fixed(row.not_charging, 6));
    return s;
}

WriteOutcome write_report_file(const std::string& path, const DesignRecord& d) {
    const FileReplace out = write_file_replacing(path, report_text(d));
    if (out.ok) return {true, ""};
    // The opened flag tells a file that could not be opened from one that opened but failed in
    // writing, and each case gets its own message.
    if (!out.opened) return {false, "Error .. cann't open file [" + path + "] for output.\n"};
    return {false, "Error .. writing file [" + path + "] failed, the report is not saved.\n"};
}

}  // namespace tempnet
