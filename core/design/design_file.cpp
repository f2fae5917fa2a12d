/*
 * Reads and writes a design as a JSON text with fixed sections: thermistor, entries, parts, and
 * the optional tolerances, monte_carlo and dissipation. Parsing runs nlohmann's parser with a
 * ParsePath callback that tracks the key path and the first repeated key. Then the top level is
 * checked (duplicates, object, format, version, known keys) before the section readers run in
 * turn. Each reader throws a Refusal at the first bad value, and parse_design_file turns it into
 * the message. Writing emits the same keys, and write_design_file parses its own text back before
 * it replaces the file on disk.
 */
#include "core/design/design_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cmath>
#include <cstring>
#include <limits>
#include <set>
#include <vector>

#include <nlohmann/json.hpp>

#include "core/design/design_pipeline.h"
#include "core/output/file_write.h"
#include "core/design/parameter_check.h"
#include "core/text/text_input.h"

namespace tempnet {
namespace {

using Json = nlohmann::ordered_json;

// A design file is a page of text; anything far larger is not one.
constexpr std::size_t max_design_file_bytes = 1024 * 1024;

// The eight entries under their keys, in the form's order.
struct EntryKey {
    const char* key;
    double Entries::*field;
};
// read_entries and design_file_text both walk this table, so the written keys and the keys read
// stay in step; read_entries' list of known keys must list the same eight names. The file key
// "rate" fills dTdt_typ_rate.
const EntryKey entry_keys[] = {
    {"vcc", &Entries::vcc},     {"vsns", &Entries::vsns},
    {"ltf", &Entries::ltf},     {"tco", &Entries::tco},
    {"t_typ", &Entries::t_typ}, {"rate", &Entries::dTdt_typ_rate},
    {"vmcv", &Entries::vmcv},   {"cells", &Entries::cells},
};

struct ToleranceKey {
    const char* key;
    double Tolerances::*field;
};
// Walked by read_tolerances and design_file_text alike; read_tolerances' known-key list must match
// these five names.
const ToleranceKey tolerance_keys[] = {
    {"resistor", &Tolerances::resistor}, {"r25", &Tolerances::r25}, {"beta", &Tolerances::beta},
    {"vcc", &Tolerances::vcc},           {"ref", &Tolerances::ref},
};

// The first refusal ends the reading; it names the key by its path.
struct Refusal {
    std::string message;
};

std::string key_text(const std::string& path) { return "\"" + path + "\""; }

// The message is the quoted path, then the reason: refuse("entries.vcc", "must be greater than 0")
// gives "\"entries.vcc\" must be greater than 0".
[[noreturn]] void refuse(const std::string& path, const std::string& why) { throw Refusal{key_text(path) + " " + why}; }

// An empty path means the top level, so a missing "thermistor" is reported as "thermistor" rather
// than ".thermistor".
const Json& member(const Json& object, const std::string& path, const char* key) {
    const auto it = object.find(key);
    if (it == object.end()) refuse(path.empty() ? key : path + "." + key, "is missing");
    return *it;
}

std::string joined(const std::string& path, const char* key) { return path.empty() ? key : path + "." + key; }

// An object whose keys are all among `known`.
const Json& object_at(const Json& value, const std::string& path, std::initializer_list<const char*> known) {
    if (!value.is_object()) refuse(path, "must be an object");
    // Keys are checked in the object's order, and the first one not listed is refused under its
    // full path, such as "parts.extra". The value is returned unchanged so the call can wrap a
    // member() lookup.
    for (const auto& [key, unused] : value.items()) {
        bool listed = false;
        for (const char* k : known) listed = listed || key == k;
        if (!listed) refuse(joined(path, key.c_str()), "is not a key of a design file");
    }
    return value;
}

double number_at(const Json& value, const std::string& path) {
    if (!value.is_number()) refuse(path, "must be a number");
    const double x = value.get<double>();
    // JSON has no NaN, but 1e999 reads as infinity.
    if (!std::isfinite(x)) refuse(path, "must be a finite number");
    return x;
}

double positive_at(const Json& value, const std::string& path) {
    const double x = number_at(value, path);
    if (!(x > 0)) refuse(path, "must be greater than 0");
    return x;
}

std::uint64_t whole_at(const Json& value, const std::string& path, std::uint64_t least) {
    // Only an unsigned JSON integer passes: -1, 2.0 and 2.5 are all refused. `least` is 1 for
    // samples and 0 for seed.
    if (!value.is_number_unsigned() || value.get<std::uint64_t>() < least)
        refuse(path, "must be a whole number from " + std::to_string(least));
    return value.get<std::uint64_t>();
}

std::string text_at(const Json& value, const std::string& path) {
    if (!value.is_string()) refuse(path, "must be a text");
    return value.get<std::string>();
}

void read_thermistor(const Json& doc, DesignFile& f) {
    const Json& t = object_at(member(doc, "", "thermistor"), "thermistor", {"maker", "part", "C"});
    f.thermistor.maker_name = text_at(member(t, "thermistor", "maker"), "thermistor.maker");
    f.thermistor.part_name = text_at(member(t, "thermistor", "part"), "thermistor.part");
    const Json& c = member(t, "thermistor", "C");
    // Exactly three elements are required; four numbers are refused as surely as two.
    if (!c.is_array() || c.size() != 3) refuse("thermistor.C", "must be an array of 3 numbers");
    // As the fit refuses coefficients that are no finite numbers.
    for (std::size_t i = 0; i < 3; ++i) f.thermistor.C[i] = number_at(c[i], "thermistor.C[" + std::to_string(i) + "]");
}

void read_entries(const Json& doc, DesignFile& f) {
    const Json& e = object_at(member(doc, "", "entries"),
                              "entries", {"vcc", "vsns", "ltf", "tco", "t_typ", "rate", "vmcv", "cells"});
    // Every entry is read, and a missing one refused, before vcc and the range checks run.
    for (const EntryKey& k : entry_keys) f.entries.*k.field = number_at(member(e, "entries", k.key), joined("entries", k.key));
    // As the command line's --vcc, and the parameters form's range checks.
    if (!(f.entries.vcc > 0)) refuse("entries.vcc", "must be greater than 0");
    const ParameterCheck check = check_parameters(f.entries);
    if (!check.passed) {
        // check.failed names the first entry that is out of range, and its check_text goes into
        // the message.
        const EntryInfo& failed = entry_info(*check.failed);
        refuse("entries." + std::string(failed.name), "is out of range: " + std::string(failed.check_text));
    }
}

void read_parts(const Json& doc, DesignFile& f) {
    const Json& p = object_at(member(doc, "", "parts"), "parts", {"pick", "series", "rt1", "rt2"});
    const std::string pick = text_at(member(p, "parts", "pick"), "parts.pick");
    const auto chosen = pick_from_name(pick);
    if (!chosen) refuse("parts.pick", "must be \"nearest\" or \"best\", not \"" + pick + "\"");
    f.pick = *chosen;
    const std::string series = text_at(member(p, "parts", "series"), "parts.series");
    const auto s = series_from_name(series);
    // A name that series_from_name accepts but that is not spelled the way series_name gives it
    // back is refused too, so a file holds only the canonical spelling.
    if (!s || series_name(*s) != series) refuse("parts.series", "must be E24, E48, E96 or E192, not \"" + series + "\"");
    f.series = *s;
    // As --rt1 and --rt2: finite and above 0.
    if (p.contains("rt1")) f.rt1 = positive_at(p["rt1"], "parts.rt1");
    if (p.contains("rt2")) f.rt2 = positive_at(p["rt2"], "parts.rt2");
}

void read_tolerances(const Json& doc, DesignFile& f) {
    // The section is optional, but once present all five keys must be there.
    if (!doc.contains("tolerances")) return;
    const Json& t = object_at(doc["tolerances"], "tolerances", {"resistor", "r25", "beta", "vcc", "ref"});
    Tolerances tol;
    for (const ToleranceKey& k : tolerance_keys) {
        const std::string path = joined("tolerances", k.key);
        const Json& v = member(t, "tolerances", k.key);
        if (!v.is_number()) refuse(path, "must be a number");
        const double x = v.get<double>();
        // tolerance_problem gives a reason text for a refused value; a non-empty reason refuses
        // the key.
        if (const char* why = tolerance_problem(x); *why) refuse(path, std::string(why) + " (a tolerance is 0 to below 50)");
        tol.*k.field = x;
    }
    f.tolerances = tol;
}

void read_monte_carlo(const Json& doc, DesignFile& f) {
    if (!doc.contains("monte_carlo")) return;
    const Json& m = object_at(doc["monte_carlo"], "monte_carlo", {"samples", "seed", "distribution", "window"});
    MonteCarloSettings s;
    const std::uint64_t samples = whole_at(member(m, "monte_carlo", "samples"), "monte_carlo.samples", 1);
    // s.samples is a long, so any larger count would not survive the cast.
    if (samples > static_cast<std::uint64_t>(std::numeric_limits<long>::max())) refuse("monte_carlo.samples", "is too large");
    s.samples = static_cast<long>(samples);
    s.seed = whole_at(member(m, "monte_carlo", "seed"), "monte_carlo.seed", 0);
    const std::string dist = text_at(member(m, "monte_carlo", "distribution"), "monte_carlo.distribution");
    if (dist != "uniform" && dist != "normal")
        refuse("monte_carlo.distribution", "must be \"uniform\" or \"normal\", not \"" + dist + "\"");
    s.distribution = dist == "normal" ? Distribution::normal : Distribution::uniform;
    s.window = number_at(member(m, "monte_carlo", "window"), "monte_carlo.window");
    // A window of 0 is kept: then only boards hitting both targets exactly count as in the window.
    if (s.window < 0) refuse("monte_carlo.window", "must be 0 or more");
    f.monte_carlo = s;
}

// Follows the parse: the key path of the value being read (for a number too
// large for a double, which the parser refuses before anyone sees it), and the
// first key given twice in one object, which would leave it open which counts.
struct ParsePath {
    struct Frame {
        bool array = false;
        std::string key;        // in an object: the last key read
        std::size_t done = 0;   // in an array: the elements read
        std::set<std::string> keys;
    };
    std::vector<Frame> frames;
    std::string duplicate;

