#pragma once
// XML property lists: dictionaries of strings, numbers, booleans, arrays and nested dictionaries.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

namespace eng {

class PlistValue {
public:
    enum class Type { Null, String, Integer, Real, Boolean, Array, Dictionary };

    PlistValue() = default;
    static PlistValue string(std::string text);
    static PlistValue integer(int64_t value);
    static PlistValue real(double value);
    static PlistValue boolean(bool value);
    static PlistValue array();
    static PlistValue dictionary();

    Type type() const { return type_; }
    bool isNull() const { return type_ == Type::Null; }
    bool isString() const { return type_ == Type::String; }
    bool isNumber() const { return type_ == Type::Integer || type_ == Type::Real; }
    bool isBoolean() const { return type_ == Type::Boolean; }
    bool isArray() const { return type_ == Type::Array; }
    bool isDictionary() const { return type_ == Type::Dictionary; }

    // Text of a string (numbers and booleans as written); "" for containers and null.
    const std::string& asString() const { return text_; }
    int64_t asInt() const;
    double asDouble() const;
    bool asBool() const;

    // Arrays.
    const std::vector<PlistValue>& items() const { return items_; }
    void append(PlistValue value);

    // Dictionaries keep their keys in file order; a repeated key replaces the earlier value.
    const std::vector<std::string>& keys() const { return keys_; }
    // Null when absent (or when this is no dictionary).
    const PlistValue* find(std::string_view key) const;
    void set(std::string key, PlistValue value);
    size_t size() const { return isDictionary() ? keys_.size() : items_.size(); }

private:
    Type type_ = Type::Null;
    std::string text_;
    int64_t int_ = 0;
    double real_ = 0;
    bool bool_ = false;
    std::vector<PlistValue> items_;  // array elements, or dictionary values parallel to keys_
    std::vector<std::string> keys_;
    std::unordered_map<std::string, size_t> index_;
};

class PropertyList {
public:
    // The root value of the file (resolved through the search paths), or nothing when it cannot be
    // read or is no well-formed property list. Problems are logged.
    static std::optional<PlistValue> readFile(std::string_view name);
    static std::optional<PlistValue> readString(std::string_view text);
};

}  // namespace eng
