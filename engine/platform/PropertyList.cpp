/*
 * Reads XML property lists into a tree of PlistValue. readFile() loads the bytes and hands them to
 * readString(), where SaxParser drives PlistBuilder: open containers wait on a stack, and a
 * finished value goes into the container on top or becomes the root. After the first error no more
 * values are built and result() returns nothing. PlistValue keeps a type tag beside its data, and
 * its as...() methods convert between types, with 0 or false where no conversion fits.
 */
#include "engine/platform/PropertyList.h"

#include <charconv>
#include <cmath>

#include "engine/base/Log.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/SaxParser.h"

namespace eng {

PlistValue PlistValue::string(std::string text) {
    PlistValue v;
    v.type_ = Type::String;
    v.text_ = std::move(text);
    return v;
}

PlistValue PlistValue::integer(int64_t value) {
    PlistValue v;
    v.type_ = Type::Integer;
    v.int_ = value;
    v.text_ = std::to_string(value);
    return v;
}

PlistValue PlistValue::real(double value) {
    PlistValue v;
    v.type_ = Type::Real;
    v.real_ = value;
    char buf[32];
    // Without a precision, to_chars() writes the shortest text that reads back as the same double,
    // so 0.1 gives "0.1".
    auto [ptr, ec] = std::to_chars(buf, buf + sizeof buf, value);
    v.text_ = ec == std::errc() ? std::string(buf, ptr) : std::string();
    return v;
}

PlistValue PlistValue::boolean(bool value) {
    PlistValue v;
    v.type_ = Type::Boolean;
    v.bool_ = value;
    v.text_ = value ? "true" : "false";
    return v;
}

PlistValue PlistValue::array() {
    PlistValue v;
    v.type_ = Type::Array;
    return v;
}

PlistValue PlistValue::dictionary() {
    PlistValue v;
    v.type_ = Type::Dictionary;
    return v;
}

namespace {

std::string_view trimmed(std::string_view s) {
    const char* ws = " \t\r\n";
    size_t b = s.find_first_not_of(ws);
    if (b == std::string_view::npos) return {};
    return s.substr(b, s.find_last_not_of(ws) - b + 1);
}

template <class T>
std::optional<T> parseNumber(std::string_view text) {
    text = trimmed(text);
    // from_chars() accepts a minus sign but no plus sign, so "+42" needs this step.
    if (!text.empty() && text.front() == '+') text.remove_prefix(1);
    T value{};
    auto [ptr, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    // The whole text must be used up: "12px" is refused although 12 was read. A number too large
    // for T is refused as well.
    if (ec != std::errc() || ptr != text.data() + text.size() || text.empty()) return std::nullopt;
    return value;
}

}  // namespace

int64_t PlistValue::asInt() const {
    switch (type_) {
        case Type::Integer: return int_;
        case Type::Boolean: return bool_ ? 1 : 0;
        case Type::Real:
            // Out-of-range conversions are undefined; clamp to the representable span.
            if (std::isnan(real_)) return 0;
            // The bound lies a little below INT64_MAX, about 9.223e18, so whatever reaches the
            // cast fits. Values in between, such as 9.21e18, are raised to the maximum.
            if (real_ >= 9.2e18) return INT64_MAX;
            if (real_ <= -9.2e18) return INT64_MIN;
            return static_cast<int64_t>(real_);
        case Type::String: {
            // Trying an integer first keeps all 64 bits: 9007199254740993 would lose its last
            // digit as a double. "2.7" fails here and becomes 2 through the real value.
            if (auto i = parseNumber<int64_t>(text_)) return *i;
            PlistValue r = real(parseNumber<double>(text_).value_or(0));
            return r.asInt();
        }
        default: return 0;
    }
}

double PlistValue::asDouble() const {
    switch (type_) {
        case Type::Integer: return static_cast<double>(int_);
        case Type::Real: return real_;
        case Type::Boolean: return bool_ ? 1 : 0;
        case Type::String: return parseNumber<double>(text_).value_or(0);
        default: return 0;
    }
}

bool PlistValue::asBool() const {
    if (type_ == Type::Boolean) return bool_;
    if (type_ == Type::String && (text_ == "true" || text_ == "YES")) return true;
    // Other strings are true only as a nonzero number: "2" is true, while "yes" and "no" are both
    // false.
    return isNumber() || type_ == Type::String ? asDouble() != 0 : false;
}

void PlistValue::append(PlistValue value) {
    // On any other type the value is silently dropped.
    if (type_ == Type::Array) items_.push_back(std::move(value));
}

// The pointer leads into items_, so it should not be kept across a set() that may add a key.
const PlistValue* PlistValue::find(std::string_view key) const {
    if (type_ != Type::Dictionary) return nullptr;
    auto it = index_.find(std::string(key));
    return it == index_.end() ? nullptr : &items_[it->second];
}

void PlistValue::set(std::string key, PlistValue value) {
    if (type_ != Type::Dictionary) return;
    if (auto it = index_.find(key); it != index_.end()) {
        // A repeated key keeps its first position and takes the latest value.
        items_[it->second] = std::move(value);
        return;
    }
    // keys_ and items_ run in parallel and index_ gives the shared position, so with two keys
    // present the third gets 2. The key is copied here before the next line moves it.
    index_.emplace(key, keys_.size());
    keys_.push_back(std::move(key));
    items_.push_back(std::move(value));
}

namespace {

// Deep nesting is refused so a hostile file cannot exhaust the stack when values are destroyed.
constexpr size_t kMaxDepth = 256;

class PlistBuilder : public SaxDelegate {
public:
    std::optional<PlistValue> result() {
        if (!error_.empty()) {
            log("property list: %s", error_.c_str());
            return std::nullopt;
        }
        // An empty plist element is well-formed XML but leaves no root, so it ends here.
        if (!stack_.empty() || !root_) {
            log("property list: %s", "no complete value");
            return std::nullopt;
        }
        // Moves the tree out, so the result can be taken only once.
        return std::move(root_);
    }

