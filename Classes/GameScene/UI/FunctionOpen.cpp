/*
 * Gates a numbered system behind a player level. check() gets the threshold through openingLevel()
 * and hands it to showTip() when the player is below it; table and player are read from the shared
 * data store on each call, so nothing is remembered here.
 */
#include "GameScene/UI/FunctionOpen.h"

#include <cstdio>
#include <cstdlib>

#include "Common/GlobalDataMgr.h"
#include "Common/csv.h"
#include "UIComponent/UniformTipsLayer.h"
#include "engine/base/Log.h"
#include "engine/scene/Director.h"

namespace function_open {

bool openingLevel(int function, int* level) {
    char id[16];
    std::snprintf(id, sizeof id, "%d", function);
    const char* cell = csv_data_fid(GlobalDataMgr::sharedGlobalDataMgr()->getFunctionOpenTable(), id,
                                    "velmor_unction_openlv");
    // *level stays untouched on this path, so a caller must test the result before using it.
    if (!cell || !*cell) return false;
    *level = std::atoi(cell);
    return true;
}

bool check(int function, eng::Node* tipParent, int z, int tipPriority) {
    eng::log("funcTag=%d", function);
    int level = 0;
    if (!openingLevel(function, &level)) return false;
    if (GlobalDataMgr::sharedGlobalDataMgr()->getPlayer()->level >= level) return true;
    // A threshold of 30 reaches the tip as 1030.
    showTip(tipParent, z, tipPriority, kTipText, level + kTipValueBase);
    return false;
}

void showTip(eng::Node* parent, int z, int priority, const char* text, int value) {
    if (!parent) return;
    UniformTipsLayer* tip = UniformTipsLayer::create(kTipSize, priority, text, value);
    if (!tip) return;
    // A layer that ignores its anchor is placed by its lower left corner, which would push the tip
    // off centre.
    tip->setIgnoreAnchorForPosition(false);
    tip->setAnchorPoint({0.5f, 0.5f});
    eng::Size win = eng::Director::instance().winSize();
    tip->setPosition(parent->convertToNodeSpace({win.width / 2, win.height / 2}));
    parent->addChild(tip, z);
}

}  // namespace function_open
