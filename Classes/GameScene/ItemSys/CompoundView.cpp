/*
 * Configures the shared compound panel for the workshop: workshopPolicy fills one Policy, which
 * the constructor hands to CompoundPanel, and listedInWorkshop is the callback in it that decides
 * which goods are listed. create then runs the inherited initPanel on the given background.
 */
#include "GameScene/ItemSys/CompoundView.h"

#include "Common/GlobalDataMgr.h"

namespace wk = workshop_kit;

namespace {

// Goods column 5 (the kind) in 51-59; a goods without a row or the cell is not listed.
bool listedInWorkshop(uint32_t id) {
    // The cell is read as text first so that an empty one drops the goods before the numeric test.
    // Kinds 51 and 59 are listed, 50 and 60 are not.
    const std::string kind = wk::cellTextAt(GlobalDataMgr::sharedGlobalDataMgr()->getGoodTable(), id, 5);
    if (kind.empty()) return false;
    const int64_t value = wk::cellAt(GlobalDataMgr::sharedGlobalDataMgr()->getGoodTable(), id, 5);
    return value >= 51 && value <= 59;
}

}  // namespace

// Fields not set here, such as plusAt or topLevelForFour, keep the defaults written in Policy.
CompoundPanel::Policy CompoundView::workshopPolicy() {
    Policy p;
    p.listed = listedInWorkshop;
    p.perEntry = true;
    p.tapCount = Count::Entry;
    p.readyCount = Count::FirstEntry;
    p.deselectCount = Count::FirstEntry;
    p.successCount = Count::FirstEntry;
    p.amountChooser = false;
    p.mismatchSetsAmount = false;
    p.byPosition = true;
    p.warnings = false;
    p.lines = false;
    p.compoundSound = nullptr;
    p.failureWarning = false;
    p.successWarning = true;
    p.reenable = 1.0f;
    p.movesAlways = true;
    p.warningOnParent = false;
    p.warningZ = 0;
    p.ownContentSize = false;
    p.cardPicture = "scene/equipsys/enhancesys/s_equip_bg_equipmentCardBg.png";
    p.slotPicture = "scene/equipsys/equipRefineSys/s_equip_bg_emptyBg.png";
    p.scrollPriority = -339;
    p.cardPriority = -333;
    p.slotPriority = -300;
    p.buttonPriority = -150;
    p.listSize = {200, 390};
    p.listAt = {28, 23};
    p.slotAt = {{{370, 315}, {550, 315}, {370, 175}, {550, 175}, {460, 250}}};
    p.compoundAt = {520, 30};
    return p;
}

CompoundView* CompoundView::create(eng::Sprite* background) {
    return eng::initAndAutorelease(new CompoundView, &CompoundView::initPanel, background);
}
