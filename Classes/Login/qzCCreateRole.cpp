/*
 * Turns the player's choice of school, sex and name into a role record and sends it to the server.
 * init builds the widgets, loads the name table, shows the figure for school 1 and sex 0, and
 * draws a first name. The school buttons change m_nSchoolIndex and m_nSexSelected, which the
 * figure, the name draw and the request all read. enterGame fills m_pRoleBase and sends it;
 * m_bRequestPending then blocks further requests until beforeEnterGame gets the answer. On result
 * 0 a loading screen covers the layer, and the "BEGIN_GAME" notification makes ReplaceMapScene
 * change the scene and send that same record again.
 */
#include "Login/qzCCreateRole.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "Common/GlobalDataMgr.h"
#include "Common/ResourcesManager.h"
#include "Common/csv.h"
#include "Common/helpers.h"
#include "Common/utf8fit.h"
#include "Login/LoginWidgets.h"
#include "Login/WorldEntry.h"
#include "Net/ConnectionHandler.h"
#include "engine/actions/Actions.h"
#include "engine/base/Log.h"
#include "engine/base/Random.h"
#include "engine/platform/Settings.h"
#include "engine/scene/Director.h"
#include "engine/sprites/Animation.h"
#include "engine/sprites/NineSliceSprite.h"
#include "engine/sprites/SpriteFrameCache.h"
#include "engine/sprites/TextureCache.h"

namespace {

constexpr const char* kNameFont = "黑体";
constexpr const char* kTipFont = "DFYuanW7-GB2312.ttf";
constexpr const char* kPropertyFont = "宋体";
constexpr eng::Color3B kWhite{255, 255, 255};
constexpr int kEffectTag = 77;
constexpr int kLoadingZ = 300;
constexpr int kLoadingPriority = -130;
constexpr int kTipZ = 128;

// The value is stored as the menu item's tag and carries both choices: schoolCallback reads school
// 0 from values of 2 and up, otherwise school 1, and the sex from the remainder by 2. It is not
// the figure index: value 3 means school 0 and sex 1, which is figure 1, "a_hsnv_".
struct SchoolButton {
    const char* picture;
    int value;  // >= 2 Huashan; odd female
    eng::Vec2 at;       // screen scale factor 1.0
    eng::Vec2 atOther;  // any other factor
};
constexpr SchoolButton kSchoolButtons[] = {
    {"scene/role_mgr/btn_huashannan.png", 2, {157, 181}, {67, 181}},
    {"scene/role_mgr/btn_huashannv.png", 3, {55, 114}, {0, 114}},
    {"scene/role_mgr/btn_riyuenan.png", 0, {55, 364}, {0, 364}},
    {"scene/role_mgr/btn_riyuenv.png", 1, {157, 299}, {67, 299}},
};
// Frames 01 to 08 of each figure.
constexpr const char* kFigurePrefixes[] = {
    "a_hsn_", "a_hsnv_", "a_ryn_", "a_rynv_", "a_rydj_02_", "a_rydj_02_",
};
constexpr const char* kRoleSheets[] = {
    "scene/role_mgr/role_action/role_action1.plist",
    "scene/role_mgr/role_action/role_action2.plist",
};
constexpr const char* kPropertyNames[] = {"根骨:", "经脉:", "格挡:", "悟性:", "臂力:"};

// With two digits, "a_hsn_" and 1 give "a_hsn_01.png"; without, "a_zxm_" and 30 give
// "a_zxm_30.png". The result must match the frame name in the sheet exactly, and anything beyond
// 63 characters is cut off.
std::string prefixedName(const char* prefix, int n, bool twoDigits) {
    char out[64];
    std::snprintf(out, sizeof out, twoDigits ? "%s%02d.png" : "%s%d.png", prefix, n);
    return out;
}

// Returns null when no frame at all could be used, so callers test the result before running it.
eng::Action* loopFrames(std::vector<std::string> names, float delay, eng::Animation::Missing missing) {
    eng::Animation* a = eng::Animation::createWithFrameNames(names, delay, missing);
    if (!a || a->frames().empty()) return nullptr;
    return eng::RepeatForever::create(eng::Animate::create(a));
}

eng::Action* loopPrefixed(const char* prefix, int first, int last, float delay, bool twoDigits,
                          eng::Animation::Missing missing) {
    std::vector<std::string> names;
    for (int n = first; n <= last; ++n) names.push_back(prefixedName(prefix, n, twoDigits));
    return loopFrames(std::move(names), delay, missing);
}

// A sprite showing the first frame of the loop and playing it; nothing when the frames are missing.
eng::Sprite* effect(const char* prefix, int first, int last, bool twoDigits) {
    eng::Action* loop = loopPrefixed(prefix, first, last, 0.15f, twoDigits, eng::Animation::Missing::StopAtFirst);
    eng::Sprite* s = eng::Sprite::createWithSpriteFrameName(prefixedName(prefix, first, twoDigits));
    // Either part missing means no effect at all, so callers never get a sprite that stands still.
    if (!loop || !s) return nullptr;
    s->runAction(loop);
    return s;
}

// Accepting a null child lets init pass the result of a create call straight in; a missing picture
// is then left out and the rest of the layer is still built.
void placed(eng::Node* parent, eng::Node* child, eng::Vec2 at, int z = 0) {
    if (!child) return;
    child->setPosition(at);
    parent->addChild(child, z);
}

}  // namespace