    // Returning true keeps every value, so the parsed document is unchanged by the callback.
    bool operator()(int, Json::parse_event_t event, Json& parsed) {
        using E = Json::parse_event_t;
        if (event == E::object_start || event == E::array_start) frames.push_back({event == E::array_start, "", 0, {}});
        if (event == E::key && !frames.empty()) {
            frames.back().key = parsed.get<std::string>();
            // Only the first repeat is recorded, and its path ends in the repeated key.
            if (!frames.back().keys.insert(frames.back().key).second && duplicate.empty()) duplicate = path();
        }
        if ((event == E::object_end || event == E::array_end) && !frames.empty()) frames.pop_back();
        // An array's count rises after each finished element, whether a plain value or a nested
        // object or array, so `done` is the index of the element being read. For "C": [1, 2,
        // 1e999], done is 2 when the overflow throws, and path() gives "thermistor.C[2]".
        if ((event == E::value || event == E::object_end || event == E::array_end) && !frames.empty() &&
            frames.back().array)
            ++frames.back().done;
        return true;
    }

    std::string path() const {
        std::string p;
        for (const Frame& f : frames) {
            if (f.array) p += "[" + std::to_string(f.done) + "]";
            else p += (p.empty() ? "" : ".") + f.key;
        }
        return p;
    }
};

}  // namespace

// ordered_json keeps insertion order, so format and version lead and the sections follow in the
// order read.
std::string design_file_text(const DesignFile& f) {
    Json doc;
    doc["format"] = design_file_format;
    doc["version"] = design_file_version;
    Json& t = doc["thermistor"];
    t["maker"] = f.thermistor.maker_name;
    t["part"] = f.thermistor.part_name;
    t["C"] = Json::array({f.thermistor.C[0], f.thermistor.C[1], f.thermistor.C[2]});
    Json& e = doc["entries"];
    for (const EntryKey& k : entry_keys) e[k.key] = f.entries.*k.field;
    Json& p = doc["parts"];
    p["pick"] = std::string(pick_name(f.pick));
    p["series"] = std::string(series_name(f.series));
    if (f.rt1) p["rt1"] = *f.rt1;
    if (f.rt2) p["rt2"] = *f.rt2;
    if (f.tolerances)
        for (const ToleranceKey& k : tolerance_keys) doc["tolerances"][k.key] = (*f.tolerances).*k.field;
    if (f.monte_carlo) {
        Json& m = doc["monte_carlo"];
        m["samples"] = f.monte_carlo->samples;
        m["seed"] = f.monte_carlo->seed;
        m["distribution"] = f.monte_carlo->distribution == Distribution::normal ? "normal" : "uniform";
        m["window"] = f.monte_carlo->window;
    }
    if (f.dissipation) doc["dissipation"] = *f.dissipation;
    // A name that is no valid UTF-8 keeps its bytes' places visible (U+FFFD).
    return doc.dump(2, ' ', false, Json::error_handler_t::replace) + "\n";
}

DesignFileRead parse_design_file(std::string_view text) {
    DesignFileRead r;
    Json doc;
    ParsePath where;
    try {
        doc = Json::parse(text.begin(), text.end(), std::ref(where));
    } catch (const Json::out_of_range&) {
        // "number overflow parsing '1e999'": no double holds it.
        r.message = key_text(where.path()) + " must be a finite number";
        return r;
    } catch (const Json::parse_error& e) {
        // "[json.exception.parse_error.101] parse error at line 3, ..." without its tag.
        std::string what = e.what();
        // The text after the first "] " is kept; without one, the whole message is kept.
        const std::size_t tag = what.find("] ");
        r.message = "not a JSON text: " + (tag == std::string::npos ? what : what.substr(tag + 2));
        return r;
    }
    try {
        // A repeated key is reported before any other check, because the document holds only one
        // of its values.
        if (!where.duplicate.empty()) throw Refusal{key_text(where.duplicate) + " is given twice"};
        if (!doc.is_object()) throw Refusal{"not a tempnet design file: the JSON text is no object"};
        const auto format = doc.find("format");
        if (format == doc.end()) throw Refusal{"not a tempnet design file: \"format\" is missing"};
        if (!format->is_string() || format->get<std::string>() != design_file_format)
            throw Refusal{"not a tempnet design file: \"format\" is " + format->dump() + ", not \"" +
                          design_file_format + "\""};
        const Json& version = member(doc, "", "version");
        if (!version.is_number_integer()) refuse("version", "must be a whole number");
        // Both version checks need an integer. Here 2 against a supported 1 reads as "newer",
        // while 0 reads as "must be 1 or more, not 0".
        if (version.get<long long>() > design_file_version)
            throw Refusal{"version " + version.dump() + " is newer than this tempnet reads (" +
                          std::to_string(design_file_version) + ")"};
        if (version.get<long long>() < 1) refuse("version", "must be 1 or more, not " + version.dump());
        // Unknown top-level keys are refused only after format and version pass, so a file of
        // another format gets the format message instead.
        object_at(doc, "", {"format", "version", "thermistor", "entries", "parts", "tolerances", "monte_carlo",
                            "dissipation"});
        read_thermistor(doc, r.file);
        read_entries(doc, r.file);
        read_parts(doc, r.file);
        read_tolerances(doc, r.file);
        read_monte_carlo(doc, r.file);
        if (doc.contains("dissipation")) r.file.dissipation = positive_at(doc["dissipation"], "dissipation");
    } catch (const Refusal& refusal) {
        r.message = refusal.message;
        // On refusal the partly filled file is cleared, and ok stays false.
        r.file = {};
        return r;
    }
    r.ok = true;
    return r;
}

DesignFileRead read_design_file(const std::string& path) {
    DesignFileRead r;
    // With O_NONBLOCK, opening a FIFO that has no writer returns at once instead of blocking. The
    // flag is cleared again once the file type has been checked.
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) {
        r.message = path + ": cannot open: " + std::strerror(errno);
        return r;
    }
    struct stat st {};
    // text_file_refusal is asked again for the message; if it has none, the failure was fstat's
    // and errno names it.
    if (::fstat(fd, &st) != 0 || !text_file_refusal(path, st.st_mode).empty()) {
        r.message = text_file_refusal(path, st.st_mode);
        if (r.message.empty()) r.message = path + ": cannot read: " + std::strerror(errno);
        ::close(fd);
        return r;
    }
    // A pipe is read as it comes.
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    std::string text;
    char buf[65536];
    for (;;) {
        // A negative count is a read error and 0 is the end of input.
        const long long got = read_retrying(fd, buf, sizeof buf);
        if (got < 0) {
            r.message = path + ": cannot read: " + std::strerror(errno);
            ::close(fd);
            return r;
        }
        if (got == 0) break;
        text.append(buf, static_cast<std::size_t>(got));
        // The size is checked after each chunk, so at most max_design_file_bytes plus one buffer
        // is held before the refusal.
        if (text.size() > max_design_file_bytes) {
            r.message = path + ": longer than " + std::to_string(max_design_file_bytes) + " bytes: not a design file";
            ::close(fd);
            return r;
        }
    }
    ::close(fd);
    r = parse_design_file(text);
    // Parse messages get the path in front, as the open and read messages already have it.
    if (!r.ok) r.message = path + ": " + r.message;
    return r;
}

std::string write_design_file(const std::string& path, const DesignFile& f) {
    const std::string text = design_file_text(f);
    // Only what reads back is written: a design file that would be refused
    // (an entry out of range, a coefficient that is no number) is not kept.
    const DesignFileRead back = parse_design_file(text);
    // The text is parsed as any file would be, so what is refused on reading is never put on disk.
    if (!back.ok) return "cannot write " + path + ": the design would not read back: " + back.message;
    const FileReplace w = write_file_replacing(path, text);
    // An empty string means the file was written.
    return w.ok ? "" : w.message;
}

std::vector<int> rows_differing(const std::vector<ThermistorEntry>& library, const ThermistorEntry& t) {
    std::vector<int> rows;
    for (std::size_t i = 0; i < library.size(); ++i)
        if (library[i].part_name == t.part_name && library[i].C != t.C) rows.push_back(static_cast<int>(i) + 1);
    return rows;
}

DesignRecord design_record_of(const DesignFile& f) { return chosen_record(f.thermistor, f.entries); }

}  // namespace tempnet
