#include "GameScene/Map/AutoFightSetLayer.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "Common/GlobalDataMgr.h"
#include "Common/MessageHandler.h"
#include "Common/ResourcePath.h"
#include "Common/SoundPlayer.h"
#include "Common/XMLParser.h"
#include "Common/csv.h"
#include "GameScene/Map/AutoFightSetSecondLayer.h"
#include "UIComponent/GxMenuEx.h"
#include "UIComponent/NumberKeyboard.h"
#include "UIComponent/PageView.h"
#include "UIComponent/TableCellView.h"
#include "engine/sprites/Sprite.h"
#include "engine/text/TextCut.h"
#include "engine/text/TextLabel.h"
#include "engine/ui/MenuItem.h"

namespace {

constexpr const char* kClickSound = SoundPlayer::kClickSound;
constexpr const char* kCloseSound = SoundPlayer::kCloseSound;

// Rows of the window, top to bottom, and the columns they share.
constexpr float kCaptionX = 40;
constexpr float kOptionTextX = 80;
constexpr float kBoxCentreX = 190;
constexpr float kAfterBoxX = 230;
constexpr float kPotionCentreX = 400;
constexpr float kTextBoxX = 200;
constexpr float kSecondColumnX = 250;
constexpr float kSliderY = 320;
constexpr float kHpRowY = 270;
constexpr float kMpRowY = 220;
constexpr float kTitleInset = 10;
constexpr eng::Vec2 kInnerBackgroundAt{13, 15};
constexpr eng::Vec2 kStartAt{600, 240};
constexpr eng::Vec2 kSubPanelButtonAt{480, 240};
constexpr float kTextInset = 5;
constexpr float kCountInsetX = 15;
constexpr float kCountInsetY = 3;

struct OptionPlace {
    float x;
    float y;
    const char* key;
};
constexpr OptionPlace kOptionPlaces[AutoFightSetLayer::kOptionCount] = {
    {kCaptionX, 170, "autofightword6"}, {kCaptionX, 125, "autofightword7"}, {kSecondColumnX, 125, "autofightword8"},
    {kCaptionX, 80, "autofightword9"},  {kCaptionX, 35, "autofightword10"},
};
// The VIP level notes behind options 4 and 5.
constexpr const char* kVipNotes[2] = {"VIP2", "VIP3"};

// Goods kinds (the goods table's ninth column) that restore HP and MP.
constexpr int kHpKinds[2] = {18, 1};
constexpr int kMpKinds[2] = {19, 2};
constexpr int kGoodsIconColumn = 2;
constexpr int kGoodsKindColumn = 8;
constexpr uint16_t kItemEntry = 1;

const char* text(std::string_view key) {
    return XMLParser::textOf(GlobalDataMgr::sharedGlobalDataMgr()->getStrXML(), key);
}

const char* goodsCell(uint32_t goodsId, int column) {
    return csv_data_id(GlobalDataMgr::sharedGlobalDataMgr()->getGoodTable(), std::to_string(goodsId).c_str(), column);
}

int goodsKind(uint32_t goodsId) {
    const char* cell = goodsCell(goodsId, kGoodsKindColumn);
    return cell ? static_cast<int>(std::strtol(cell, nullptr, 10)) : 0;
}

// "icon/" and the goods' picture, or "" when the table has none (or a name that leaves the folder).
std::string goodsIcon(uint32_t goodsId) {
    const char* cell = goodsCell(goodsId, kGoodsIconColumn);
    if (!cell || !ResourcePath::check(cell)) return {};
    return std::string("icon/") + cell;
}

bool restores(AutoFightSetLayer::Potion which, int kind) {
    const int* kinds = which == AutoFightSetLayer::kHpPotion ? kHpKinds : kMpKinds;
    return kind == kinds[0] || kind == kinds[1];
}

}  // namespace

AutoFightSetLayer* AutoFightSetLayer::create(eng::Size size, int priority) {
    return eng::initAndAutorelease(new AutoFightSetLayer, &AutoFightSetLayer::init, size, priority);
}

auto_fight_res_s* AutoFightSetLayer::record() { return GlobalDataMgr::sharedGlobalDataMgr()->getAutoFight(); }