void qzCCreateRole::CsvDeleter::operator()(csv_s* table) const { free_csv(table); }
void qzCCreateRole::BytesDeleter::operator()(char* bytes) const { std::free(bytes); }

qzCCreateRole* qzCCreateRole::create() { return eng::initAndAutorelease(new qzCCreateRole); }

eng::Scene* qzCCreateRole::scene() { return LoginWidgets::sceneOf<qzCCreateRole>(); }

qzCCreateRole::~qzCCreateRole() { eng::NotificationCenter::shared().removeAllObservers(this); }

// A file that cannot be read leaves m_pNameTable null. randomName then counts zero rows and leaves
// the name field as it is.
void qzCCreateRole::loadNameTable() {
    std::string path = ResourcesManager::sharedResoucesManager()->getAbsulotePath("csv/name.csv");
    int32_t length = 0;
    char* bytes = filedata(path.c_str(), &length);
    if (!bytes) {
        eng::log("filedata: %s", std::strerror(errno));
        return;
    }
    // The buffer must stay alive as long as the table, since the parsed cells are pointers into it
    // and not copies.
    m_pNameData.reset(bytes);
    m_pNameTable.reset(parse_csv(bytes, static_cast<uint32_t>(length)));
}

bool qzCCreateRole::init() {
    if (!eng::Layer::init()) return false;
    m_pRoleBase = std::make_unique<role_base_req_s>();
    eng::Director& director = eng::Director::instance();
    eng::Size size = contentSize();
    float w = size.width, h = size.height, vw = director.visibleSize().width;
    // Read before any widget is built, because the scale of the pictures and the choice of button
    // positions below depend on it.
    m_fScale = GlobalDataMgr::sharedGlobalDataMgr()->getScreenScaleFactor();
    auto& frames = eng::SpriteFrameCache::shared();

    setSwallowsTouches(true);
    setTouchEnabled(true);
    for (const char* sheet : kRoleSheets) frames.addSpriteFramesWithFile(sheet);
    loadNameTable();

    placed(this, eng::Sprite::create("scene/role_mgr/c_title.png"), {w / 2, h - 46});
    placed(this, eng::Sprite::create("scene/role_mgr/ui_role_mgr_yinying_1.png"), {vw / 2, 120}, -1);
    m_pNameBg = eng::Sprite::create("scene/role_mgr/input_bk.png");
    // A plain node stands in for a missing picture, so the name field still has a parent and the
    // lines below need no null checks.
    if (!m_pNameBg) m_pNameBg = eng::Node::create();
    m_pNameBg->setScale(m_fScale);
    placed(this, m_pNameBg, {w / 2 - 30, 29});

    // The sheets have to be in the frame cache before effect runs, here and in selectButton,
    // because effect finds its frames by name.
    for (const char* sheet : kEffectSheets) frames.addSpriteFramesWithFile(sheet);
    placed(this, effect("a_qiliu_", 1, 14, true), {vw / 2, 190}, 10);
    placed(this, effect("a_xzrwk_", 1, 14, true), {vw / 2, 205}, 1);

    eng::Size bgSize = m_pNameBg->contentSize();
    m_pNameField = eng::TextField::create("点击输入角色昵称", kNameFont, 20, {bgSize.width - 16, bgSize.height},
                                          eng::TextAlignment::Center, eng::VerticalTextAlignment::Center);
    if (m_pNameField) {
        m_pNameField->setAnchorPoint({0, 0});
        m_pNameField->setColor(kWhite);
        m_pNameField->setDelegate(this);
        placed(m_pNameBg, m_pNameField, {10, -8});
    }

    std::vector<eng::MenuItem*> items;
    // Only a factor of exactly 1.0 takes the "at" positions; a factor of 0.99 or 1.01 already
    // takes "atOther".
    bool exact = m_fScale == 1.0f;
    for (const SchoolButton& b : kSchoolButtons) {
        eng::MenuItemSprite* item = LoginWidgets::pressedButton(b.picture, 0.85f, this, &qzCCreateRole::schoolCallback);
        if (!item) continue;
        item->setAnchorPoint({0, 0.5f});
        item->setScale(m_fScale);
        item->setTag(b.value);
        item->setPosition(exact ? b.at : b.atOther);
        m_vSchoolButtons.push_back(item);
        items.push_back(item);
    }
    // Looked up by tag and not by index, because a button without its picture was skipped above
    // and would shift the indexes. Tag 0 means school 1 and sex 0, the same pair as the members'
    // starting values and the showFigure call below; the three must change together.
    for (eng::MenuItem* item : m_vSchoolButtons)
        if (item->tag() == 0) selectButton(item);

    if (eng::Sprite* centre = eng::Sprite::create("scene/role_mgr/center_bk.png")) {
        centre->setScale(m_fScale);
        if (eng::Action* loop = loopPrefixed("a_zxm_", 30, 44, 0.15f, false, eng::Animation::Missing::StopAtFirst))
            centre->runAction(loop);
        placed(this, centre, {20, 244});
    }

    const char* labels[] = {"scene/role_mgr/huashan_label.png", "scene/role_mgr/riyue_label.png"};
    for (int i = 0; i < 2; ++i) {
        eng::Sprite* l = eng::Sprite::create(labels[i]);
        if (!l) continue;
        l->setAnchorPoint({0.5f, 1});
        l->setScale(m_fScale);
        // Label 1 starts visible to agree with the starting school index 1; schoolCallback
        // switches the two labels afterwards.
        l->setVisible(i == 1);
        m_pSchoolLabels[i] = l;
        placed(this, l, {vw / 2 - 100, 406});
    }

    eng::MenuItemSprite* random =
        LoginWidgets::pressedButton("scene/role_mgr/c_random_btn.png", 0.85f, this, &qzCCreateRole::randomName);
    if (random) random->setPosition({w / 2 + 110, 26});
    eng::Menu* menu = LoginWidgets::menuAtOrigin({random});
    if (menu)
        for (eng::MenuItem* item : items) menu->addChild(item);
    addChild(menu);

    if (CTaskListUI* list = CTaskListUI::create(this, {139, 356})) {
        list->setDirection(eng::ScrollView::Direction::Vertical);
        list->setPosition({0, 4});
        list->reloadData();
        list->selectedItem(0);
    }

    m_nSchoolIndex = 1;
    showFigure(1, 0);
    // Seeding has to come before randomName, which makes the first draws.
    eng::Random::seed(static_cast<uint32_t>(tm64() / 1000000));
    randomName(nullptr);

    auto& nc = eng::NotificationCenter::shared();
    // Registered once here and removed in the destructor, not in onExit, so the layer keeps
    // receiving both notifications for its whole life.
    nc.addObserver(this, &qzCCreateRole::ReplaceMapScene, "BEGIN_GAME");
    nc.addObserver(this, &qzCCreateRole::beforeEnterGame, "gmm_cs_update_role_mgr");
    return true;
}

