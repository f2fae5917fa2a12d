// The tolerance screen: a full-screen form with the tolerances, the yield
// window and the number of boards; F10 computes, and the window is built
// again with the worst case, the Monte Carlo percentiles, the yield and the
// best RT pair under the form. F5 takes that pair as RT1/RT2.
#include "design/tolerance_screen.h"

#include <chrono>
#include <cmath>
#include <future>
#include <optional>

#include "core/design/design_pipeline.h"
#include "core/design/diagnosis.h"
#include "core/analysis/self_heating.h"
#include "core/analysis/tolerance.h"
#include "design/fitted_number.h"
#include "design/rt_choice.h"
#include "pc/platform.h"
#include "shell/bars.h"
#include "shell/boxes.h"
#include "shell/forms.h"
#include "shell/open_or_exit.h"
#include "shell/palette.h"

namespace guide {

namespace {

// The screen's texts. Their spelling is historic and deliberate (elsewhere
// "Calclating", "Coeffecient", "cann't", "backgroud", "while changing"...):
// users and tests match them; do not correct them.
constexpr const char* kToleranceMenu = "Error -- unable to open tolerance menu\n";

// The form's lines are placed by explicit row and column codes, so the layout works out as
// follows. Rows 1 to 6 hold the entries and row 7 a dividing line. Rows 8 and 9 hold the table
// headings, and rows 10 onward one row per figure. Row 17 is self-heating, 18 and 19 the yield, 20
// and 21 the two pairs, and 22 the F5 hint.
constexpr const char* kFormHeading = "@p[1,3]Tolerances in percent, each from 0 to below 50:\n";
constexpr const char* kResistorsPrompt = "@p[2,5]Resistors ? @f[#######]";
constexpr const char* kR25Prompt = "@p[2,29]Thermistor R25 ? @f[#######]";
constexpr const char* kVccPrompt = "@p[2,56]Vcc ? @f[#######]\n";
constexpr const char* kBetaPrompt = "@p[3,5]B25/85 (@a[%d]%.0lf K@a[%d]) ? @f[#######]";
constexpr const char* kLevelsPrompt = "@p[3,38]LTF and cut-off levels ? @f[#######]\n";
constexpr const char* kWindowPrompt = "@p[5,3]Yield window %c%cC ? @f[#######]";
constexpr const char* kBoardsPrompt = "@p[5,38]Monte Carlo boards ? @f[##########]\n";
constexpr const char* kDissipationPrompt = "@p[4,3]Thermistor dissipation constant mW/%cC (0: no self-heating) ? @f[#######]\n";
constexpr const char* kSelfHeating = "@p[17,3]Self-heating at %s mW/%cC moves LTF @a[%d]%s@a[%d], prohibit @a[%d]%s@a[%d], TCO @a[%d]%s@a[%d] %cC";
constexpr const char* kFormHint = "@p[6,3]@a[%d][F10 computes the corners, the boards and the best RT1/RT2 pair]@a[%d]\n";
constexpr const char* kPressF10 = "@p[9,3]@a[%d]Press F10 to compute.@a[%d]";

constexpr const char* kTableHeading1 = "@p[8,29]@a[%d]Worst case (%ld corners)@p[8,55]%ld boards@a[%d]";
// The "%%" prints a single percent sign. The five headings match the order write_results fills:
// worst min and max, then the Monte Carlo p0_135, p50 and p99_865.
constexpr const char* kTableHeading2 = "@p[9,29]@a[%d]     min      max   0.135%%      50%%  99.865%%@a[%d]";
constexpr const char* kNoFigure = "-";
constexpr const char* kPercent = " %";
constexpr const char* kYield = "@p[18,3]Yield: @a[%d]%s@a[%d] of the boards have LTF %s%c%s%cC and TCO %s%c%s%cC";
constexpr const char* kConfidence = "@p[19,10](95 %% confidence: %s to %s)";
constexpr const char* kNoPair = "@p[20,3]No RT1/RT2 pair: the calculated values are no resistors.";
constexpr const char* kBestPairStart = "Best ";
constexpr const char* kBestPairEnd = " pair";
constexpr const char* kNearestPair = "Nearest pair";
constexpr const char* kPairRt1 = "@p[%d,3]%s@p[%d,22]RT1 @a[%d]%s@a[%d]%c";
constexpr const char* kPairRt2 = "@p[%d,36]RT2 @a[%d]%s@a[%d]%c";
constexpr const char* kPairError = "@p[%d,50]worst LTF/TCO error @a[%d]%s@a[%d]%cC";
constexpr const char* kF5Hint = "@p[22,3]@a[%d][F5 takes the best pair as RT1/RT2; RT1 %s%c, RT2 %s%c now]@a[%d]";

constexpr const char* kResistorsName = "resistors";
constexpr const char* kR25Name = "R25";
constexpr const char* kBetaName = "B25/85";
constexpr const char* kVccName = "Vcc";
constexpr const char* kLevelsName = "the levels";
constexpr const char* kToleranceOf = "  The tolerance of ";
constexpr const char* kToleranceRange = " must be from 0 to below 50 %  ";
constexpr const char* kWindowProblem = "  The yield window must be 0 or more degrees  ";
constexpr const char* kDissipationProblem = "  The dissipation constant must be 0 (none) or more mW per degree  ";
constexpr const char* kBoardsProblem = "  The number of boards must be a whole number from 1 to 10000000  ";
constexpr const char* kCalculating = "  Calculating tolerances, please wait ...";
constexpr const char* kNoBestPairYet = "  Press F10 first: there is no best pair to take yet  ";
constexpr const char* kNotWorkable = "  This design has no workable network: nothing to compute  ";

// One table row per tolerance figure, in the order of the analysis's figure arrays.
struct FigureRow {
    const char* label;
    int precision;
    // Units starting with 'C' get the degree sign put before them, so "C/min" prints as degree
    // sign plus "C/min".
    const char* unit;  // after the degree sign where it starts with 'C'
};

const FigureRow figure_rows[tempnet::tolerance_figure_count] = {
    {"Low temperature threshold", 2, "C"}, {"Charge prohibition", 2, "C"}, {"High temperature cut-off", 2, "C"},
    {"Minimum dT/dt rate", 3, "C/min"},    {"Typical dT/dt rate", 3, "C/min"}, {"Maximum dT/dt rate", 3, "C/min"},
    {"Maximum cell voltage", 4, "V"}};

constexpr int kDegree = 248, kOhm = 234, kPlusMinus = 241, kLine = 196;
// column pads every figure to this width. A figure that fits in 8 characters, such as 25.50 at
// precision 2, gets 4 leading blanks, so columns always keep at least one blank between them.
constexpr int kColumn = 9;  // width of a figure in the table
// Work that ends within this time shows no wait box.
constexpr auto kBlink = std::chrono::milliseconds(150);
// The upper bound entries_problem checks, matching the number in kBoardsProblem.
constexpr double kMaxBoards = 10000000;

// The form's entries, kept while the screen runs.
struct Entries {
    // The defaults when no design file or earlier computation gives values: 1 % for resistors, R25
    // and B, 0 % for Vcc and the levels, a 2 degree window and 100000 boards.
    double resistor = 1, r25 = 1, beta = 1, vcc = 0, ref = 0;
    double window = 2, boards = 100000;
    // Not stored in design_kept, so it returns to 0 each time the screen is opened.
    double dissipation = 0;  // mW per degree C; 0: no self-heating
};

// The last F10 result, kept so each rebuilt window can show it again. base supplies the LTF and
// TCO targets for the yield line.
struct Computed {
    tempnet::ToleranceBase base;
    tempnet::ToleranceAnalysis analysis;
    long boards = 0;
    double window = 0;
    // Present only when dissipation was above 0. Its shifts are added to the worst-case figures
    // only, not to the Monte Carlo percentiles.
    std::optional<tempnet::SelfHeating> heating;  // already in the worst case
};

// A figure right-aligned in its column, shortened when it would not fit.
std::string column(double x, int precision) {
    // A figure that is not finite shows as "-". One too wide for 8 characters is shortened by
    // compact_number; the padding below assumes the result is no longer than kColumn.
    std::string s = std::isfinite(x) ? tempnet::format_fixed(x, precision) : kNoFigure;
    if (!fits(s, kColumn - 1)) s = compact_number(x, kColumn - 1);
    return std::string(static_cast<std::size_t>(kColumn) - s.size(), ' ') + s;
}

std::string percent(double share) {
    // share is a fraction: 0.9973 prints as "99.73 %".
    return std::isfinite(share) ? tempnet::format_fixed(share * 100, 2) + kPercent : kNoFigure;
}

std::string ohms(double x) { return std::isfinite(x) ? compact_number(x, 8) : kNoFigure; }

std::string error_text(double x) {
    const std::string s = std::isfinite(x) ? tempnet::format_fixed(x, 2) : kNoFigure;
    return fits(s, 7) ? s : compact_number(x, 7);
}

// e is taken by non-const reference because the form's fields are bound to its members' addresses.
// The form writes the typed values straight into e, so e must outlive the window.
void write_form(kit::TextBuffer* b, Entries& e, double beta) {
    const int real = kit::real_field;
    kit::menu_Printf(b, kFormHeading);
    kit::menu_Printf(b, kResistorsPrompt, &e.resistor, real);
    kit::menu_Printf(b, kR25Prompt, &e.r25, real);
    kit::menu_Printf(b, kVccPrompt, &e.vcc, real);
    // The design's own B value is shown in the hint colour beside the B tolerance, for reference
    // only.
    kit::menu_Printf(b, kBetaPrompt, palette::hint, beta, palette::form_text, &e.beta, real);
    kit::menu_Printf(b, kLevelsPrompt, &e.ref, real);
    kit::menu_Printf(b, kWindowPrompt, kPlusMinus, kDegree, &e.window, real);
    kit::menu_Printf(b, kBoardsPrompt, &e.boards, real);
    kit::menu_Printf(b, kDissipationPrompt, kDegree, &e.dissipation, real);
    kit::menu_Printf(b, kFormHint, palette::hint, palette::form_text);
    kit::menu_Printf(b, "@p[7,0]@a[%d]@[80,%c]@a[%d]\n", palette::hint, kLine, palette::form_text);
}

// Writes rows 8 to 22 under the form from a finished computation and the current record.
void write_results(kit::TextBuffer* b, const Computed& c, const tempnet::DesignRecord& d) {
    const tempnet::ToleranceAnalysis& a = c.analysis;
    kit::menu_Printf(b, kTableHeading1, palette::form_heading, a.worst.corners, c.boards, palette::form_text);
    kit::menu_Printf(b, kTableHeading2, palette::form_heading, palette::form_text);
    for (int i = 0; i < tempnet::tolerance_figure_count; ++i) {
        const FigureRow& f = figure_rows[i];
        const tempnet::Percentiles& p = c.analysis.monte_carlo.figures[static_cast<std::size_t>(i)];
        const tempnet::Range& w = a.worst.figures[static_cast<std::size_t>(i)];
        kit::menu_Printf(b, "@p[%d,3]%s", 10 + i, f.label);
        kit::menu_Printf(b, "@p[%d,28]@a[%d]%s%s%s%s%s@a[%d] ", 10 + i, palette::form_figure, column(w.min, f.precision).c_str(),
                         column(w.max, f.precision).c_str(), column(p.p0_135, f.precision).c_str(),
                         column(p.p50, f.precision).c_str(), column(p.p99_865, f.precision).c_str(), palette::form_text);
        if (f.unit[0] == 'C')
            kit::menu_Printf(b, "%c%s", kDegree, f.unit);
        else
            kit::menu_Printf(b, "%s", f.unit);
    }
    // The self-heating line appears only when a dissipation constant above 0 was used.
    if (c.heating) {
        const tempnet::SelfHeating& h = *c.heating;
        // Shifts are signed: 0.12 prints as "+0.12", and a value that is not finite prints as "-".
        auto shift = [](double x) { return std::isfinite(x) ? (x >= 0 ? "+" : "") + tempnet::format_fixed(x, 2) : std::string(kNoFigure); };
        kit::menu_Printf(b, kSelfHeating, tempnet::format_lg(h.dissipation).c_str(), kDegree, palette::form_figure,
                         shift(h.ltf.shift).c_str(), palette::form_text, palette::form_figure, shift(h.prohibit.shift).c_str(),
                         palette::form_text, palette::form_figure, shift(h.tco.shift).c_str(), palette::form_text, kDegree);
    }
    const tempnet::MonteCarlo& m = a.monte_carlo;
    kit::menu_Printf(b, kYield, palette::form_figure, percent(m.yield).c_str(), palette::form_text,
                     tempnet::format_lg(c.base.ltf_target).c_str(), kPlusMinus, tempnet::format_lg(c.window).c_str(), kDegree,
                     tempnet::format_lg(c.base.tco_target).c_str(), kPlusMinus, tempnet::format_lg(c.window).c_str(), kDegree);
    kit::menu_Printf(b, kConfidence, percent(m.yield_low).c_str(), percent(m.yield_high).c_str());

    const tempnet::BestPair& p = a.best;
    // Without a pair, rows 21 and 22 stay empty, so the F5 hint is not shown either.
    if (!p.found) {
        kit::menu_Printf(b, kNoPair);
        return;
    }
    const std::string series(tempnet::series_name(p.series));
    // Row 20 is the best pair in the found series, row 21 the nearest pair, each with its worst
    // LTF/TCO error.
    const struct {
        int row;
        std::string name;
        double rt1, rt2, error;
    } pairs[] = {{20, kBestPairStart + series + kBestPairEnd, p.rt1, p.rt2, p.worst_error},
                 {21, kNearestPair, p.nearest_rt1, p.nearest_rt2, p.nearest_worst_error}};
    for (const auto& x : pairs) {
        kit::menu_Printf(b, kPairRt1, x.row, x.name.c_str(), x.row, palette::form_figure, ohms(x.rt1).c_str(), palette::form_text,
                         kOhm);
        kit::menu_Printf(b, kPairRt2, x.row, palette::form_figure, ohms(x.rt2).c_str(), palette::form_text, kOhm);
        kit::menu_Printf(b, kPairError, x.row, palette::form_figure, error_text(x.error).c_str(), palette::form_text, kDegree);
    }
    // Shows the RT1/RT2 now in the record, so the user can compare them with the pair F5 would
    // take.
    kit::menu_Printf(b, kF5Hint, palette::hint, ohms(d.rt1).c_str(), kOhm, ohms(d.rt2).c_str(), kOhm, palette::form_text);
}

// Builds a fresh window each time it is called. show_tolerance closes it after every run and calls
// this again, which is how new results appear.
kit::Window* open_tolerance_form(Guide& g, Entries& e, double beta, const std::optional<Computed>& c) {
    kit::TextBuffer* b = buffer_or_exit(g, kToleranceMenu, OnFailure::close_display);
    write_form(b, e, beta);
    if (c)
        write_results(b, *c, g.record);
    else
        kit::menu_Printf(b, kPressF10, palette::hint, palette::form_text);
    kit::finish_buffer(b);
    kit::Window* w = open_full_screen_form(g, b);
    // F10 and F5 end the run with the key as its code, which run_tolerance_form then sorts.
    kit::set_key_hook(*w, [](kit::Window& win, std::uint16_t key) {
        if (key == pc::key::F10 || key == pc::key::F5) {
            kit::end_run(win, key);
            return 1;
        }
        return 0;
    });
    draw_key_bar(g, bars::tolerance);
    kit::paint(*w);
    return w;
}

// Why the entries cannot be computed, or empty.
std::string entries_problem(const Entries& e) {
    // Checked in the form's order, so the first failing tolerance is the one named in the warning.
    const std::pair<const char*, double> tolerances[] = {{kResistorsName, e.resistor}, {kR25Name, e.r25},
                                                         {kBetaName, e.beta},           {kVccName, e.vcc},
                                                         {kLevelsName, e.ref}};
    for (const auto& [name, value] : tolerances)
        if (*tempnet::tolerance_problem(value))
            return std::string(kToleranceOf) + name + kToleranceRange;
    // Written as !(x >= 0) so that NaN is rejected as well as negative values.
    if (!(e.window >= 0) || !std::isfinite(e.window)) return kWindowProblem;
    // 100000 passes. 0, 2.5 and 20000000 are all rejected.
    if (!(e.boards >= 1 && e.boards <= kMaxBoards) || e.boards != std::floor(e.boards))
        return kBoardsProblem;
    if (!(e.dissipation >= 0) || !std::isfinite(e.dissipation)) return kDissipationProblem;
    return "";
}

// How a run of the form ended.
enum class ToleranceKey { leave, take_best_pair, compute };

// A code of 0 means the run was left; any code other than F5 is treated as compute.
ToleranceKey run_tolerance_form(kit::Window& w) {
    const int code = kit::run(w);
    if (code == 0) return ToleranceKey::leave;
    if (code == pc::key::F5) return ToleranceKey::take_best_pair;
    return ToleranceKey::compute;  // F10, or Enter in the last field
}

// The analysis, with the wait box when it takes longer than a blink.
tempnet::ToleranceAnalysis compute(Guide& g, const tempnet::ToleranceBase& base, const tempnet::ToleranceSettings& s) {
    // base is captured by reference; this is sound because every path calls get() before compute
    // returns. s is copied into the task.
    auto work = std::async(std::launch::async, [&base, s] { return tempnet::analyse_tolerance(base, s); });
    // Work finished within kBlink returns at once, so fast runs never flash the wait box.
    if (work.wait_for(kBlink) == std::future_status::ready) return work.get();
    wait_box_open(g, kCalculating, palette::message, palette::message_border);
    tempnet::ToleranceAnalysis a = work.get();
    // Keeps the box up one second more after slow work, so it does not vanish the moment it is
    // drawn.
    wait_seconds(g, 1.0);
    wait_box_close(g);
    return a;
}

}  // namespace

bool show_tolerance(Guide& g) {
    const tempnet::DesignResult& design = g.design;
    // Worked out once: a design whose cut-off check failed or whose diagnosis has an unusable
    // finding can never be computed on this screen.
    const bool workable = design.cutoff.check.passed && !tempnet::any_unusable(tempnet::diagnose(design));
    const tempnet::ToleranceBase base = tempnet::tolerance_base(design);

    // A design file's settings, or those last computed, stand in the form.
    Entries e;
    tempnet::MonteCarloSettings kept_monte_carlo;
    // Tolerances and Monte Carlo settings are restored separately, since a design file may hold
    // either one without the other.
    if (g.design_kept && g.design_kept->tolerances) {
        const tempnet::Tolerances& t = *g.design_kept->tolerances;
        e.resistor = t.resistor, e.r25 = t.r25, e.beta = t.beta, e.vcc = t.vcc, e.ref = t.ref;
    }
    if (g.design_kept && g.design_kept->monte_carlo) {
        kept_monte_carlo = *g.design_kept->monte_carlo;
        e.window = kept_monte_carlo.window;
        e.boards = static_cast<double>(kept_monte_carlo.samples);
    }
    std::optional<Computed> computed;
    // The cursor's field is carried across rebuilds, so after F10 the user is back where they
    // were.
    int field = 0;
    for (;;) {
        kit::Window* w = open_tolerance_form(g, e, base.beta, computed);
        kit::go_to_field(*w, field);
        const ToleranceKey key = run_tolerance_form(*w);
        field = kit::current_field(*w);
        if (key == ToleranceKey::leave) {
            kit::close_window(*w);
            return false;
        }
        if (key == ToleranceKey::take_best_pair) {
            // F5 before a successful F10, or after one that found no pair, only warns and rebuilds
            // the form.
            if (!computed || !computed->analysis.best.found) {
                warn(g, kNoBestPairYet);
                kit::close_window(*w);
                continue;
            }
            kit::close_window(*w);
            // As if the pair had been typed on the RT form.
            g.record.rt1 = computed->analysis.best.rt1;
            g.record.rt2 = computed->analysis.best.rt2;
            // The pair is recorded as picked, then evaluated as though typed on the RT form.
            // Returning true makes the result screen mark its results unsaved.
            g.rt_picked = RtPair{g.record.rt1, g.record.rt2};
            evaluate_rt(g);
            return true;
        }
        const std::string problem = entries_problem(e);
        // Entry problems are reported before the design's unworkability, so one warning names one
        // cause.
        if (!problem.empty() || !workable) {
            warn(g, problem.empty() ? kNotWorkable : problem);
            kit::close_window(*w);
            continue;
        }
        tempnet::ToleranceSettings s;
        s.tolerances = {e.resistor, e.r25, e.beta, e.vcc, e.ref};
        // Only boards and window come from the form; the rest of the Monte Carlo settings stay as
        // kept.
        s.monte_carlo = kept_monte_carlo;  // seed and distribution: the design file's or the defaults
        s.monte_carlo.samples = static_cast<long>(e.boards);
        s.monte_carlo.window = e.window;
        // The settings are stored before computing, so the next visit to this screen starts from
        // them.
        if (!g.design_kept) g.design_kept = tempnet::DesignFile{};
        g.design_kept->tolerances = s.tolerances;
        g.design_kept->monte_carlo = s.monte_carlo;
        Computed c;
        c.base = base;
        c.boards = s.monte_carlo.samples;
        c.window = e.window;
        c.analysis = compute(g, base, s);
        if (e.dissipation > 0) {
            c.heating = tempnet::self_heating(design.as_built.values, design.as_built.levels, e.dissipation);
            // Applied after the analysis, to the worst-case figures alone.
            tempnet::apply_self_heating(c.analysis.worst.figures, *c.heating);
        }
        // Replaces the previous result; the loop then rebuilds the window to show it.
        computed = c;
        kit::close_window(*w);
    }
}

}  // namespace guide
