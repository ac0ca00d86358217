#pragma once
// The windows the world opens before their own systems are in the game: one slot per window class,
// with the class's own create arguments. A slot's default is a stand-in that logs
// "window not built yet: <class>" and returns nothing; with recording on (tests) it returns a node
// that keeps the class name and the arguments it was created with. A system puts its real class in
// its slot inside installAll(), the one registration call, made at app start and by the world
// fixture after an engine reset; the reset returns every slot to its default with recording off.
//
// Openers call SystemWindows::<Class>.create(...) and treat nothing as "not opened".

#include <cstdint>
#include <functional>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "engine/scene/Node.h"

// What a slot's stand-in returns while recording is on.
class RecordedWindow : public eng::Node {
public:
    static RecordedWindow* create(std::string windowClass, std::vector<std::string> arguments);
    const std::string& windowClass() const { return m_class; }
    // The create arguments as text, in order.
    const std::vector<std::string>& arguments() const { return m_arguments; }

private:
    RecordedWindow() = default;
    std::string m_class;
    std::vector<std::string> m_arguments;
};

namespace system_windows_detail {

void addResetter(std::function<void()> reset);
bool recording();
void setRecording(bool on);
eng::Node* standIn(const char* windowClass, std::vector<std::string> arguments);

template <class T>
std::string argumentText(const T& value) {
    if constexpr (std::is_arithmetic_v<T>)
        return std::to_string(value);
    else if constexpr (std::is_convertible_v<const T&, std::string>)
        return std::string(value);
    else
        return "?";
}

}  // namespace system_windows_detail

template <class... Args>
class WindowSlot {
public:
    using Maker = std::function<eng::Node*(Args...)>;

    explicit WindowSlot(const char* windowClass) : m_class(windowClass) {
        system_windows_detail::addResetter([this] { m_maker = nullptr; });
    }
    WindowSlot(const WindowSlot&) = delete;
    WindowSlot& operator=(const WindowSlot&) = delete;

    // The window, or nothing (not built yet, or it could not be made).
    eng::Node* create(Args... args) const {
        if (m_maker) return m_maker(args...);
        return system_windows_detail::standIn(m_class, {system_windows_detail::argumentText(args)...});
    }
    // Puts the real class in the slot; an empty maker restores the stand-in.
    void install(Maker maker) { m_maker = std::move(maker); }
    bool installed() const { return static_cast<bool>(m_maker); }
    const char* windowClass() const { return m_class; }

private:
    const char* m_class;
    Maker m_maker;
};

class SystemWindows {
public:
    // The treasure-map window of a used treasure map: (touch priority, goods id).
    static WindowSlot<int, uint32_t> TreasureMapLayer;

    // Installs every real class built so far in its slot.
    static void installAll();
    // Stand-ins return a RecordedWindow while this is on; off after every engine reset.
    static void setRecording(bool on);
    static bool recording() { return system_windows_detail::recording(); }
};