void qzCCreateRole::onExit() {
    auto& frames = eng::SpriteFrameCache::shared();
    frames.removeSpriteFramesFromFile("scene/role_mgr/tiexiao1.plist");
    frames.removeSpriteFramesFromFile("scene/role_mgr/tiexiao2.plist");
    frames.removeSpriteFramesFromFile("scene/role_mgr/selectEffect.plist");
    eng::TextureCache::shared().removeTextureForKey("scene/role_mgr/selectEffect.pvr.ccz");
    eng::Layer::onExit();
}

// --- school, sex and figure ---

void qzCCreateRole::selectButton(eng::MenuItem* chosen) {
    // The effect is taken off each button before it is put on the chosen one. This way a single
    // button carries it, and a second tap on the same button replaces the effect and does not
    // stack another on top.
    for (eng::MenuItem* item : m_vSchoolButtons) {
        auto* sprite = dynamic_cast<eng::MenuItemSprite*>(item);
        eng::Node* picture = sprite ? sprite->normalImage() : nullptr;
        if (!picture) continue;
        if (eng::Node* old = picture->getChildByTag(kEffectTag)) picture->removeChild(old, true);
        if (item != chosen) continue;
        if (eng::Sprite* fx = effect("a_rek_", 20, 29, false)) {
            eng::Size s = picture->contentSize();
            fx->setPosition({s.width / 2 - 3, s.height / 2});
            picture->addChild(fx, 0, kEffectTag);
        }
    }
}

