/*
 * Keeps the settings as text in one map that mirrors a file of escaped key and value lines.
 * Getters go through raw, which loads the file when needed, and then parse the text, giving the
 * caller's default when the key is absent or the text does not fit the type. Setters format their
 * value and go through set, which changes the map and rewrites the whole file.
 */
#include "engine/platform/Settings.h"

#include <charconv>
#include <memory>

#include "engine/base/SharedInstance.h"
#include "engine/platform/FileUtils.h"

namespace eng {
namespace {
// One "key<TAB>value" line per entry; the few bytes that would break the layout are escaped.
void escapeInto(std::string& out, std::string_view text) {
    // Escaping the backslash itself keeps the mapping reversible: C:\new is stored as C:\\new, so
    // its n is not read back as part of a line end.
    for (char c : text) {
        switch (c) {
            case '\\': out += "\\\\"; break;
            case '\t': out += "\\t"; break;
            case '\n': out += "\\n"; break;
            case '\r': out += "\\r"; break;
            case '\0': out += "\\0"; break;
            default: out += c;
        }
    }
}

std::string unescape(std::string_view text) {
    std::string out;
    for (size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        if (c != '\\' || i + 1 == text.size()) {
            out += c;
            continue;
        }
        switch (text[++i]) {
            case 't': out += '\t'; break;
            case 'n': out += '\n'; break;
            case 'r': out += '\r'; break;
            case '0': out += '\0'; break;
            // Handles the doubled backslash; an unknown escape also yields its second character.
            default: out += text[i];
        }
    }
    return out;
}

template <class T>
std::optional<T> parseNumber(const std::string& text) {
    T value{};
    const char* end = text.data() + text.size();
    auto [ptr, ec] = std::from_chars(text.data(), end, value);
    // The whole text must be consumed: for an int, 12 parses, while 12px, 3.5, an empty text or a
    // value out of range give nothing.
    if (ec != std::errc() || ptr != end) return std::nullopt;
    return value;
}

template <class T>
std::string formatNumber(T value) {
    char buf[64];
    // Without a precision, to_chars writes the shortest text that reads back to the same value, so
    // 0.1f is stored as 0.1.
    auto [ptr, ec] = std::to_chars(buf, buf + sizeof buf, value);
    return ec == std::errc() ? std::string(buf, ptr) : std::string("0");
}

}  // namespace

Settings& Settings::shared() { return sharedInstance<Settings>(); }

std::string Settings::filePath() const { return FileUtils::shared().writablePath() + kFileName; }

void Settings::ensureLoaded() {
    std::string path = filePath();
    // A changed writable folder changes the path, which drops the map and loads the other file. A
    // file that could not be read still counts as loaded: the map stays empty and the path is not
    // tried again.
    if (loaded_ && path == loadedFrom_) return;
    loaded_ = true;
    loadedFrom_ = path;
    values_.clear();
    std::optional<std::vector<char>> data = readWholeFile(path);
    if (!data) return;
    std::string_view rest(data->data(), data->size());
    while (!rest.empty()) {
        size_t eol = rest.find('\n');
        std::string_view line = rest.substr(0, eol);
        rest = eol == std::string_view::npos ? std::string_view() : rest.substr(eol + 1);
        // The line is split before unescaping: tabs inside a key are stored as escapes, so the
        // first raw tab is the separator. A repeated key keeps its last value.
        size_t tab = line.find('\t');
        if (tab == std::string_view::npos) continue;  // a torn or foreign line: skip it
        values_[unescape(line.substr(0, tab))] = unescape(line.substr(tab + 1));
    }
}

std::optional<std::string> Settings::raw(std::string_view key) {
    ensureLoaded();
    auto it = values_.find(key);
    if (it == values_.end()) return std::nullopt;
    return it->second;
}

void Settings::set(std::string_view key, std::string value) {
    ensureLoaded();
    values_[std::string(key)] = std::move(value);
    flush();
}

bool Settings::flush() {
    ensureLoaded();
    std::string out;
    for (const auto& [key, value] : values_) {
        escapeInto(out, key);
        out += '\t';
        escapeInto(out, value);
        out += '\n';
    }
    return writeFileAtomically(loadedFrom_, out);
}

bool Settings::getBool(std::string_view key, bool defaultValue) {
    std::optional<std::string> v = raw(key);
    // An absent key equals neither word, and nor does another spelling such as 1 or True; these
    // give the default.
    if (v == "true") return true;
    if (v == "false") return false;
    return defaultValue;
}

int Settings::getInt(std::string_view key, int defaultValue) {
    std::optional<std::string> v = raw(key);
    return v ? parseNumber<int>(*v).value_or(defaultValue) : defaultValue;
}

float Settings::getFloat(std::string_view key, float defaultValue) {
    std::optional<std::string> v = raw(key);
    return v ? parseNumber<float>(*v).value_or(defaultValue) : defaultValue;
}

double Settings::getDouble(std::string_view key, double defaultValue) {
    std::optional<std::string> v = raw(key);
    return v ? parseNumber<double>(*v).value_or(defaultValue) : defaultValue;
}

std::string Settings::getString(std::string_view key, std::string_view defaultValue) {
    std::optional<std::string> v = raw(key);
    return v ? *v : std::string(defaultValue);
}

void Settings::setBool(std::string_view key, bool value) { set(key, value ? "true" : "false"); }
void Settings::setInt(std::string_view key, int value) { set(key, formatNumber(value)); }
void Settings::setFloat(std::string_view key, float value) { set(key, formatNumber(value)); }
void Settings::setDouble(std::string_view key, double value) { set(key, formatNumber(value)); }
void Settings::setString(std::string_view key, std::string_view value) { set(key, std::string(value)); }

}  // namespace eng
