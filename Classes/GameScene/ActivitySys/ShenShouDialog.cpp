/*
 * Holds what the two dialogs share: the window size, picture placement, the close and start
 * buttons, notices and closing. A derived class calls initDialog first, then adds its pictures and
 * passes its own start action to addButtons.
 */
#include "GameScene/ActivitySys/ShenShouDialog.h"

#include "Common/GlobalDataMgr.h"
#include "Common/records/map.h"
#include "Common/records/player.h"
#include "UIComponent/GxMenuEx.h"
#include "engine/sprites/Sprite.h"
#include "engine/ui/MenuItem.h"

using namespace activity_kit;

namespace {

constexpr eng::Size kDialogSize{800, 480};
constexpr float kNoticeSeconds = 2;
constexpr const char* kStartCaption = "开始挑战";

}  // namespace

// The command varies while the body stays the same, so one function serves each request of this
// shape.
void sendBeastRequest(uint16_t cmd) {
    beast_ground_enter_req_s req{ShenShouDialog::kBeastMap, player()->gang_id};
    send(cmd, &req, kBeastGroundEnterReqDesc);
}

bool ShenShouDialog::initDialog(int priority) { return initAwardLayer(kDialogSize, priority); }

// Returns null, with nothing added, when the picture can't be made.
eng::Node* ShenShouDialog::addPicture(const char* name, eng::Vec2 anchor, eng::Vec2 at, int z) {
    eng::Sprite* s = placed(name, anchor, at);
    if (s) addChild(s, z);
    return s;
}

void ShenShouDialog::addButtons(eng::Vec2 close, eng::Vec2 start, int menuPriority, eng::ObjectSel startAction) {
    m_pClose = button("ui/public/ui_btn_close.png", 0.9f, this, eng::sel(&ShenShouDialog::CloseLayer));
    if (m_pClose) {
        m_pClose->setAnchorPoint({0.5f, 0.5f});
        m_pClose->setPosition(close);
    }
    // The menu's item list ends at the first null. A missing start button therefore has to be left
    // out, or it would cut off the close button behind it; a missing close button simply ends the
    // list.
    m_pStart = button("ui/public/ui_btn_red2.png", 0.9f, this, startAction);
    if (m_pStart) {
        caption(m_pStart, kStartCaption, 24, 24);
        m_pStart->setAnchorPoint({0.5f, 0.5f});
        m_pStart->setPosition(start);
    }
    // The start button first.
    GxMenuEx* menu = m_pStart ? GxMenuEx::create(menuPriority, m_pStart, m_pClose, nullptr)
                              : GxMenuEx::create(menuPriority, m_pClose, nullptr);
    if (!menu) return;
    menu->setPosition(0, 0);
    addChild(menu);
}

void ShenShouDialog::Notice(std::string_view text) { risingNotice(this, text, kNoticeSeconds); }

void ShenShouDialog::CloseLayer(eng::Ref*) { closeWindow(kCloseSound); }