void qzCCreateRole::schoolCallback(eng::Ref* sender) {
    LoginWidgets::playClick();
    auto* item = dynamic_cast<eng::MenuItem*>(sender);
    if (!item) return;
    selectButton(item);
    int u = item->tag();
    // Tag 2 gives school 0 and sex 0, tag 1 gives school 1 and sex 1. The name already in the
    // field stays; the new sex only counts from the next randomName on.
    m_nSchoolIndex = u >= 2 ? 0 : 1;
    if (m_pSchoolLabels[0]) m_pSchoolLabels[0]->setVisible(m_nSchoolIndex == 0);
    if (m_pSchoolLabels[1]) m_pSchoolLabels[1]->setVisible(m_nSchoolIndex == 1);
    m_nSexSelected = u % 2;
    showFigure(m_nSchoolIndex, m_nSexSelected);
}

void qzCCreateRole::showFigure(int school, int sex) {
    // The index counts sexes within schools: school 1 with sex 0 gives 2, "a_ryn_". The check
    // below keeps it inside the six prefixes; the four buttons reach only 0 to 3.
    int k = 2 * school + sex;
    if (k < 0 || k > 5) return;
    if (m_pFigure) {
        m_pFigure->removeFromParent(true);
        // Cleared at once, because the return below on a missing first frame would otherwise leave
        // the member pointing at a removed sprite.
        m_pFigure = nullptr;
    }
    const char* prefix = kFigurePrefixes[k];
    eng::Sprite* figure = eng::Sprite::createWithSpriteFrameName(prefixedName(prefix, 1, true));
    if (!figure) return;
    figure->setScale(0.7f);
    eng::Action* loop = loopPrefixed(prefix, 1, 8, 0.2f, true, eng::Animation::Missing::Skip);
    if (loop) figure->runAction(loop);
    placed(this, figure, {eng::Director::instance().visibleSize().width / 2, 197}, 1);
    m_pFigure = figure;
}

// --- the name ---

void qzCCreateRole::randomName(eng::Ref*) {
    LoginWidgets::playClick();
    // Rows are drawn from the first data row (after the table's three header lines) up to the
    // second-last row; the last row is never drawn.
    int n = m_pNameTable ? static_cast<int>(m_pNameTable->rows) : 0;
    const int first = static_cast<int>(kCsvFirstDataRow);
    // Example: if the first data row is 3 and the table has 10 rows, choices is 6 and the draw
    // covers rows 3 to 8. The test below also keeps the remainder operations from dividing by
    // zero.
    const int choices = n - 1 - first;
    if (choices < 1 || !m_pNameField) return;
    const char* a = csv_data(m_pNameTable.get(), first + eng::Random::next() % choices, 0);
    // The second part comes from its own draw, so it is usually from another row than the first.
    // The column follows the sex: 1 for sex 0, 2 for sex 1.
    const char* b = csv_data(m_pNameTable.get(), first + eng::Random::next() % choices, m_nSexSelected + 1);
    std::string name;
    if (a) name += a;
    if (b) name += b;
    // Cut to the length utf8_fit allows within kRandomNameRoom bytes, before the text reaches the
    // field.
    name.resize(utf8_fit(name.data(), name.size(), kRandomNameRoom));
    m_pNameField->setString(name);
    eng::log("random m_nSexSelected %d ", m_nSexSelected);
    eng::log("m_input %d ", static_cast<int>(name.size()));
}

