/*
 * Builds a window from a gift table and a state number, and turns taps on its main button into
 * either a jump to another window or a claim request. Init does all the building, in the order
 * gift row, close button, claim button, menu, and starts listening for the answer last.
 * GetPayAward chooses the action from m_nState; the result of a claim comes back separately, as a
 * notification to GetAwardCallBack. Both end in CloseLayer, which m_bClosed lets run once.
 */
#include "GameScene/ActivitySys/PayAwardLayer.h"

#include <cstdlib>
#include <string>
#include <vector>

#include "Common/GlobalDataMgr.h"
#include "Common/SoundPlayer.h"
#include "Common/csv.h"
#include "GameScene/ActivitySys/ActivityKit.h"
#include "UIComponent/GridView.h"
#include "UIComponent/GxMenuEx.h"
#include "UIComponent/ScrollView.h"
#include "engine/base/Log.h"
#include "engine/events/TouchDispatcher.h"
#include "engine/sprites/Sprite.h"
#include "engine/text/TextLabel.h"
#include "engine/ui/MenuItem.h"

using namespace activity_kit;

namespace {

constexpr uint16_t kClaimRequest = 0x0433;
constexpr const char* kClaimPicture = "ui/public/ui_btn_red2.png";
constexpr eng::Color3B kDisabledGrey{166, 166, 166};
constexpr int kMenuZ = 100;
constexpr int kFirstPayNotice = 8;

}  // namespace

PayAwardLayer* PayAwardLayer::create(int priority, int state) {
    return eng::initAndAutorelease(new PayAwardLayer, &PayAwardLayer::Init, priority, state);
}

// Repeats the removal done in CloseLayer, because the window can also be destroyed without
// CloseLayer having run, and the centre must not keep an observer that is gone.
PayAwardLayer::~PayAwardLayer() { eng::NotificationCenter::shared().removeAllObservers(this); }

bool PayAwardLayer::Init(int priority, int state) {
    if (!eng::Layer::init()) return false;
    m_nPriority = priority;
    m_nState = state;
    setTouchEnabled(true);
    setContentSize(kSize);
    if (eng::Sprite* bg = eng::Sprite::create("scene/PayAward/s_payaward_bg.png")) {
        bg->setPosition(380, 245);
        addChild(bg);
    }
    InitShowAward();
    m_pClose = button("ui/public/ui_btn_close.png", 0.9f, this, eng::sel(&PayAwardLayer::CloseLayer));
    if (m_pClose) m_pClose->setPosition(678, 402);

    // Three sprites of one picture, since each button state has its own scale or tint. If one
    // fails to load, no item is made and m_pClaim stays null, which the code below allows for.
    eng::Sprite* normal = eng::Sprite::create(kClaimPicture);
    eng::Sprite* pressed = eng::Sprite::create(kClaimPicture);
    eng::Sprite* disabled = eng::Sprite::create(kClaimPicture);
    if (normal && pressed && disabled) {
        const eng::Size picture = normal->contentSize();
        // The touch area is the smaller size too.
        normal->setScale(0.9f);
        normal->setContentSize({picture.width * 0.9f, picture.height * 0.9f});
        const eng::Size s = normal->contentSize();
        // The pressed picture shrinks towards the middle of the reduced normal one: a picture 100
        // wide gives s.width 90, so its centre is put at 45.
        pressed->setScale(0.8f);
        pressed->setAnchorPoint({0.5f, 0.5f});
        pressed->setPosition(s.width / 2, s.height / 2);
        disabled->setScale(0.9f);
        disabled->setColor(kDisabledGrey);
        m_pClaim = eng::MenuItemSprite::create(normal, pressed, disabled, this, &PayAwardLayer::GetPayAward);
    }
    if (m_pClaim) {
        m_pClaim->setPosition(610, 100);
        caption(m_pClaim, "领取首冲", 22, 21);
    }
    if (GxMenuEx* menu = GxMenuEx::create(m_nPriority - 1, m_pClose, m_pClaim, nullptr)) {
        menu->setPosition(0, 0);
        addChild(menu, kMenuZ);
    }
    eng::NotificationCenter::shared().addObserver(this, &PayAwardLayer::GetAwardCallBack, "first_pay_award");
    return true;
}

