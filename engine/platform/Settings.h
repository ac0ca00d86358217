#pragma once
// Persistent key-value settings in a file of the writable folder. Every set writes the file through.

#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace eng {

class Settings {
public:
    static Settings& shared();
    // The file's name inside the writable folder.
    static constexpr const char* kFileName = "settings.dat";

    bool getBool(std::string_view key, bool defaultValue = false);
    int getInt(std::string_view key, int defaultValue = 0);
    float getFloat(std::string_view key, float defaultValue = 0.0f);
    double getDouble(std::string_view key, double defaultValue = 0.0);
    std::string getString(std::string_view key, std::string_view defaultValue = "");

    void setBool(std::string_view key, bool value);
    void setInt(std::string_view key, int value);
    void setFloat(std::string_view key, float value);
    void setDouble(std::string_view key, double value);
    void setString(std::string_view key, std::string_view value);

    // Writes are already through; this rewrites the file and reports whether that worked.
    bool flush();
    // The file the values live in (follows the writable folder).
    std::string filePath() const;

private:
    std::optional<std::string> raw(std::string_view key);
    void set(std::string_view key, std::string value);
    void ensureLoaded();

    std::string loadedFrom_;
    bool loaded_ = false;
    std::map<std::string, std::string, std::less<>> values_;
};

}  // namespace eng