bool qzCCreateRole::onTextFieldInsertText(eng::TextField* sender, const char*, int len) {
    if (sender) sender->setColor(kWhite);
    // The limit looks at the bytes of this one insertion, not at the text already in the field.
    // The total length is checked in enterGame.
    return len >= kInsertLimit;
}

bool qzCCreateRole::touchBegan(eng::Touch*) { return true; }

void qzCCreateRole::touchEnded(eng::Touch* touch) {
    if (!m_pNameField || !touch) return;
    // The field's bounding box is given in its parent's coordinates, so the touch has to be
    // converted into the parent's space and not into the field's own.
    eng::Vec2 p = m_pNameField->parent()->convertToNodeSpace(touch->location());
    if (m_pNameField->boundingBox().containsPoint(p)) m_pNameField->attachWithIME();
}

// --- creating and entering ---

void qzCCreateRole::enterGame() {
    // While an answer is outstanding, further calls end here, so the record being created is not
    // overwritten by a second tap.
    if (m_bRequestPending || !m_pNameField) return;
    const std::string& name = m_pNameField->getString();
    if (name.empty()) return;
    // Counts bytes, not characters: six Chinese characters of 3 bytes each make 18 and pass, a
    // seventh makes 21 and is refused.
    if (name.size() > kMaxNameBytes) {
        showTips("超过18个字符！");
        return;
    }
    role_base_req_s& role = *m_pRoleBase;
    // The request counts job and sex from 1 while the members count from 0: school 1 with sex 0 is
    // sent as job 2 and sex 1.
    role.job = static_cast<uint16_t>(m_nSchoolIndex + 1);
    role.sex = static_cast<uint16_t>(m_nSexSelected + 1);
    role.server_id = GlobalDataMgr::sharedGlobalDataMgr()->getServerInfo()->server_id;
    uint32_t uid = static_cast<uint32_t>(eng::Settings::shared().getInt("user_id", 0));
    // An id of 1 is never sent; qzCLogin::init replaces a stored 1 with a number made from the
    // clock.
    if (uid == 1) return;
    role.user_id = uid;
    utf8_copy(role.player_name, sizeof role.player_name, name.data(), name.size());
    eng::log("rolebase->player_name =====%s", role.player_name);
    eng::Settings::shared().setInt("has_first_enter_game", 2);
    ConnectionHandler::sharedConnectionHandler()->sendToServer(0x0014, 1, &role, kRoleBaseReqDesc,
            field_count(kRoleBaseReqDesc));
    // Set only once the request is out. The early returns above leave it false, so the player can
    // correct the name and try again.
    m_bRequestPending = true;
}

void qzCCreateRole::beforeEnterGame(const eng::NotificationPayload& payload) {
    // Other messages arriving under the same notification name must not end the wait, so the
    // pending flag is touched only after this test.
    if (payload.intValue() != 0xF014) return;
    // Cleared for refusals as well, so that after "name already used" another name can be sent.
    m_bRequestPending = false;
    switch (GlobalDataMgr::sharedGlobalDataMgr()->m_CreateRoleRes.result) {
        case 0:
            if (eng::Node* loading = WorldEntry::loadingScreen(eng::Director::instance().winSize(), kLoadingPriority, 2)) {
                loading->setPosition({0, 0});
                // At z 300 the loading screen lies above the tips, which use 128. The scene itself
                // changes later, in ReplaceMapScene.
                addChild(loading, kLoadingZ);
            }
            break;
        case 1: showTips("该玩家名称已经被使用！"); break;
        default: showTips("未知错误！"); break;
    }
}

