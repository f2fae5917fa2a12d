#include "design/findings_box.h"

#include <algorithm>
#include <string>

#include "base/utf8.h"
#include "pc/platform.h"
#include "shell/boxes.h"
#include "shell/open_or_exit.h"
#include "shell/palette.h"

namespace guide {

namespace {

// The screen's texts. Their spelling is historic and deliberate ("Calclating",
// "Coeffecient", "cann't", "backgroud", "while changing"...): users and tests
// match them; do not correct them.
constexpr const char* kFindingsMenu = "Error -- unable to open findings menu\n";
constexpr const char* kFindingsSed = "Error -- unable to open findings sed\n";
constexpr const char* kTitle = " WARNING ... ";
constexpr const char* kPrompt = "@p[%d,2]Press any key to continue...";
constexpr const char* kCutOff = "...";

constexpr int kTextWidth = 66;

// Words of text in lines of at most `width` characters (UTF-8 counted as characters).
std::vector<std::string> wrapped(const std::string& text, std::size_t width) {
    std::vector<std::string> lines;
    std::string line;
    std::size_t line_chars = 0;
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find(' ', start);
        if (end == std::string::npos) end = text.size();
        const std::string word = text.substr(start, end - start);
        const std::size_t chars = base::utf8::decode(word).size();
        if (line_chars > 0 && line_chars + 1 + chars > width) {
            lines.push_back(line);
            line.clear();
            line_chars = 0;
        }
        if (line_chars > 0) {
            line += ' ';
            ++line_chars;
        }
        line += word;
        line_chars += chars;
        start = end + 1;
    }
    if (!line.empty()) lines.push_back(line);
    return lines;
}

}  // namespace

void show_findings(Guide& g, const std::vector<tempnet::Finding>& findings) {
    // Each finding's sentence, then what works, once even where several share it.
    std::vector<std::string> texts;
    std::vector<std::string> suggestions;
    for (const tempnet::Finding& f : findings) {
        texts.push_back(f.why);
        if (!f.what_works.empty() && std::find(suggestions.begin(), suggestions.end(), f.what_works) == suggestions.end())
            suggestions.push_back(f.what_works);
    }
    texts.insert(texts.end(), suggestions.begin(), suggestions.end());
    std::vector<std::string> lines;
    for (const std::string& text : texts) {
        if (!lines.empty()) lines.emplace_back();
        for (const std::string& l : wrapped(text, kTextWidth)) lines.push_back(l);
    }
    // The frame, a blank row above and the prompt's two rows below must fit.
    const std::size_t room = static_cast<std::size_t>(std::max(1, screen_rows(g) - 8));
    if (lines.size() > room) {
        lines.resize(room);
        lines.back() = kCutOff;
    }

    kit::TextBuffer* b = buffer_or_exit(g, kFindingsMenu, OnFailure::close_display);
    for (std::size_t i = 0; i < lines.size(); ++i)
        kit::menu_Printf(b, "@p[%d,2]%s", static_cast<int>(i) + 1, lines[i].c_str());
    kit::menu_Printf(b, kPrompt, static_cast<int>(lines.size()) + 2);
    kit::Window* w = open_or_exit(g, b, kFindingsSed, OnFailure::close_display);
    kit::set_height(*w, static_cast<int>(lines.size()) + 3);
    kit::set_width(*w, kTextWidth + 4);
    kit::center_window(*w);
    kit::set_colours(*w, palette::warning, palette::warning, palette::warning);
    kit::set_border(*w, kit::Border::titled_box);
    kit::set_title(*w, kTitle);
    kit::set_border_attr(*w, palette::warning);
    kit::set_shadow(*w, true);
    bell(g);
    kit::paint(*w);
    read_key(g);
    kit::close_window(*w);
}

}  // namespace guide