bool AutoFightSetLayer::init(eng::Size size, int priority) {
    if (!initWithColor({0, 0, 0, 0}, size.width, size.height)) return false;
    m_nPriority = priority;
    m_size = contentSize();
    setTouchPriority(priority);
    setSwallowsTouches(true);
    setTouchEnabled(true);
    m_pMenu = GxMenuEx::create(priority - 1);
    if (!m_pMenu) return false;
    m_pMenu->setPosition(0, 0);
    addChild(m_pMenu, 2);
    auto_fight_res_s* r = record();
    if (r->options[kSliderField] == 0) r->options[kSliderField] = kSliderDefault;
    buildFrame();
    buildSlider();
    buildPercentRow(kHpPercent, kHpRowY);
    buildPercentRow(kMpPercent, kMpRowY);
    buildOptions();
    buildTextField();
    return true;
}

// --- building ---

eng::TextLabel* AutoFightSetLayer::addText(std::string_view shown, float size, eng::Vec2 at, eng::Node* parent) {
    eng::TextLabel* l = eng::TextLabel::create(shown, kFont, size);
    l->setAnchorPoint({0, 0.5f});
    l->setPosition(at);
    (parent ? parent : this)->addChild(l, 1);
    return l;
}

eng::TextLabel* AutoFightSetLayer::addKeyText(std::string_view key, eng::Vec2 at) {
    return addText(text(key), kFontSize, at);
}

eng::MenuItem* AutoFightSetLayer::addButton(const char* normal, const char* pressed, std::string_view key,
                                            eng::Vec2 at, eng::ObjectSel callback) {
    eng::MenuItemImage* item = eng::MenuItemImage::create(normal, pressed, {}, this, callback);
    if (!item) return nullptr;
    item->setPosition(at);
    eng::TextLabel* caption = eng::TextLabel::create(text(key), kFont, kFontSize);
    const eng::Size s = item->contentSize();
    caption->setAnchorPoint({0.5f, 0.5f});
    caption->setPosition(s.width / 2, s.height / 2);
    item->addChild(caption, 1);
    m_pMenu->addChild(item);
    return item;
}

eng::MenuItem* AutoFightSetLayer::createCloseButton(eng::Size window, eng::Ref* target, eng::ObjectSel callback) {
    eng::MenuItemImage* item = eng::MenuItemImage::create(kCloseButton, kCloseButtonPressed, {}, target, callback);
    if (!item) return nullptr;
    item->setAnchorPoint({1, 1});
    item->setPosition(window.width - kCloseInset, window.height - kCloseInset);
    return item;
}

void AutoFightSetLayer::playClickSound() { SoundPlayer::sharedSoundPlayer()->playEffect(kClickSound); }
void AutoFightSetLayer::playCloseSound() { SoundPlayer::sharedSoundPlayer()->playEffect(kCloseSound); }

void AutoFightSetLayer::buildFrame() {
    if (eng::Sprite* bg = eng::Sprite::create(kBackground)) {
        bg->setPosition(m_size.width / 2, m_size.height / 2);
        addChild(bg, 0);
        if (eng::Sprite* inner = eng::Sprite::create(kInnerBackground)) {
            inner->setAnchorPoint({0, 0});
            inner->setPosition(kInnerBackgroundAt);
            bg->addChild(inner);
        }
    }
    if (eng::Sprite* title = eng::Sprite::create(kTitle)) {
        title->setAnchorPoint({0.5f, 1});
        title->setPosition(m_size.width / 2, m_size.height - kTitleInset);
        addChild(title, 1);
    }
    m_pStart = addButton(kButton, kButtonPressed, "autofight", kStartAt, eng::sel(&AutoFightSetLayer::StartAutoFight));
    m_pSubPanelButton = addButton(kLittleButton, kLittleButtonPressed, "autofightset", kSubPanelButtonAt,
                                  eng::sel(&AutoFightSetLayer::AutoFightSet));
    m_pClose = createCloseButton(m_size, this, eng::sel(&AutoFightSetLayer::CloseLayer));
    if (m_pClose) m_pMenu->addChild(m_pClose);
}

