/*
 * Builds the award window: a background with a close button, a row of tab buttons and one award
 * layer per tab, with one layer shown at a time. init lays them down in that order, because the
 * tab buttons hang on the background. Button presses and the "go_activeSys_m" notice both end in
 * switchTo, which moves the highlight and changes the visible layer. The badges on the tabs are
 * worked out afresh from the player, award and sign-in records whenever "update_newicon_state"
 * arrives. Apart from the window, the last functions create and edit an XML file of daily sign-in
 * marks.
 */
#include "GameScene/ActivitySys/ActivitySys.h"

#include <tinyxml.h>

#include <cstdlib>
#include <cstring>

#include "Common/GlobalDataMgr.h"
#include "Common/ResourcesManager.h"
#include "Common/SoundPlayer.h"
#include "GameScene/ActivitySys/ActivityKit.h"
#include "GameScene/ActivitySys/activeAwardLayer.h"
#include "GameScene/ActivitySys/levelAwardLayer.h"
#include "GameScene/ActivitySys/loadAwardLayer.h"
#include "GameScene/ActivitySys/signInAwardLayer.h"
#include "UIComponent/GxMenuEx.h"
#include "engine/base/Log.h"
#include "engine/platform/FileUtils.h"
#include "engine/sprites/Sprite.h"
#include "engine/text/TextLabel.h"
#include "engine/ui/MenuItem.h"

using namespace activity_kit;

namespace {

constexpr const char* kBackground = "ui/public/ui_public_window_bg.png";
constexpr const char* kCloseButton = "ui/public/ui_btn_close.png";
constexpr const char* kTabPicture = "ui/public/ui_label_btn_n.png";
constexpr const char* kHighlightPicture = "ui/public/ui_label_btn_t.png";
constexpr const char* kBadgePicture = "ui/UILayer/ui_window_layer_btn_tip_icon.png";
constexpr const char* kTabLabels[ActivitySys::kTabCount] = {"登陆奖励", "签到奖励", "等级奖励", "活跃奖励"};
constexpr float kTabFirstX = 101.5f;
constexpr float kTabStep = 103;
constexpr float kTabY = 434;
constexpr float kTabPressedScale = 0.8f;
constexpr float kClosePressedScale = 0.9f;
constexpr int kLevelGiftCount = 7;
constexpr uint16_t kLivenessQuery = 0x0667;
constexpr int kRecordDays = 31;
constexpr int kPresetDays = 8;

// Centres the badge on the image's far corner, so half of it hangs over the edge. The result is
// null when the picture is missing, which is why IsNewIconVisible and badgeShown test each badge.
eng::Sprite* badgeOn(eng::Node* image) {
    eng::Sprite* badge = eng::Sprite::create(kBadgePicture);
    if (!badge || !image) return badge;
    eng::Size s = image->contentSize();
    badge->setAnchorPoint({0.5f, 0.5f});
    badge->setPosition(s.width, s.height);
    image->addChild(badge, 5);
    return badge;
}

void logAttributes(const TiXmlElement* element) {
    for (const TiXmlAttribute* a = element->FirstAttribute(); a; a = a->Next()) eng::log("%s : %s", a->Name(), a->Value());
}

// Whether a level gift is reached and not taken: bits 0 to n - 1 with n = level / 10, at most 7.
bool levelGiftWaiting(uint16_t playerLevel, uint16_t takenBits) {
    // Integer division: level 37 gives 3, so bits 0 to 2 count, and taken bits 011 leave bit 2
    // waiting. Level 9 gives 0 and nothing waits; level 85 gives 8, cut to 7.
    int reached = playerLevel / 10;
    if (reached > kLevelGiftCount) reached = kLevelGiftCount;
    eng::log("pLevel=%d", reached);
    eng::log("init_activeSys_struct->level: %s ", bits16(takenBits).c_str());
    bool waiting = false;
    // Runs on after the first hit so that the log shows every reached bit.
    for (int bit = 0; bit < reached; ++bit) {
        int taken = (takenBits >> bit) & 1;
        eng::log("foo.test(%d)=%d", bit, taken);
        if (!taken) waiting = true;
    }
    return waiting;
}

}  // namespace

