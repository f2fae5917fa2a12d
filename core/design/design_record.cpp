/*
 * Copies the eight entry fields between a DesignRecord and Entries; the brace list in entries_of
 * must follow the member order of Entries.
 */
#include "core/design/design_record.h"

namespace tempnet {

Entries entries_of(const DesignRecord& d) {
    return {d.vcc, d.vsns, d.ltf, d.tco, d.t_typ, d.dTdt_typ_rate, d.vmcv, d.cells};
}

void put_entries(DesignRecord& d, const Entries& e) {
    d.vcc = e.vcc;
    d.vsns = e.vsns;
    d.ltf = e.ltf;
    d.tco = e.tco;
    d.t_typ = e.t_typ;
    d.dTdt_typ_rate = e.dTdt_typ_rate;
    d.vmcv = e.vmcv;
    d.cells = e.cells;
}

}  // namespace tempnet