void AutoFightSetLayer::buildSlider() {
    addKeyText("autofightword1", {kCaptionX, kSliderY});
    eng::Node* valueParent = this;
    eng::Vec2 valueAt{kBoxCentreX, kSliderY};
    if (eng::Sprite* box = eng::Sprite::create(kNumberBox)) {
        box->setPosition(valueAt);
        addChild(box, 1);
        valueParent = box;
        valueAt = {box->contentSize().width / 2, box->contentSize().height / 2};
    }
    m_pSliderValue = eng::TextLabel::create(std::to_string(record()->options[kSliderField]), kFont, kFontSize);
    m_pSliderValue->setAnchorPoint({0.5f, 0.5f});
    m_pSliderValue->setPosition(valueAt);
    m_pSliderValue->setColor(kTypedColor);
    valueParent->addChild(m_pSliderValue, 1);
    addKeyText("autofightword2", {kAfterBoxX, kSliderY});
    m_pSliderBar = eng::Sprite::create(kSliderBar);
    if (!m_pSliderBar) return;
    m_pSliderBar->setAnchorPoint({0, 0.5f});
    m_pSliderBar->setPosition(kSliderBarAt);
    addChild(m_pSliderBar, 1);
    m_pSliderKnob = eng::Sprite::create(kSliderKnob);
    if (!m_pSliderKnob) return;
    m_pSliderKnob->setAnchorPoint({0.5f, 0.5f});
    addChild(m_pSliderKnob, 2);
    placeKnob(record()->options[kSliderField]);
}

void AutoFightSetLayer::placeKnob(int value) {
    if (!m_pSliderBar || !m_pSliderKnob) return;
    const float width = m_pSliderBar->contentSize().width;
    // A value the server sent outside the range still leaves the knob on the bar.
    const float share = std::clamp(static_cast<float>(value - kSliderMin) / (kSliderMax - kSliderMin), 0.0f, 1.0f);
    m_pSliderKnob->setPosition(kSliderBarAt.x + share * width, kSliderKnobY);
}

eng::Rect AutoFightSetLayer::sliderRect() const {
    if (!m_pSliderBar) return {};
    return {kSliderBarAt.x, kSliderBarAt.y - kSliderReach, m_pSliderBar->contentSize().width, 2 * kSliderReach};
}

void AutoFightSetLayer::ChangeValue(float x) {
    if (!m_pSliderBar) return;
    const float width = m_pSliderBar->contentSize().width;
    if (width <= 0) return;
    x = std::clamp(x, kSliderBarAt.x, kSliderBarAt.x + width);
    const int value = kSliderMin + static_cast<int>((x - kSliderBarAt.x) / width * (kSliderMax - kSliderMin));
    record()->options[kSliderField] = static_cast<uint16_t>(value);
    if (m_pSliderKnob) m_pSliderKnob->setPosition(x, kSliderKnobY);
    m_pSliderValue->setString(std::to_string(value));
}

uint16_t& AutoFightSetLayer::percentField(Percent which) const {
    return record()->options[which == kHpPercent ? kHpPercentField : kMpPercentField];
}

uint32_t& AutoFightSetLayer::potionField(Potion which) const {
    return record()->values[which == kHpPotion ? kHpPotionValue : kMpPotionValue];
}

void AutoFightSetLayer::buildPercentRow(Percent which, float y) {
    addKeyText(which == kHpPercent ? "autofightword3" : "autofightword5", {kCaptionX, y});
    eng::TextLabel* value = addPercentBox(which, {kBoxCentreX, y});
    (which == kHpPercent ? m_pHpPercent : m_pMpPercent) = value;
    addText(std::string("%") + text("autofightword4"), kFontSize, {kAfterBoxX, y});
    addPotionButton(which == kHpPercent ? kHpPotion : kMpPotion, {kPotionCentreX, y});
}

eng::TextLabel* AutoFightSetLayer::addPercentBox(Percent which, eng::Vec2 at) {
    eng::TextLabel* value = eng::TextLabel::create(std::to_string(percentField(which)), kFont, kFontSize);
    value->setAnchorPoint({0.5f, 0.5f});
    value->setColor(kTypedColor);
    eng::MenuItemImage* box = eng::MenuItemImage::create(kNumberBox, {}, {}, this, eng::sel(&AutoFightSetLayer::InputNumber));
    if (!box) {
        value->setPosition(at);
        addChild(value, 1);
        return value;
    }
    box->setTag(which);
    box->setPosition(at);
    value->setPosition(box->contentSize().width / 2, box->contentSize().height / 2);
    box->addChild(value, 1);
    m_pMenu->addChild(box);
    (which == kHpPercent ? m_pHpBox : m_pMpBox) = box;
    return value;
}

