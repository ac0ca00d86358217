#pragma once
// Scripted input for the desktop host: timed life-cycle events, keys and touches, one per line.
//
//   <seconds> background | foreground | gl | back | menu | exit
//   <seconds> down | move | up <finger> <x> <y>     device pixels, origin top left
//   <seconds> shot <name>                           the frame just drawn, to <shot folder>/<name>.png
//   <seconds> type <text>                           UTF-8 text committed whole to the attached text field
//   <seconds> delete                                one backward delete in the attached text field
//   <seconds> wait <limit> <text>                   holds the script until the client logs a line
//                                                   that holds the text, at most <limit> seconds
//
// A wait looks at the lines logged from the moment the last event before it that is no wait began
// to play (what that event logs itself counts; the start, for the waits a script begins with), so
// that waits in a row may find their lines in any order. While it holds, the script's clock stands still: the later lines' times count on
// from the wait's own time once the line came. A wait whose line does not come within its limit
// ends the run with a message and exit code 1.
//
// A shot's name is letters, digits, "_", "-" and "." (not first), at most 64 of them.
// A typed or awaited text is the rest of the line after one space (it cannot hold "#"); it is not
// empty.
// Seconds count from the start of the loop; "#" starts a comment; blank lines are skipped.
//
// The first line is the script's header when it starts with "# run:":
//
//   # run: scenario=<file> [<key>=<value> ...]
//
// The stand-in game server plays tools/standin-server/<file> (default.scenario when the header names
// none), and the client's settings hold each <key> = <value> before the game starts. Keys are letters,
// digits and "_"; a value has no spaces; a scenario is a plain file name.

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/base/Geometry.h"

namespace desktop {

struct ScriptEvent {
    enum class Kind { Background, Foreground, GlRecreate, Back, Menu, Exit, TouchDown, TouchMove, TouchUp, Shot,
                      Type, Delete, Wait };
    double at = 0;
    Kind kind = Kind::Exit;
    int finger = 0;
    eng::Vec2 pixels;
    std::string name;  // a shot's, the text typed or the text awaited
    double limit = 0;  // a wait's, in seconds
};

// How a script is run: its header line.
struct ScriptHeader {
    std::string scenario = "default.scenario";
    std::vector<std::pair<std::string, std::string>> settings;  // in the header's order
};

// True when any event of the script takes a shot.
bool takesShots(const std::vector<ScriptEvent>& script);

// Events in time order (lines of one time keep their order). False with a message naming the line
// when a line does not parse; out is then left empty.
bool parseScript(std::string_view text, std::vector<ScriptEvent>& out, std::string& error);
bool loadScript(const std::string& path, std::vector<ScriptEvent>& out, std::string& error,
                ScriptHeader* header = nullptr);
// The header of a script's text (the defaults when its first line is no header). False with a message
// when the header line does not parse.
bool parseScriptHeader(std::string_view text, ScriptHeader& out, std::string& error);

}  // namespace desktop
