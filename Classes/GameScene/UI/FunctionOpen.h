#pragma once
// The function-open check the HUD and its sub-menus share: a system opens at the level that the
// function-open table gives for its function number.

#include "engine/base/Geometry.h"
#include "engine/scene/Node.h"

namespace function_open {

constexpr eng::Size kTipSize{324, 41};
constexpr int kTipValueBase = 1000;
constexpr const char* kTipText = "功能开放等级";

// The opening level, or false when the table has no row or no cell for the function.
bool openingLevel(int function, int* level);
// Logs "funcTag=%d". Open at or above the opening level; below it a level tip centred on the window
// centre is added to tipParent at z. A function without a row is closed without a tip.
bool check(int function, eng::Node* tipParent, int z, int tipPriority);
// A short tip (324 × 41) centred on the window centre, converted into the parent's space.
void showTip(eng::Node* parent, int z, int priority, const char* text, int value);

}  // namespace function_open