void AutoFightSetLayer::addPotionButton(Potion which, eng::Vec2 at) {
    const char* picture = which == kHpPotion ? kHpPotionButton : kMpPotionButton;
    eng::MenuItemImage* button =
        eng::MenuItemImage::create(picture, picture, {}, this, eng::sel(&AutoFightSetLayer::ShowMedicinal));
    if (!button) return;
    button->setTag(which);
    button->setPosition(at);
    m_pMenu->addChild(button);
    (which == kHpPotion ? m_pHpPotion : m_pMpPotion) = button;
    SetIconBtn(which);
}

void AutoFightSetLayer::buildOptions() {
    for (int k = 1; k <= kOptionCount; ++k) {
        const OptionPlace& place = kOptionPlaces[k - 1];
        addKeyText(place.key, {place.x + kOptionTextX - kCaptionX, place.y});
        eng::MenuItem* box = createOption(k, this, eng::sel(&AutoFightSetLayer::ChooseThisFunc));
        box->setAnchorPoint({0, 0.5f});
        box->setPosition(place.x, place.y);
        m_pMenu->addChild(box);
        ShowPicWithStruct(box, record()->options[kFirstOptionField + k - 1]);
        m_pOptions[k - 1] = box;
    }
    for (int i = 0; i < 2; ++i) {
        std::string note = std::string(kVipNotes[i]) + text("autofightword15");
        addText(note, kNoteFontSize, {kSecondColumnX, kOptionPlaces[3 + i].y});
    }
}

void AutoFightSetLayer::buildTextField() {
    m_pTextBox = eng::Sprite::create(kTextBox);
    if (!m_pTextBox) return;
    m_pTextBox->setAnchorPoint({0, 0.5f});
    m_pTextBox->setPosition(kTextBoxX, kOptionPlaces[0].y);
    addChild(m_pTextBox, 1);
    const auto_fight_res_s* r = record();
    m_pTextField = eng::TextField::create("", kFont, kFontSize);
    m_pTextField->setAnchorPoint({0, 0.5f});
    m_pTextField->setPosition(kTextInset, m_pTextBox->contentSize().height / 2);
    m_pTextField->setColor(kTypedColor);
    m_pTextField->setString(eng::utf8PrefixBytes({r->text, strnlen(r->text, sizeof r->text)}, sizeof r->text - 1));
    m_pTextField->setDelegate(this);
    m_pTextBox->addChild(m_pTextField);
}

// --- options ---

eng::MenuItem* AutoFightSetLayer::createOption(int k, eng::Ref* target, eng::ObjectSel callback) {
    eng::MenuItem* box = eng::MenuItem::create(target, callback);
    box->setContentSize(kOptionSize);
    box->setTag(k);
    return box;
}

int AutoFightSetLayer::optionNumber(const eng::Node* option) {
    const int tag = option->tag();
    return tag > kOptionOnOffset ? tag - kOptionOnOffset : tag;
}

void AutoFightSetLayer::ShowPicWithStruct(eng::Node* option, uint16_t field) {
    // One tick at most, so that unticking always clears what is shown.
    if (field != 1 || option->getChildByTag(kTickTag)) return;
    eng::Sprite* tick = eng::Sprite::create(kTick);
    if (!tick) return;
    const eng::Size s = option->contentSize();
    tick->setPosition(s.width / 2, s.height / 2);
    option->addChild(tick, 1, kTickTag);
}

void AutoFightSetLayer::ChooseOption(eng::Node* option, uint16_t& field) {
    const int k = optionNumber(option);
    if (option->tag() == k) {
        field = 1;
        ShowPicWithStruct(option, field);
        option->setTag(k + kOptionOnOffset);
        return;
    }
    option->removeChildByTag(kTickTag);
    option->setTag(k);
    field = 0;
}