void qzCCreateRole::ReplaceMapScene(const eng::NotificationPayload&) {
    if (eng::Scene* world = WorldEntry::worldScene()) eng::Director::instance().replaceScene(world);
    // Sends the record as enterGame left it, so nothing may alter m_pRoleBase between the accepted
    // answer and this point.
    ConnectionHandler::sharedConnectionHandler()->sendToServer(0x0011, 1, m_pRoleBase.get(), kRoleBaseReqDesc,
            field_count(kRoleBaseReqDesc));
}

// --- tips ---

void qzCCreateRole::showTips(std::string_view text) {
    // Logged first, so the text is recorded even when the background or the label cannot be made.
    eng::log("tip: %s", std::string(text).c_str());
    eng::NineSliceSprite* bg = eng::NineSliceSprite::create("ui/public/ui_bg_warningBg.png");
    eng::TextLabel* label = LoginWidgets::label(text, kTipFont, 20, kWhite);
    if (!bg || !label) return;
    eng::Size size = contentSize();
    bg->setPosition({size.width / 2, size.height / 2});
    float labelWidth = label->contentSize().width;
    // The background grows only for text wider than itself: a 300 wide label on a 200 wide
    // background makes it 330, while a 150 wide label leaves it at 200.
    if (labelWidth > bg->contentSize().width) bg->setPreferredSize({labelWidth + 30, bg->contentSize().height});
    eng::Size bs = bg->contentSize();
    label->setAnchorPoint({0.5f, 0.5f});
    label->setPosition({bs.width / 2, bs.height / 2});
    bg->addChild(label);
    addChild(bg, kTipZ);
    // The tip rises by 30 in the first second and fades over three. The spawn lasts as long as its
    // longer part, so closeTips runs after the fade and removes the background with its label.
    bg->runAction(eng::Sequence::create({
        eng::Spawn::create({eng::FadeOut::create(3), eng::MoveBy::create(1, {0, 30})}),
        eng::CallFuncN::create(this, &qzCCreateRole::closeTips),
    }));
}

void qzCCreateRole::closeTips(eng::Node* node) {
    // A tip that has already lost its parent is left alone.
    if (node && node->parent()) node->removeFromParent(true);
}

// --- operations nothing calls ---

void qzCCreateRole::initPropertyList() {
    eng::Node* list = eng::Node::create();
    list->setContentSize({255, 68});
    placed(this, list, {80, 0});
    // Emptied first, so after a repeated call randomProperty writes only to the newest labels.
    m_vPropertyValues.clear();
    for (int i = 0; i < 5; ++i) {
        eng::Node* cell = eng::Node::create();
        cell->setContentSize({85, 34});
        // Three cells to a row, upper row first: i = 0 lands at {0, 34} and i = 4 at {85, 0}.
        placed(list, cell, {85.0f * static_cast<float>(i % 3), 34.0f * static_cast<float>(1 - i / 3)});
        placed(cell, LoginWidgets::label(kPropertyNames[i], kPropertyFont, 15, kWhite), {20, 17});
        eng::TextLabel* value = LoginWidgets::label("", kPropertyFont, 15, kWhite);
        placed(cell, value, {65, 17});
        if (value) m_vPropertyValues.push_back(value);
    }
}

void qzCCreateRole::randomProperty() {
    // The remainder by 50 is added to 50, so a draw of 123 shows 73.
    for (eng::TextLabel* value : m_vPropertyValues) value->setString(std::to_string(50 + eng::Random::next() % 50));
}

// Steps back through the indexes 0 and 1 and wraps around: 0 goes to 1, and 1 goes to 0.
void qzCCreateRole::previousRole() { m_nRoleIndex = m_nRoleIndex == 0 ? 1 : m_nRoleIndex - 1; }

void qzCCreateRole::nextRole() { m_nRoleIndex = m_nRoleIndex >= 1 ? 0 : m_nRoleIndex + 1; }

void qzCCreateRole::changeRole(int school, int sex) {
    // Uses the same numbering as showFigure. An index with no node hides all of them.
    int shown = 2 * school + sex;
    for (size_t i = 0; i < m_vRoleNodes.size(); ++i)
        if (m_vRoleNodes[i]) m_vRoleNodes[i]->setVisible(static_cast<int>(i) == shown);
}
