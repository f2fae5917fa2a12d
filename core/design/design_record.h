#pragma once
// The historic view of a design that the report file and the guide's screens
// read: the thermistor, the entries and the results in one record. On the
// result screen and in the report the achieved LTF, TCO and typical rate
// stand in place of the entered ones; the pipeline's stages
// (core/design/design_pipeline.h) keep both apart.
#include <string>

#include "core/design/entries.h"
#include "core/model/thermistor_model.h"

namespace tempnet {

struct DesignRecord {
    Coefficients C{};
    std::string maker_name;
    std::string part_name;

    double vcc = 0;            // supply voltage, V
    double vsns = 0;           // SNS pin voltage while charging, V
    double ltf = 0;            // low temperature fault, degrees C
    double tco = 0;            // high temperature cut-off, degrees C
    double t_typ = 0;          // temperature of the wanted sensitivity, degrees C
    double dTdt_typ_rate = 0;  // sensitivity, degrees C per minute
    double vmcv = 0;           // maximum cell voltage, V
    double cells = 0;          // cells per battery, fractions allowed

    double tcov = 0;           // temperature cut-off voltage, V
    double r1 = 0, r2 = 0, r3 = 0;
    std::string upper_pin, lower_pin;  // "MCV" or "TCO"
    double rt1 = 0, rt2 = 0;
    double rb1 = 0, rb2 = 0;
    double t_prohibit = 0;
    double dTdt_min_rate = 0, dTdt_max_rate = 0;
    double vts_t_from = 0, vts_t_to = 0;  // the report's TS voltage table, degrees C
};

// The eight entry fields of a record.
Entries entries_of(const DesignRecord& d);
// The eight entry fields set to `e`.
void put_entries(DesignRecord& d, const Entries& e);

// Written each time a thermistor is chosen.
inline void load_parameter_defaults(DesignRecord& d) { put_entries(d, default_entries); }

}  // namespace tempnet