void AutoFightSetLayer::ChooseOptionOf(eng::Ref* sender, int firstField, int count) {
    auto* option = dynamic_cast<eng::Node*>(sender);
    if (!option) return;
    const int k = optionNumber(option);
    if (k < 1 || k > count) return;
    playClickSound();
    ChooseOption(option, record()->options[firstField + k - 1]);
}

void AutoFightSetLayer::ChooseThisFunc(eng::Ref* sender) { ChooseOptionOf(sender, kFirstOptionField, kOptionCount); }

// --- percentages ---

void AutoFightSetLayer::addCentred(eng::Node* popup, int z) {
    popup->setIgnoreAnchorForPosition(false);
    popup->setAnchorPoint({0.5f, 0.5f});
    popup->setPosition(m_size.width / 2, m_size.height / 2);
    addChild(popup, z);
}

void AutoFightSetLayer::InputNumber(eng::Ref* sender) {
    auto* box = dynamic_cast<eng::Node*>(sender);
    if (!box || keypad()) return;
    playClickSound();
    m_nInputFor = box->tag() == kMpPercent ? kMpPercent : kHpPercent;
    NumberKeyboard* keypad = NumberKeyboard::create(m_nPriority - 1);
    if (!keypad) return;
    keypad->setMaxLength(kPercentDigits);
    keypad->setConfirmButtonListener(this, &AutoFightSetLayer::GetInputnumber);
    addCentred(keypad, kKeypadZ);
    m_keypad = keypad;
}

void AutoFightSetLayer::GetInputnumber(eng::Ref* number) {
    const auto which = static_cast<Percent>(m_nInputFor);
    const int typed = static_cast<int>(reinterpret_cast<intptr_t>(number));
    percentField(which) = static_cast<uint16_t>(typed);
    if (eng::TextLabel* shown = percentLabel(which)) shown->setString(std::to_string(percentField(which)));
    if (NumberKeyboard* shown = keypad()) shown->removeFromParent(true);
}

// --- potions ---

void AutoFightSetLayer::SetIconBtn(Potion which) {
    eng::MenuItemSprite* button = potionButton(which);
    const uint32_t goodsId = potionField(which);
    if (!button || goodsId == 0) return;
    const std::string icon = goodsIcon(goodsId);
    if (icon.empty()) return;
    eng::Sprite* normal = eng::Sprite::create(icon);
    eng::Sprite* selected = eng::Sprite::create(icon);
    if (!normal || !selected) return;
    button->setNormalImage(normal);
    button->setSelectedImage(selected);
}

void AutoFightSetLayer::ShowMedicinal(eng::Ref* sender) {
    auto* button = dynamic_cast<eng::Node*>(sender);
    if (!button) return;
    playClickSound();
    CloseMedicinalBg();
    m_nChooserFor = button->tag() == kMpPotion ? kMpPotion : kHpPotion;
    eng::Sprite* picture = eng::Sprite::create(kChooser);
    if (!picture) return;
    eng::MenuItemSprite* bg = eng::MenuItemSprite::create(picture, nullptr);
    bg->setAnchorPoint({0, 0});
    bg->setPosition(kChooserAt);
    GxMenuEx* chooser = GxMenuEx::create(m_nPriority - 1, bg, nullptr);
    chooser->setPosition(0, 0);
    addChild(chooser, kKeypadZ);
    m_chooser = chooser;
    ChoosePropFromCSV(bg);
}

void AutoFightSetLayer::ChoosePropFromCSV(eng::Node* parent) {
    const Potion which = static_cast<Potion>(m_nChooserFor);
    std::vector<const bag_goods_s*> potions;
    for (const auto& entry : *GlobalDataMgr::sharedGlobalDataMgr()->getBagGoodsVec())
        if (entry && entry->type == kItemEntry && restores(which, goodsKind(entry->goods_id)))
            potions.push_back(entry.get());
    const int count = static_cast<int>(potions.size());
    const int pages = std::max(1, (count + kChooserCellsPerPage - 1) / kChooserCellsPerPage);
    PageView* pager = PageView::create(kChooserPage, m_nPriority - 2, pages, kChooserCellsPerPage, kChooserColumns);
    if (!pager) return;
    const eng::Size room = parent->contentSize();
    const eng::Size shown = pager->contentSize();
    pager->setPosition((room.width - shown.width) / 2, (room.height - shown.height) / 2);
    parent->addChild(pager, 1);
    for (const bag_goods_s* entry : potions) {
        const std::string icon = goodsIcon(entry->goods_id);
        TableCellView* cell =
            TableCellView::create(nullptr, icon.empty() ? nullptr : icon.c_str(), nullptr, kChooserCell, AlignCenter);
        if (!cell) continue;
        cell->setUserInt(entry->goods_id);
        cell->setHandler(this, &AutoFightSetLayer::ShowTips);
        eng::TextLabel* number = eng::TextLabel::create(std::to_string(entry->count), kCountFont, kFontSize);
        number->setAnchorPoint({1, 0});
        number->setPosition(kChooserCell.width - kCountInsetX, kCountInsetY);
        cell->addChild(number, 2);
        pager->addCellItem(cell);
    }
}