ActivitySys* ActivitySys::create(eng::Size size, int priority) {
    return eng::initAndAutorelease(new ActivitySys, &ActivitySys::init, size, priority);
}

bool ActivitySys::init(eng::Size size, int priority) {
    if (!initAwardLayer(size, priority)) return false;
    auto& centre = eng::NotificationCenter::shared();
    centre.addObserver(this, &ActivitySys::IsNewIconVisible, "update_newicon_state");
    centre.addObserver(this, &ActivitySys::ShowActivityLayer_2, "go_activeSys_m");
    centre.addObserver(this, &ActivitySys::onCloseNotice, "show_task_talk_wnd");
    centre.addObserver(this, &ActivitySys::onCloseNotice, "close_activeSys_m");
    createActivitySysBg();
    createTitleBtn();
    createSysLayer();
    return true;
}

void ActivitySys::createActivitySysBg() {
    m_pBg = eng::Sprite::create(kBackground);
    if (!m_pBg) return;
    m_pBg->setAnchorPoint({0, 0});
    m_pBg->setPosition(0, 0);
    addChild(m_pBg);
    eng::MenuItemSprite* close = button(kCloseButton, kClosePressedScale, this, eng::sel(&ActivitySys::CloseActivitySys));
    if (!close) return;
    eng::Size bg = m_pBg->contentSize();
    close->setAnchorPoint({1, 1});
    close->setPosition(bg.width, bg.height);
    // The menu gets a priority of its own, ten below the layer's, because the layer swallows every
    // touch that reaches it.
    if (GxMenuEx* menu = GxMenuEx::menuWithItems(m_nPriority - 10, true, close, nullptr)) {
        menu->setPosition(0, 0);
        m_pBg->addChild(menu);
    }
}

void ActivitySys::createTitleBtn() {
    // Without a background the tabs hang on the layer itself, so they still work; the close button
    // is then absent.
    eng::Node* host = m_pBg ? static_cast<eng::Node*>(m_pBg) : this;
    for (int i = 0; i < kTabCount; ++i) {
        eng::Sprite* normal = eng::Sprite::create(kTabPicture);
        eng::Sprite* pressed = eng::Sprite::create(kTabPicture);
        // A tab without its picture is left out, but the others keep their places because x comes
        // from the index.
        if (!normal || !pressed) continue;
        eng::MenuItemSprite* item =
            eng::MenuItemSprite::create(normal, pressed, nullptr, this, eng::sel(&ActivitySys::ShowActivityLayer));
        if (!item) continue;
        m_tabImages[i] = normal;
        eng::Size s = normal->contentSize();
        pressed->setScale(kTabPressedScale);
        // The centre anchor makes the pressed image shrink towards its middle instead of a corner.
        pressed->setAnchorPoint({0.5f, 0.5f});
        pressed->setPosition(s.width / 2, s.height / 2);
        item->setAnchorPoint({0.5f, 0.5f});
        item->setPosition(kTabFirstX + kTabStep * static_cast<float>(i), kTabY);
        // ShowActivityLayer reads this tag back as the tab index.
        item->setTag(i);
        // The highlight starts on the same tab whose layer createSysLayer leaves visible. At z 0
        // it stays under the caption and badge at z 5.
        if (i == kLoginTab) {
            m_pHighlight = eng::Sprite::create(kHighlightPicture);
            if (m_pHighlight) {
                m_pHighlight->setAnchorPoint({0.5f, 0.5f});
                m_pHighlight->setPosition(s.width / 2, s.height / 2);
                normal->addChild(m_pHighlight, 0);
            }
        }
        normal->addChild(label(kTabLabels[i], 19, {0.5f, 0.5f}, {s.width / 2, s.height / 2}), 5);
        eng::Size ps = pressed->contentSize();
        pressed->addChild(label(kTabLabels[i], 18, {0.5f, 0.5f}, {ps.width / 2, ps.height / 2}), 5);
        if (GxMenuEx* menu = GxMenuEx::menuWithItems(m_nPriority - 9, true, item, nullptr)) {
            menu->setPosition(0, 0);
            host->addChild(menu, 0, kTabMenuTagBase + i);
        }
        // Both images carry a badge, so it does not vanish while the button is held down. Slot 1
        // is the normal image's, the one badgeShown asks.
        if (i < kBadgedTabs) m_badges[i] = {badgeOn(pressed), badgeOn(normal)};
    }
    // Sets the first state of the new badges; the payload is ignored, so the 0 means nothing.
    IsNewIconVisible(eng::NotificationPayload::ofInt(0));
}