void PayAwardLayer::registerWithTouchDispatcher() {
    eng::TouchDispatcher::shared().addTargetedDelegate(this, m_nPriority, true);
}

// Cells are gathered before the grid is made because the column count is the number of cells,
// which keeps them all in one row. Five data rows with one unknown picture give four cells and
// four columns.
void PayAwardLayer::InitShowAward() {
    const csv_s* table = GlobalDataMgr::sharedGlobalDataMgr()->getPayAwardTable();
    if (!table || table->rows <= kCsvFirstDataRow) return;
    std::vector<eng::Node*> cells;
    for (uint32_t row = kCsvFirstDataRow; row < table->rows; ++row) {
        const char* id = csv_data_f(table, static_cast<int>(row), "sc_prop_id");
        if (!id) continue;
        const std::string icon = goodsIcon(std::atoi(id));
        eng::Sprite* picture = icon.empty() ? nullptr : eng::Sprite::create(icon);
        // An empty icon name and a picture that won't load end the same way: the row is logged and
        // left out, and the rows after it still show.
        if (!picture) {
            eng::log("%s goods id not exist", id);
            continue;
        }
        eng::Node* cell = eng::Node::create();
        picture->setAnchorPoint({0, 0});
        picture->setPosition(0, 2);
        picture->setScale(0.88f);
        cell->addChild(picture);
        // The count is shown as the table's own text. Its label is anchored at the right edge, x
        // 47, so longer numbers grow to the left.
        if (const char* count = csv_data_f(table, static_cast<int>(row), "sc_prop_number"))
            cell->addChild(label(count, 16, {1, 0}, {47, 6}), 1);
        cells.push_back(cell);
    }
    if (cells.empty()) return;
    m_pGrid = GridView::create();
    if (!m_pGrid) return;
    m_pGrid->setColumnNum(static_cast<int>(cells.size()));
    m_pGrid->setGridCellSize(kCellSize);
    GridCellMargin margin;
    margin.left = 3;
    margin.right = -8;
    margin.top = 16;
    margin.bottom = -3;
    margin.columnGap = 1;
    m_pGrid->setMargin(margin);
    for (eng::Node* cell : cells) m_pGrid->addGridCell(cell);
    m_pGrid->layout();
    // The view is 376 wide and a cell 62, so six cells take 372 before margins and gaps.
    ScrollView* scroll = ScrollView::create(kGiftView, m_nPriority - 1);
    if (!scroll) return;
    scroll->setAnchorPoint({0, 0});
    scroll->setIgnoreAnchorForPosition(false);
    scroll->setPosition(170, 72);
    scroll->setLockedHorizontal(true);
    scroll->setGridView(m_pGrid);
    addChild(scroll);
}

void PayAwardLayer::GetPayAward(eng::Ref*) {
    switch (m_nState) {
        case kNoRecharge:
            eng::NotificationCenter::shared().post("show_pay_layer");
            CloseLayer(nullptr);
            break;
        // begin refuses while an earlier claim is pending, so a second tap sends nothing.
        case kUnclaimed:
            // A refused claim is not posted: only its reply or the time-out frees the button.
            if (m_claim.begin(kClaimRequest)) sendRoleId(kClaimRequest);
            break;
        default: break;
    }
}

void PayAwardLayer::GetAwardCallBack(const eng::NotificationPayload& payload) {
    // Any other state in the notification leaves the window open and shows no notice.
    if (payload.intValue() != kClaimed) return;
    post("group_create", kFirstPayNotice);
    CloseLayer(nullptr);
}

void PayAwardLayer::CloseLayer(eng::Ref*) {
    // A second call returns before the sound and the removal, for instance when a claim's answer
    // and a tap on the close button both lead here.
    if (m_bClosed) return;
    m_bClosed = true;
    playEffect(SoundPlayer::kCloseSound);
    eng::NotificationCenter::shared().removeAllObservers(this);
    // Removal from the parent may drop the last reference, so keep holds the object until this
    // method returns. Callers must not touch members afterwards, and those here don't.
    eng::RefPtr<PayAwardLayer> keep(this);
    removeAllChildren(true);
    removeFromParent(true);
}
