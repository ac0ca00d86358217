/*
 * Turns script text into a time-ordered list of events. The text is split into lines, comments are
 * cut off, and each remaining line is matched against a table of words that says which arguments
 * follow. One bad line fails the whole parse and empties the result. The header is read by a
 * separate pass over the first line; the event parser sees that same line as a comment.
 */
#include "desktop/Script.h"

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <sstream>

namespace desktop {
namespace {

using Kind = ScriptEvent::Kind;

enum class Takes { Nothing, Touch, Name, Text, LimitAndText };
struct Word {
    const char* name;
    Kind kind;
    Takes takes;
};
// Parsing is driven by this table: a word missing here makes its line fail, and the third column
// picks the argument branch in parseLine.
constexpr Word kWords[] = {
    {"background", Kind::Background, Takes::Nothing}, {"foreground", Kind::Foreground, Takes::Nothing},
    {"gl", Kind::GlRecreate, Takes::Nothing},         {"back", Kind::Back, Takes::Nothing},
    {"menu", Kind::Menu, Takes::Nothing},             {"exit", Kind::Exit, Takes::Nothing},
    {"down", Kind::TouchDown, Takes::Touch},          {"move", Kind::TouchMove, Takes::Touch},
    {"up", Kind::TouchUp, Takes::Touch},              {"shot", Kind::Shot, Takes::Name},
    {"type", Kind::Type, Takes::Text},                {"delete", Kind::Delete, Takes::Nothing},
    {"wait", Kind::Wait, Takes::LimitAndText},
};

// A shot's name becomes a file name: no separators, no leading dot.
bool fileName(const std::string& name) {
    // Refusing a leading dot also rules out "..", so a name cannot stand for the parent folder.
    if (name.empty() || name.size() > 64 || name[0] == '.') return false;
    return std::all_of(name.begin(), name.end(), [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '-' ||
               c == '.';
    });
}

bool number(const std::string& text, double lo, double hi, double& out) {
    char* end = nullptr;
    double v = std::strtod(text.c_str(), &end);
    // strtod must consume the whole text, so "1.5s" fails. Empty text needs its own test because
    // it leaves end at the terminator too. The negated range test also refuses NaN, which fails
    // both comparisons.
    if (text.empty() || *end != '\0' || !(v >= lo && v <= hi)) return false;
    out = v;
    return true;
}

bool parseLine(const std::string& line, ScriptEvent& e) {
    std::istringstream in(line);
    std::string at, word, rest;
    if (!(in >> at >> word) || !number(at, 0, 1e7, e.at)) return false;
    const Word* w = std::find_if(std::begin(kWords), std::end(kWords), [&](const Word& k) { return word == k.name; });
    if (w == std::end(kWords)) return false;
    e.kind = w->kind;
    if (w->takes == Takes::LimitAndText) {
        std::string limit;
        if (!(in >> limit) || !number(limit, 0.001, 1e5, e.limit)) return false;
    }
    if (w->takes == Takes::Text || w->takes == Takes::LimitAndText) {
        // The text as it stands after the word and one space (inner and trailing spaces kept, but a
        // line's carriage return dropped).
        std::string text;
        // The stream stands right after the word: for "2 type a b" this reads " a b", and the name
        // becomes "a b".
        std::getline(in, text);
        if (!text.empty() && text.back() == '\r') text.pop_back();
        // Fewer than two characters means that no text follows the space; a tab as separator is
        // refused.
        if (text.size() < 2 || text[0] != ' ') return false;
        e.name = text.substr(1);
        return true;
    }
    if (w->takes == Takes::Name && !(in >> e.name && fileName(e.name))) return false;
    if (w->takes == Takes::Touch) {
        std::string finger, x, y;
        double f = 0, px = 0, py = 0;
        // Numbers are parsed as doubles, so the finger is checked for a whole value: "1.0" passes,
        // "1.5" does not.
        if (!(in >> finger >> x >> y) || !number(finger, 0, 1000, f) || f != static_cast<int>(f) ||
            !number(x, -1e5, 1e5, px) || !number(y, -1e5, 1e5, py))
            return false;
        e.finger = static_cast<int>(f);
        e.pixels = {static_cast<float>(px), static_cast<float>(py)};
    }
    // One word too many fails the line, as in "3 back now"; a trailing carriage return is
    // whitespace and passes.
    return !(in >> rest);
}

bool settingKey(const std::string& key) {
    return !key.empty() && key.size() <= 64 && std::all_of(key.begin(), key.end(), [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
    });
}

constexpr std::string_view kHeader = "# run:";

}  // namespace

bool parseScriptHeader(std::string_view text, ScriptHeader& out, std::string& error) {
    out = {};
    std::string_view first = text.substr(0, text.find('\n'));
    if (!first.starts_with(kHeader)) return true;
    std::istringstream words{std::string(first.substr(kHeader.size()))};
    for (std::string word; words >> word;) {
        const std::size_t eq = word.find('=');
        // A word without "=" gets an empty key, which settingKey refuses. The first "=" splits, so
        // "a=b=c" gives key a with value b=c.
        const std::string key = word.substr(0, eq == std::string::npos ? 0 : eq);
        const std::string value = eq == std::string::npos ? std::string() : word.substr(eq + 1);
        const bool ok = key == "scenario" ? fileName(value) : settingKey(key) && !value.empty();
        if (!ok) {
            error = "script header word does not parse: " + word;
            out = {};
            return false;
        }
        if (key == "scenario")
            out.scenario = value;
        else
            out.settings.emplace_back(key, value);
    }
    return true;
}

bool parseScript(std::string_view text, std::vector<ScriptEvent>& out, std::string& error) {
    out.clear();
    std::istringstream in{std::string(text)};
    std::string line;
    // n also counts blank and comment lines, so the message gives the line's place in the whole
    // text.
    for (int n = 1; std::getline(in, line); ++n) {
        if (auto hash = line.find('#'); hash != std::string::npos) line.erase(hash);
        if (line.find_first_not_of(" \t\r") == std::string::npos) continue;
        ScriptEvent e;
        if (!parseLine(line, e)) {
            error = "script line " + std::to_string(n) + " does not parse: " + line;
            out.clear();
            return false;
        }
        out.push_back(e);
    }
    // Stability matters: a down and an up with the same time must stay in their written order.
    std::stable_sort(out.begin(), out.end(), [](const ScriptEvent& a, const ScriptEvent& b) { return a.at < b.at; });
    return true;
}

bool takesShots(const std::vector<ScriptEvent>& script) {
    return std::any_of(script.begin(), script.end(), [](const ScriptEvent& e) { return e.kind == Kind::Shot; });
}

bool loadScript(const std::string& path, std::vector<ScriptEvent>& out, std::string& error, ScriptHeader* header) {
    std::ifstream file(path, std::ios::binary);
    if (!file) {
        error = "cannot read script " + path;
        return false;
    }
    std::ostringstream text;
    text << file.rdbuf();
    if (header && !parseScriptHeader(text.str(), *header, error)) return false;
    return parseScript(text.str(), out, error);
}

}  // namespace desktop
