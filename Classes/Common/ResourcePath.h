#pragma once
// The one check for file names built from table cells or server answers (the tables can arrive in
// a downloaded archive): such a name must stay inside the folders it is looked up in.

#include <string>
#include <string_view>

namespace ResourcePath {

// False for an empty name, a ".." component, a leading "/", a backslash or a control character.
bool isSafe(std::string_view name);

// True when the name is safe; a refused non-empty name is logged, once per distinct name.
bool check(std::string_view name);

// The name itself when it is safe, else "" (which every lookup finds nowhere).
std::string checked(std::string_view name);

}  // namespace ResourcePath