// Mind the class names: the login tab holds signInAwardLayer and the sign-in tab loadAwardLayer. A
// layer that could not be created stays null and its tab shows nothing.
void ActivitySys::createSysLayer() {
    // Added in the order login, sign-in, liveness, level; indexed by tab.
    m_tabs[kLoginTab] = signInAwardLayer::create(kTabSize, m_nPriority - 1, nullptr);
    m_tabs[kSignInTab] = loadAwardLayer::create(kTabSize, m_nPriority, nullptr);
    m_tabs[kLivenessTab] = activeAwardLayer::create(kTabSize, m_nPriority, nullptr);
    m_tabs[kLevelTab] = levelAwardLayer::create(kTabSize, m_nPriority, nullptr);
    for (int tab : {kLoginTab, kSignInTab, kLivenessTab, kLevelTab}) {
        eng::Layer* layer = m_tabs[tab];
        if (!layer) continue;
        layer->setAnchorPoint({0, 0});
        layer->setPosition(0, 0);
        addChild(layer, 0);
        layer->setVisible(tab == kLoginTab);
    }
}

// The conditions stand in tab order: login, sign-in, level. With 3 login awards taken in 5 login
// days the first badge shows; with 5 of 5 it hides.
void ActivitySys::IsNewIconVisible(const eng::NotificationPayload&) {
    const active_res_s* active = activeRecord();
    const bool shown[kBadgedTabs] = {
        active->login_awards < active->login_days,
        livenessRecord()->signin_times() == 0,
        levelGiftWaiting(player()->level, active->level),
    };
    for (int tab = 0; tab < kBadgedTabs; ++tab)
        for (eng::Sprite* badge : m_badges[tab])
            if (badge) badge->setVisible(shown[tab]);
}

bool ActivitySys::badgeShown(int tab) const {
    if (tab < 0 || tab >= kBadgedTabs || !m_badges[tab][1]) return false;
    return m_badges[tab][1]->isVisible();
}

void ActivitySys::ShowActivityLayer(eng::Ref* sender) {
    auto* item = dynamic_cast<eng::Node*>(sender);
    if (!item) return;
    playEffect(SoundPlayer::kClickSound);
    switchTo(item->tag());
}

void ActivitySys::ShowActivityLayer_2(const eng::NotificationPayload& payload) {
    switchTo(static_cast<int>(payload.intValue()));
}