void AutoFightSetLayer::ShowTips(eng::Ref* sender) {
    auto* cell = dynamic_cast<eng::Node*>(sender);
    if (!cell) return;
    const auto which = static_cast<Potion>(m_nChooserFor);
    potionField(which) = static_cast<uint32_t>(cell->userInt());
    SetIconBtn(which);
}

eng::Rect AutoFightSetLayer::chooserRect() const {
    const GxMenuEx* shown = chooser();
    if (!shown || shown->children().empty()) return {};
    return shown->children().front()->boundingBox();
}

void AutoFightSetLayer::CloseMedicinalBg() {
    if (GxMenuEx* shown = chooser()) shown->removeFromParent(true);
    m_chooser.reset();
}

// --- touches and text ---

bool AutoFightSetLayer::touchBegan(eng::Touch* touch) {
    const eng::Vec2 p = convertTouchToNodeSpace(touch->location());
    if (chooser() && !chooserRect().containsPoint(p)) CloseMedicinalBg();
    if (sliderRect().containsPoint(p)) ChangeValue(p.x);
    return true;
}

void AutoFightSetLayer::touchMoved(eng::Touch* touch) {
    const eng::Vec2 p = convertTouchToNodeSpace(touch->location());
    if (sliderRect().containsPoint(p)) ChangeValue(p.x);
}

void AutoFightSetLayer::touchEnded(eng::Touch* touch) {
    if (m_pTextField && eng::containsWorldPoint(*m_pTextBox, touch->location())) m_pTextField->attachWithIME();
}

bool AutoFightSetLayer::onTextFieldInsertText(eng::TextField* sender, const char* typed, int len) {
    if (!sender || !typed || len <= 0) return true;
    const std::string_view piece(typed, static_cast<std::size_t>(len));
    if (piece == "\n") return false;
    const std::size_t have = sender->charCount();
    if (have >= static_cast<std::size_t>(kTextMaxChars)) return true;
    const std::string_view fits = eng::utf8PrefixChars(piece, kTextMaxChars - have);
    if (fits.size() == piece.size()) return false;
    sender->setString(sender->getString() + std::string(fits));
    return true;
}

// --- buttons ---

void AutoFightSetLayer::AutoFightSet(eng::Ref*) {
    if (subPanel()) return;
    playClickSound();
    AutoFightSetSecondLayer* panel = AutoFightSetSecondLayer::create(kSubPanelSize, m_nPriority - 1);
    if (!panel) return;
    addCentred(panel, kSubPanelZ);
    m_subPanel = panel;
}

void AutoFightSetLayer::StartAutoFight(eng::Ref* sender) {
    eng::RefPtr<AutoFightSetLayer> keep(this);
    playClickSound();
    MessageHandler::sharedMessageHandler()->handle(kStartNotification, static_cast<void*>(nullptr));
    CloseLayer(sender);
}

void AutoFightSetLayer::CloseLayer(eng::Ref*) {
    eng::RefPtr<AutoFightSetLayer> keep(this);
    if (m_pTextField && !m_pTextField->getString().empty()) {
        auto_fight_res_s* r = record();
        const std::string_view kept = eng::utf8PrefixBytes(m_pTextField->getString(), sizeof r->text - 1);
        std::memset(r->text, 0, sizeof r->text);
        std::memcpy(r->text, kept.data(), kept.size());
    }
    playCloseSound();
    removeFromParent(true);
}