    void startElement(const char* name, const char**) override {
        if (!error_.empty()) return;
        std::string_view tag(name);
        if (leaf_) return fail("element inside <" + leafTag_ + ">");
        // The wrapper gets no frame, and endElement() passes over its end tag in the same way.
        if (tag == "plist") return;
        if (tag == "dict" || tag == "array") {
            // With 256 containers open, the next one is refused.
            if (stack_.size() >= kMaxDepth) return fail("nested too deeply");
            stack_.push_back(Frame{tag == "dict" ? PlistValue::dictionary() : PlistValue::array(), {}, false});
            return;
        }
        if (tag == "key" || tag == "string" || tag == "integer" || tag == "real" || tag == "date" ||
            tag == "data" || tag == "true" || tag == "false") {
            leaf_ = true;
            leafTag_ = tag;
            text_.clear();
            return;
        }
        fail("unknown element <" + std::string(tag) + ">");
    }

    void endElement(const char* name) override {
        if (!error_.empty()) return;
        std::string_view tag(name);
        if (leaf_) {
            // Elements inside a leaf are refused, so the first end tag seen is the leaf's own and
            // its name needs no check.
            leaf_ = false;
            return endLeaf();
        }
        if (tag == "dict" || tag == "array") {
            // Relies on the parser reporting balanced tags, so that this end has a frame. The
            // container joins its parent only now, when it is complete.
            Frame frame = std::move(stack_.back());
            stack_.pop_back();
            if (frame.hasKey) return fail("key without a value");
            attach(std::move(frame.value));
        }
    }

    void textHandler(const char* text, int length) override {
        // Appends because a parser may deliver one text in several pieces. Text outside a leaf,
        // such as indentation, is ignored.
        if (leaf_) text_.append(text, static_cast<size_t>(length));
    }

private:
    struct Frame {
        PlistValue value;
        std::string key;
        // Kept apart from key because an empty key is accepted, and an empty string alone could
        // not show that one is waiting.
        bool hasKey;
    };

    void fail(std::string why) {
        // The first reason is kept, since later ones may merely follow from it.
        if (error_.empty()) error_ = std::move(why);
    }

    void endLeaf() {
        if (leafTag_ == "key") {
            // A key is valid only directly inside a dictionary whose previous key already has its
            // value.
            if (stack_.empty() || !stack_.back().value.isDictionary() || stack_.back().hasKey)
                return fail("misplaced <key>");
            stack_.back().key = std::move(text_);
            stack_.back().hasKey = true;
            return;
        }
        if (leafTag_ == "true" || leafTag_ == "false") return attach(PlistValue::boolean(leafTag_ == "true"));
        if (leafTag_ == "integer") {
            auto i = parseNumber<int64_t>(text_);
            if (!i) return fail("bad integer \"" + text_ + "\"");
            return attach(PlistValue::integer(*i));
        }
        if (leafTag_ == "real") {
            auto d = parseNumber<double>(text_);
            if (!d) return fail("bad real \"" + text_ + "\"");
            return attach(PlistValue::real(*d));
        }
        // Strings, dates and data all end here as text exactly as read, with whitespace kept and
        // data not decoded.
        attach(PlistValue::string(std::move(text_)));
    }

    void attach(PlistValue value) {
        if (stack_.empty()) {
            if (root_) return fail("more than one top-level value");
            root_ = std::move(value);
            return;
        }
        Frame& top = stack_.back();
        if (top.value.isArray()) return top.value.append(std::move(value));
        if (!top.hasKey) return fail("value without a key");
        // Uses up the waiting key, so the dictionary accepts the next one and may be closed.
        top.hasKey = false;
        top.value.set(std::move(top.key), std::move(value));
        top.key.clear();
    }

    // Containers still open, outermost first; empty before the top-level value starts and after it
    // ends.
    std::vector<Frame> stack_;
    std::optional<PlistValue> root_;
    bool leaf_ = false;
    std::string leafTag_;
    std::string text_;
    std::string error_;
};

}  // namespace

std::optional<PlistValue> PropertyList::readString(std::string_view text) {
    PlistBuilder builder;
    SaxParser parser(&builder);
    // On malformed XML the partly built tree is discarded with the builder.
    if (!parser.parseWithString(text.data(), text.size())) return std::nullopt;
    return builder.result();
}

std::optional<PlistValue> PropertyList::readFile(std::string_view name) {
    std::optional<std::vector<char>> data = FileUtils::shared().getFileData(name);
    if (!data) {
        // The length is passed because a string_view need not end with a NUL.
        log("property list: cannot read %.*s", static_cast<int>(name.size()), name.data());
        return std::nullopt;
    }
    return readString(std::string_view(data->data(), data->size()));
}

}  // namespace eng