// The index may come from a notice, so it is checked here. After closeWindow the children are
// gone, and the stored sprites and layers must not be touched.
void ActivitySys::switchTo(int tab) {
    if (tab < 0 || tab >= kTabCount || closed()) return;
    if (m_pHighlight) m_pHighlight->removeFromParent(true);
    // Cleared at once because the removed sprite may be freed, and no new one is made when the tab
    // has no image.
    m_pHighlight = nullptr;
    if (eng::Sprite* image = m_tabImages[tab]) {
        m_pHighlight = eng::Sprite::create(kHighlightPicture);
        if (m_pHighlight) {
            eng::Size s = image->contentSize();
            m_pHighlight->setAnchorPoint({0.5f, 0.5f});
            m_pHighlight->setPosition(s.width / 2, s.height / 2);
            image->addChild(m_pHighlight, 0);
        }
    }
    for (int i = 0; i < kTabCount; ++i)
        if (m_tabs[i]) m_tabs[i]->setVisible(i == tab);
    // Asks the server on each choice of this tab, even if it is already showing.
    if (tab == kLivenessTab) sendRoleId(kLivenessQuery);
}

int ActivitySys::shownTab() const {
    for (int i = 0; i < kTabCount; ++i)
        if (m_tabs[i] && m_tabs[i]->isVisible()) return i;
    return -1;
}

void ActivitySys::onCloseNotice(const eng::NotificationPayload&) { CloseActivitySys(this); }

void ActivitySys::CloseActivitySys(eng::Ref*) { closeWindow(); }

// --- the sign-in record file ---

std::string ActivitySys::recordFilePath() {
    // An existing file wins; otherwise this is the path where createXmlFile will write a new one.
    std::string found = eng::FileUtils::shared().fullPathForFilename(kRecordFile);
    if (!found.empty()) return found;
    return ResourcesManager::sharedResoucesManager()->getAbsulotePath(kRecordFile);
}

// Writes a fresh record with all 31 days unmarked, replacing whatever the file held.
void ActivitySys::createXmlFile() {
    TiXmlDocument doc;
    auto* user = new TiXmlElement("User");
    auto* info = new TiXmlElement("Info");
    // The id is stored as a signed number: 4294967295 is written as -1.
    info->SetAttribute("player_id", static_cast<int>(static_cast<int32_t>(player()->role_id)));
    for (int day = 1; day <= kRecordDays; ++day) {
        auto* sign = new TiXmlElement("Sign");
        // Date must be set before Tag, since updateRecordFile tells the two apart by position, not
        // by name.
        sign->SetAttribute("Date", day);
        sign->SetAttribute("Tag", 0);
        // Linking hands the element to its parent, so the document frees the whole tree and
        // nothing is deleted here.
        info->LinkEndChild(sign);
    }
    user->LinkEndChild(info);
    doc.LinkEndChild(user);
    std::string path = recordFilePath();
    if (!doc.SaveFile(path.c_str())) eng::log("record file not written: %s", path.c_str());
}

// Calls mark for every Sign element under each child of the root, then saves once, whether or not
// anything changed.
void ActivitySys::updateRecordFile(const std::function<void(TiXmlAttribute* date, TiXmlAttribute* mark)>& mark) {
    const std::string path = recordFilePath();
    TiXmlDocument doc;
    // Saving an empty document over a file that did not load would lose it.
    if (!doc.LoadFile(path.c_str())) {
        eng::log("record file not read: %s", path.c_str());
        return;
    }
    TiXmlElement* root = doc.RootElement();
    if (!root) return;
    for (TiXmlElement* info = root->FirstChildElement(); info; info = info->NextSiblingElement()) {
        logAttributes(info);
        for (TiXmlElement* sign = info->FirstChildElement("Sign"); sign; sign = sign->NextSiblingElement("Sign")) {
            logAttributes(sign);
            TiXmlAttribute* date = sign->FirstAttribute();
            // The second argument is null when the element has only one attribute, so the callback
            // must test it.
            if (date) mark(date, date->Next());
        }
    }
    doc.SaveFile(path.c_str());
}

void ActivitySys::readAndWriteXmlFile() {
    updateRecordFile([](TiXmlAttribute* date, TiXmlAttribute* mark) {
        // Marks days 1 to 8 and leaves later days as they were: Date 8 gets "1", Date 9 keeps its
        // value.
        if (mark && std::atoi(date->Value()) <= kPresetDays) mark->SetValue("1");
    });
}
