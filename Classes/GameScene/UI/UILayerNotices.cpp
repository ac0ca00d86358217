// The HUD's texts from the server: the rolling notice bar (server notices, queued broadcasts and the
// world-boss announcements), the chat line with the last system lines, and the floating messages of
// gains and costs. All three read the same markup: pieces cut at '#', a leading digit colouring one.

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "Common/GlobalDataMgr.h"
#include "Common/csv.h"
#include "Common/records/bag.h"
#include "Common/records/notice.h"
#include "GameScene/UI/UILayer.h"
#include "UIComponent/GxMenuEx.h"
#include "UIComponent/PopupText.h"
#include "engine/actions/CompositeActions.h"
#include "engine/actions/InstantActions.h"
#include "engine/actions/IntervalActions.h"
#include "engine/base/Log.h"
#include "engine/base/Random.h"
#include "engine/render/ClippingNode.h"
#include "engine/render/DrawNode.h"
#include "engine/text/Utf8.h"
#include "engine/time/Clock.h"

namespace {

constexpr const char* kFont = "DFYuanW7-GB2312.ttf";
constexpr const char* kRollingBg = "ui/NoticeSys/rolling_notice_bg.png";
constexpr const char* kChatBg = "scene/chatsys/s_chatsys_chatBg.png";
constexpr const char* kChatButton = "scene/chatsys/s_chatsys_chatBtn_n.png";
constexpr const char* kCharMap = "font/tuffy_bold_italic-charmap.png";
constexpr const char* kWarningBg = "ui/public/ui_bg_warningBg.png";
constexpr float kNoticeSize = 25;
constexpr float kChatSize = 15;
constexpr float kDefaultPieceSize = 20;
constexpr float kScrollStep = 3;
// Three units every 0.016 seconds are about 187 units a second.
constexpr float kScrollInterval = 0.016f;
// upDateRollingNoticeContent raises its counter each second and waits while it is at most 59, so a
// server notice comes on the sixtieth tick after the last one, if the bar is free.
constexpr int kServerNoticeCycle = 59;
// Used under two different parents: for the chat line's holder and for the single label of a
// message without markup, which showAttributeFloatingMsg looks up by it.
constexpr int kHolderTag = 10;
constexpr int kLinkLabelTag = 10;
constexpr int kLinkDataTag = 999;
constexpr float kLineWrapX = 280;
constexpr float kLineStep = 17;
constexpr float kSysLineRise = 20;
constexpr float kFloatRise = 40;
constexpr int kFloatBoxZ = 51;
constexpr int kFloatContainerZ = 53;
constexpr eng::Color3B kNameColour{0, 246, 255};
constexpr eng::Color3B kLinkColour{51, 230, 237};

// The colour of a markup digit 1 to 5.
bool markupColour(char digit, eng::Color3B* colour) {
    // Indexed by digit minus '1', so '2' is green and '5' orange. For any other character the
    // function returns false and leaves the caller's colour as it was.
    static constexpr eng::Color3B kColours[] = {
        {255, 255, 255}, {0, 255, 0}, {0, 0, 255}, {166, 0, 255}, {255, 127, 0}};
    if (digit < '1' || digit > '5') return false;
    *colour = kColours[digit - '1'];
    return true;
}

// Empty pieces are dropped, so callers may read piece[0] without a test: "Got #3Sword# *2" gives
// "Got ", "3Sword" and " *2", and "a##b" gives just "a" and "b".
std::vector<std::string> pieces(const std::string& text) {
    std::vector<std::string> out;
    size_t start = 0;
    for (;;) {
        const size_t hash = text.find('#', start);
        std::string piece = text.substr(start, hash == std::string::npos ? std::string::npos : hash - start);
        if (!piece.empty()) out.push_back(std::move(piece));
        if (hash == std::string::npos) return out;
        start = hash + 1;
    }
}

bool isUtf8(std::string_view text) {
    for (size_t pos = 0; pos < text.size();) {
        const eng::Utf8Char c = eng::decodeUtf8(text, pos);
        // A replacement character of length 1 marks a byte that could not be decoded. A real
        // U+FFFD in the text takes three bytes and passes.
        if (c.codePoint == 0xFFFD && c.length == 1) return false;
        pos += c.length;
    }
    return true;
}


// A whole decimal number within u32; false for anything else.
bool parseId(std::string_view digits, uint32_t* out) {
    // Ten digits are enough for the largest u32 and cannot overflow the 64-bit sum: 4294967295 is
    // accepted and 4294967296 refused. On failure the output keeps its old value.
    if (digits.empty() || digits.size() > 10) return false;
    uint64_t v = 0;
    for (char c : digits) {
        if (c < '0' || c > '9') return false;
        v = v * 10 + static_cast<uint64_t>(c - '0');
    }
    if (v > UINT32_MAX) return false;
    *out = static_cast<uint32_t>(v);
    return true;
}

eng::TextLabel* noticeLabel(const std::string& text, eng::Color3B colour, float x, float y) {
    eng::TextLabel* l = eng::TextLabel::create(text, kFont, kNoticeSize);
    if (!l) return nullptr;
    l->setColor(colour);
    // Anchored at the left edge, so callers can place the next label by adding this one's width to
    // x.
    l->setAnchorPoint({0, 0.5f});
    l->setPosition(x, y);
    return l;
}

float widthOf(const eng::Node* n) { return n ? n->contentSize().width : 0; }

// The text without its first character.
std::string withoutFirst(const std::string& text) {
    if (text.empty()) return text;
    // Cuts a whole UTF-8 character, not a byte; a Chinese one usually takes three.
    return text.substr(eng::decodeUtf8(text, 0).length);
}

GlobalDataMgr* store() { return GlobalDataMgr::sharedGlobalDataMgr(); }

}  // namespace

// The record field may hold UTF-8 or GB2312. Bytes that decode cleanly as UTF-8, plain ASCII
// included, are taken as such, and the rest goes through the GB2312 conversion.
std::string UILayer::wireText(const char* area, size_t size) {
    const std::string_view bytes = PopupText::field(area, size);
    return isUtf8(bytes) ? PopupText::shown(bytes) : PopupText::shown(Gb2312Text{bytes});
}

// --- the rolling notice bar ---

void UILayer::createRollingNoticeBg() {
    eng::Sprite* bg = eng::Sprite::create(kRollingBg);
    if (!bg) return;
    bg->setAnchorPoint({0.5f, 0.5f});
    bg->setPosition(m_hudSize.width / 2, m_hudSize.height - 85);
    bg->setScale(0.7f);
    addChild(bg, kRollingBarZ, kRollingBarTag);
    m_rollingBg = bg;
    const eng::Size size = bg->contentSize();

    eng::DrawNode* stencil = eng::DrawNode::create();
    // The stencil covers exactly the bar's own rectangle, so text is visible only while it passes
    // over the bar.
    stencil->drawPolygon({{0, 0}, {size.width, 0}, {size.width, size.height}, {0, size.height}}, {1, 1, 1, 1}, 2,
                         {1, 1, 1, 1});
    eng::ClippingNode* clip = eng::ClippingNode::create(stencil);
    eng::log("getAlphaThreshold=%f", clip->alphaThreshold());
    clip->setContentSize(size);
    clip->setIgnoreAnchorForPosition(false);
    clip->setAnchorPoint({0.5f, 0.5f});
    clip->setPosition(size.width / 2, size.height / 2);
    bg->addChild(clip);
    m_rollingClip = clip;

    // The box is fully transparent and serves as the moving carrier: labels are added to it and
    // RollingText shifts the box, while the clip around it stands still.
    eng::ColorLayer* box = eng::ColorLayer::create({255, 0, 0, 0}, size.width, size.height);
    if (!box) return;
    box->setIgnoreAnchorForPosition(false);
    box->setAnchorPoint({0, 0.5f});
    clip->addChild(box);
    m_rollingBox = box;
    // The clip and box handles must be set by now, because this call and ShowRollingNotice work
    // through them.
    resetRollingBox();
    // Remembers whether notices were there from the start, so that the update can tell a later
    // first fill from a list it already knew.
    m_noticesHeld = !store()->getRollingNoticeVec()->empty();
    ShowRollingNotice();
    // The update runs while the bar exists, so broadcasts show without any server notice.
    schedule(&UILayer::upDateRollingNoticeContent, 1.0f);
}

// Puts the box's left edge on the clip's right edge, so the text starts just out of sight. It has
// to be called before each new text; otherwise that text would begin where the last one left the
// bar.
void UILayer::resetRollingBox() {
    eng::Node* clip = m_rollingClip.get();
    if (eng::Node* box = m_rollingBox.get(); box && clip)
        box->setPosition(clip->contentSize().width, clip->contentSize().height / 2);
}

void UILayer::showRollingBar(bool shown) {
    if (eng::Node* bg = m_rollingBg.get()) bg->setVisible(shown);
}

bool UILayer::rollingNoticeShown() const {
    eng::Node* box = m_rollingBox.get();
    // Labels in the box mean that a notice is under way, since the update empties the box once the
    // text has run out.
    return box && !box->children().empty();
}

void UILayer::ShowRollingNotice() {
    OwnedList<rolling_notice_t>* notices = store()->getRollingNoticeVec();
    eng::Node* box = m_rollingBox.get();
    if (!box || notices->empty()) {
        // Nothing to show: the cycle starts again and the bar stays hidden meanwhile.
        m_noticeSeconds = 0;
        showRollingBar(false);
        return;
    }
    eng::Random::seed(static_cast<uint32_t>(eng::Clock::nowMillis()));
    const int n = static_cast<int>(notices->size());
    // The remainder already lies between 0 and n - 1; the list is known to be non-empty here, so
    // there is no division by zero.
    const int r = std::min(eng::Random::next() % n, n - 1);
    eng::log("rand_num = %d", r);
    const rolling_notice_t* notice = (*notices)[static_cast<size_t>(r)].get();
    if (!notice) return;
    eng::TextLabel* l =
        noticeLabel(wireText(notice->text, sizeof notice->text), {255, 255, 255}, 0, box->contentSize().height / 2);
    if (!l) return;
    box->addChild(l);
    // The update compares the box's position with this width to find the end of the scroll.
    m_noticeWidth = widthOf(l);
    schedule(&UILayer::RollingText, kScrollInterval);
}

void UILayer::ShowPlayerNotice(const message_chat& message) {
    eng::log("ShowPlayerNotice");
    eng::Node* box = m_rollingBox.get();
    if (!box) return;
    const float y = box->contentSize().height / 2;
    eng::TextLabel* prefix = noticeLabel("恭喜", {255, 255, 255}, 0, y);
    if (!prefix) return;
    box->addChild(prefix);
    const std::string content = wireText(message.text, sizeof message.text);
    eng::log("noticeContent = %s", content.c_str());
    m_noticeWidth = 0;
    // Each label begins one unit after the one before it, the first piece right after the prefix.
    float x = prefix->position().x + widthOf(prefix) + 1;
    for (const std::string& piece : pieces(content)) {
        eng::log("tempStr=%s", piece.c_str());
        eng::Color3B colour{255, 255, 255};
        std::string shown = piece;
        // A leading digit 1 to 5 is taken off and colours the piece, so "2Name" appears as a green
        // "Name"; without one the piece stays white.
        if (markupColour(piece[0], &colour)) {
            shown = piece.substr(1);
            eng::log("pStr=%s", shown.c_str());
        }
        eng::TextLabel* l = noticeLabel(shown, colour, x, y);
        if (!l) continue;
        box->addChild(l);
        x += widthOf(l) + 1;
        m_noticeWidth += widthOf(l);
    }
    schedule(&UILayer::RollingText, kScrollInterval);
}

void UILayer::ShowWorldBOSSNotice(int index) {
    static constexpr const char* kBosses[] = {"陆三杀", "啸狼王", "枭"};
    static constexpr const char* kHours[] = {"12", "16", "20"};
    eng::Node* box = m_rollingBox.get();
    // The index counts from 1, while the arrays and m_bossShown count from 0.
    if (index < 1 || index > 3 || !box) return;
    // Marked before the text is built, so the update does not pick the same boss again on its next
    // ticks.
    m_bossShown[index - 1] = true;
    const struct {
        const char* text;
        eng::Color3B colour;
    } parts[] = {
        {"世界BOSS", {255, 255, 255}},
        {kBosses[index - 1], {255, 255, 0}},
        {"将在", {255, 255, 255}},
        {kHours[index - 1], {255, 0, 0}},
        {"点出现，各位大侠准备进行挑战吧！", {255, 255, 255}},
    };
    const float y = box->contentSize().height / 2;
    float x = 0;
    m_noticeWidth = 0;
    for (const auto& part : parts) {
        eng::TextLabel* l = noticeLabel(part.text, part.colour, x, y);
        if (!l) continue;
        box->addChild(l);
        x += widthOf(l) + 1;
        m_noticeWidth += widthOf(l);
    }
    schedule(&UILayer::RollingText, kScrollInterval);
}

// Only moves the box and has no end of its own; upDateRollingNoticeContent unschedules it once the
// text is past the left edge.
void UILayer::RollingText(float) {
    if (eng::Node* box = m_rollingBox.get()) box->setPosition(box->position().x - kScrollStep, box->position().y);
}

void UILayer::upDateRollingNoticeContent(float) {
    // Counts on while a text scrolls or broadcasts are waiting, so a server notice that falls due
    // meanwhile follows as soon as the bar and the queue are free.
    ++m_noticeSeconds;
    eng::Node* box = m_rollingBox.get();
    if (!box) return;
    // With a width of 400 the text counts as finished once the box is at -401 or further left.
    // This is checked once a second, so the box may have moved on a good way by then.
    if (rollingNoticeShown() && box->position().x > -m_noticeWidth - 1) return;
    unschedule(&UILayer::RollingText);
    // Emptied before anything new is chosen: the labels of the next text would otherwise join the
    // old ones. From here the order of preference is boss announcement, queued broadcast, server
    // notice.
    box->removeAllChildren();

    const eng::LocalTime now = eng::Clock::localNow();
    eng::log("hour=%.2d,min=%.2d,second=%.2d", now.hour, now.minute, now.second);
    static constexpr int kBossHours[] = {11, 16, 19};
    for (int i = 0; i < 3; ++i) {
        // The whole minute matches, so a text still scrolling when it begins merely delays the
        // announcement. Minute 55 serves when minute 50 was missed, as the flag rules out a second
        // showing.
        if (now.hour != kBossHours[i] || m_bossShown[i] || (now.minute != 50 && now.minute != 55)) continue;
        resetRollingBox();
        showRollingBar(true);
        ShowWorldBOSSNotice(i + 1);
        return;
    }
    if (m_playerNotices.empty()) {
        // The notices usually come after the HUD is built: the first fill starts one at once.
        const bool filled = !store()->getRollingNoticeVec()->empty();
        const bool arrived = filled && !m_noticesHeld;
        m_noticesHeld = filled;
        // Hidden until the cycle is over, unless the list has just received its first notices.
        if (m_noticeSeconds <= kServerNoticeCycle && !arrived) {
            showRollingBar(false);
            return;
        }
        showRollingBar(true);
        m_noticeSeconds = 0;
        // Reset first, since ShowRollingNotice adds the label and starts the scroll but does not
        // place the box.
        resetRollingBox();
        ShowRollingNotice();
        return;
    }
    showRollingBar(true);
    resetRollingBox();
    // A copy, because pop_front destroys the queued record before ShowPlayerNotice reads it.
    const message_chat next = m_playerNotices.front();
    m_playerNotices.pop_front();
    ShowPlayerNotice(next);
}

// --- the chat line ---

void UILayer::initChatImfoDisplayFrame() {
    eng::Layer* chat = m_chat.get();
    if (!chat) return;
    if (eng::Sprite* bg = eng::Sprite::create(kChatBg)) {
        bg->setIgnoreAnchorForPosition(false);
        bg->setAnchorPoint({0, 0});
        bg->setPosition(20, 21);
        // The size is read before the background is narrowed; its height still places the tick
        // label at the top edge.
        const eng::Size s = bg->contentSize();
        bg->setContentSize({s.width - 70, s.height});
        bg->setScaleX(0.7f);
        chat->addChild(bg);
        m_chatBg = bg;
        if (eng::CharMapLabel* tick = eng::CharMapLabel::create("0.00", kCharMap, 48, 64, ' ')) {
            tick->setColor({0, 0, 255});
            tick->setScale(0.3f);
            tick->setAnchorPoint({0, 0});
            tick->setPosition(0, s.height);
            bg->addChild(tick);
            m_tickLabel = tick;
        }
    }
    eng::Sprite* normal = eng::Sprite::create(kChatButton);
    eng::Sprite* selected = eng::Sprite::create(kChatButton);
    if (!normal || !selected) return;
    // Pressed, the button shows the same image at 0.7 of its size, centred on the normal one.
    selected->setScale(0.7f);
    selected->setAnchorPoint({0.5f, 0.5f});
    selected->setPosition(normal->contentSize().width / 2, normal->contentSize().height / 2);
    eng::MenuItemSprite* item =
        eng::MenuItemSprite::create(normal, selected, nullptr, this, eng::sel(&UILayer::chatButtonTapped));
    if (!item) return;
    item->setAnchorPoint({0.5f, 0.5f});
    item->setScale(0.7f);
    item->setPosition(220, 44);
    GxMenuEx* menu = GxMenuEx::create(-100 - m_priority, item);
    menu->setAnchorPoint({0, 0});
    menu->setPosition(0, 0);
    chat->addChild(menu, 2);
}

// Wraps the sender in a payload, so that a tap goes through the same displayChatSys as other
// callers use.
void UILayer::chatButtonTapped(eng::Ref* sender) { displayChatSys(Payload::ofObject(sender)); }

void UILayer::updateTickPacket(const Payload& p) {
    auto* tick = dynamic_cast<eng::CharMapLabel*>(m_tickLabel.get());
    if (!tick) return;
    // The label is hidden on each update, while its text goes on following the reported value; a
    // negative one is written as "0ms".
    tick->setVisible(false);
    char text[24];
    std::snprintf(text, sizeof text, "%dms", std::max(0, static_cast<int>(p.intValue())));
    tick->setString(text);
}

// Sorts by channel: 0 is queued for the rolling bar, 1 becomes a system line above the chat, and
// the rest goes to the chat line.
void UILayer::msgFilter(const Payload& p) {
    const auto* message = static_cast<const message_chat*>(p.pointer());
    if (!message) return;
    if (message->channel == 0) {
        // The poster's record lives only while the post runs: the queue keeps a copy.
        message_chat copy = *message;
        // Ends the text inside its array whatever was received, because the log call below reads
        // it up to the terminator.
        copy.text[sizeof copy.text - 1] = '\0';
        eng::log("message = %s", copy.text);
        // Keeps the queue within its limit by giving up the oldest entry, so a burst of broadcasts
        // cannot grow it without end.
        if (m_playerNotices.size() >= kMaxQueuedNotices) {
            eng::log("rolling notice queue full: the oldest broadcast dropped");
            m_playerNotices.pop_front();
        }
        m_playerNotices.push_back(copy);
        return;
    }
    handlerSysMessage(*message, message->channel == 1 ? 1 : -1);
}

void UILayer::handlerSysMessage(const message_chat& message, int mode) {
    if (mode != 1) {
        initChatMsg(message);
        return;
    }
    eng::Node* bg = m_chatBg.get();
    if (!bg) return;
    // The older lines start to rise before the new one takes its place at the bottom; the new line
    // is not in the list yet, so it is not moved.
    repositionArr(m_sysLines, kSysLineRise);
    eng::Sprite* container = initSysMsgContainer(wireText(message.text, sizeof message.text));
    if (!container) return;
    container->setAnchorPoint({0, 0});
    container->setPosition(0, bg->contentSize().height);
    m_sysLines.emplace_back(container);
    bg->addChild(container);
    runMsgFadeOutAct(container);
    // Lines already gone are dropped first, so that only those still on screen count towards the
    // limit.
    std::erase_if(m_sysLines, [](const eng::WeakHandle<eng::Node>& w) { return !w || !w->parent(); });
    while (m_sysLines.size() > kMaxSystemLines) {
        // The list is in order of arrival, so the front is the oldest line. It leaves the screen
        // first and then the list.
        if (eng::Node* oldest = m_sysLines.front().get()) oldest->removeFromParent();
        m_sysLines.erase(m_sysLines.begin());
    }
}

// Moves each node that still exists by dy over 0.3 seconds. The handles do not keep nodes alive,
// so dead ones are skipped here; removing them from the list is left to the callers.
void UILayer::repositionArr(std::vector<eng::WeakHandle<eng::Node>>& list, float dy) {
    for (const auto& w : list)
        if (eng::Node* n = w.get())
            n->runAction(eng::MoveTo::create(0.3f, {n->position().x, n->position().y + dy}));
}

// There is no fading: the line stands for two seconds and is then removed by the callback.
void UILayer::runMsgFadeOutAct(eng::Node* container) {
    container->runAction(eng::Sequence::create({
        eng::DelayTime::create(2.0f),
        eng::CallFuncN::create(this, &UILayer::removeSysMsgContainer),
    }));
}

void UILayer::removeSysMsgContainer(eng::Node* box) {
    if (!box) return;
    // The handle goes before the node, while the pointer can still be compared; handles of nodes
    // already gone are swept out as well.
    std::erase_if(m_sysLines, [box](const eng::WeakHandle<eng::Node>& w) { return !w || w.get() == box; });
    box->removeFromParent();
}

const char* UILayer::channelImage(int channel) {
    switch (channel) {
        case 0: case 1: case 2: case 6: return "scene/chatsys/s_chatsys_world.png";
        case 3: return "scene/chatsys/s_chatsys_gang.png";
        case 4: return "scene/chatsys/s_chatsys_private.png";
        case 5: return "scene/chatsys/s_chatsys_team.png";
        // An empty string and not null, because initChatMsg dereferences the result to see whether
        // there is a badge.
        default: return "";
    }
}

void UILayer::initChatMsg(const message_chat& message) {
    // Only the channel currently chosen is shown; messages of others are dropped here and not kept
    // for later.
    if (static_cast<int>(message.channel) != m_chatChannel) return;
    const std::string text = wireText(message.text, sizeof message.text);
    eng::log("message %s ", text.c_str());
    eng::Node* bg = m_chatBg.get();
    if (text.empty() || !bg) return;
    eng::Node* holder = m_chatHolder.get();
    // The holder is made again when it is gone or hangs under an older background, so the text
    // always lands on the current one.
    if (!holder || holder->parent() != bg) {
        holder = eng::Sprite::create();
        holder->setAnchorPoint({0, 1});
        holder->setPosition(0, bg->contentSize().height - 16);
        bg->addChild(holder, 10, kHolderTag);
        m_chatHolder = holder;
    }
    // The chat line shows one message at a time: badge, name in brackets, then the words.
    holder->removeAllChildren();

    float x = 3;
    const char* badge = channelImage(static_cast<int>(message.channel));
    if (*badge) {
        if (eng::MenuItemImage* item = eng::MenuItemImage::create(badge, badge)) {
            item->setAnchorPoint({0, 0});
            item->setPosition(0, 0);
            holder->addChild(item);
            x += widthOf(item);
        }
    }
    // The first colon parts name and words, so "Li:at 5:30" gives "Li" and "at 5:30". Without a
    // colon the whole text is the name and nothing follows it.
    const size_t colon = text.find(':');
    const std::string name = text.substr(0, colon);
    const std::string said = colon == std::string::npos ? std::string() : text.substr(colon + 1);
    // Two running positions: "at" places the bracketed name and begins 5 units further left, "t"
    // marks where the words begin. The difference stays as a gap after the closing bracket.
    float t = x;
    float at = x - 5;
    for (const std::string& part : {std::string("["), name, std::string("]")}) {
        eng::TextLabel* l = eng::TextLabel::create(part, kFont, kChatSize);
        if (!l) continue;
        l->setColor(kNameColour);
        l->setAnchorPoint({0, 0});
        l->setPosition(at, 0);
        holder->addChild(l);
        at += widthOf(l);
        t += widthOf(l);
    }

    // Markup needs a pair of '#', so a text with one or none is set as a single label that wraps
    // by itself.
    if (strCharacterCount(said.c_str(), '#') <= 1) {
        eng::TextLabel* space = eng::TextLabel::create(" ", kFont, kChatSize);
        const float s = widthOf(space);
        // Leading spaces push the first line past the name, while wrapped lines start at the left
        // edge: with t at 103 and a space 5 wide, 20 spaces are put in front. A width of 0 gives
        // none and avoids the division.
        const int n = s > 0 ? static_cast<int>(t / s) : 0;
        eng::TextLabel* l = eng::TextLabel::create(std::string(static_cast<size_t>(n), ' ') + said, kFont, kChatSize,
                                                   {260, 60});
        if (!l) return;
        // Anchored at its top, so further lines extend downwards from the name's row.
        l->setAnchorPoint({0, 1});
        l->setPosition(0, 16);
        holder->addChild(l);
        return;
    }
    float px = t;
    float py = 0;
    for (const std::string& piece : pieces(said)) {
        eng::TextLabel* l = initSysMsgLable(piece, nullptr, -1);
        if (!l) continue;
        // Pieces are not broken up; one that would pass the limit moves to a new row as a whole.
        // At 250 a piece 50 wide would end at 300, so it goes to x 0, 17 units lower.
        if (px + widthOf(l) > kLineWrapX) {
            px = 0;
            py -= kLineStep;
            // A piece without a code digit loses its first character at the start of a new row.
            // Its width is therefore read again below, after the change.
            if (piece[0] < '0' || piece[0] > '6') l->setString(withoutFirst(piece));
        }
        l->setPosition(px, py);
        const float w = widthOf(l);
        if (piece[0] == '0') {
            // The item takes over the label's place in the row, and the label moves to the item's
            // own origin; keeping px and py on both would shift it twice.
            eng::MenuItemLabel* link = eng::MenuItemLabel::create(l, this, &UILayer::inviteMsgClicked);
            link->setAnchorPoint({0, 0});
            link->setPosition(px, py);
            l->setPosition(0, 0);
            GxMenuEx* menu = GxMenuEx::create(m_priority - 10, link);
            menu->setPosition(0, 0);
            holder->addChild(menu);
        } else {
            holder->addChild(l);
        }
        px += w;
    }
}

// --- markup ---

int UILayer::strCharacterCount(const char* text, char character) {
    // -1 stands for a question that makes no sense; an empty text gives 0.
    if (!text || character == '\0') return -1;
    return static_cast<int>(std::count(text, text + std::strlen(text), character));
}

eng::TextLabel* UILayer::initSysMsgLable(const std::string& text, void*, int mode) {
    // A first digit from 0 to 6 counts as a code and is cut off. 1 to 5 colour the piece, 0 turns
    // it into a join link, and 6 keeps the label's default colour.
    const bool coded = !text.empty() && text[0] >= '0' && text[0] <= '6';
    // The 11 of mode 1 does not last: initSysMsgContainer sets its own size right after the call.
    const float size = mode == 1 ? 11 : mode == -1 ? kChatSize : kDefaultPieceSize;
    eng::TextLabel* l = eng::TextLabel::create(coded ? text.substr(1) : text, kFont, size);
    if (!l) return nullptr;
    l->setAnchorPoint({0, 0});
    l->setPosition(0, 0);
    if (!coded) return l;
    eng::Color3B colour;
    if (text[0] == '0')
        initJoinTeamBtn(l, text.substr(1));
    else if (markupColour(text[0], &colour))
        l->setColor(colour);
    return l;
}

// Expects "team*copy" with the code digit already removed: "1203*15" means team 1203 and copy 15.
// The wording and the underline are set in any case, so a malformed link looks the same but
// carries no data.
void UILayer::initJoinTeamBtn(eng::TextLabel* label, const std::string& text) {
    if (!label) return;
    label->setString("申请入队");
    label->setTag(kLinkLabelTag);
    label->setPosition(0, 0);
    label->setColor(kLinkColour);
    if (eng::TextLabel* line = eng::TextLabel::create("_______", label->fontName(), label->fontSize())) {
        line->setAnchorPoint({0, 0});
        line->setPosition(0, 0);
        line->setColor(kLinkColour);
        label->addChild(line);
    }
    // The shortest valid form has three characters, such as "1*2".
    if (text.size() < 3) return;
    const size_t star = text.find('*');
    uint32_t team = 0;
    uint32_t copy = 0;
    // Other players write these: anything but two whole numbers carries no team.
    if (star == std::string::npos || !parseId(std::string_view(text).substr(0, star), &team) ||
        !parseId(std::string_view(text).substr(star + 1), &copy))
        return;
    eng::log("%d", static_cast<int>(team));
    eng::log("%d", static_cast<int>(copy));
    // Two entries for each link, team first and copy second; readers have to take them in pairs.
    inviteDataVec.push_back(static_cast<int>(team));
    inviteDataVec.push_back(static_cast<int>(copy));
    eng::Sprite* data = eng::Sprite::create();
    data->setTag(kLinkDataTag);
    // A node carries one user integer, so the copy travels on an extra sprite attached to the
    // label as its user object, and the team on the label itself.
    data->setUserInt(static_cast<intptr_t>(copy));
    label->setUserInt(static_cast<intptr_t>(team));
    label->setUserObject(data);
}

eng::Sprite* UILayer::initSysMsgContainer(const std::string& text) {
    eng::Sprite* container = eng::Sprite::create();
    if (!container) return nullptr;
    if (text.find('#') != std::string::npos) {
        float x = 0;
        for (const std::string& piece : pieces(text)) {
            eng::log("msgChat->message : %s", text.c_str());
            eng::log("temp %s ", piece.c_str());
            eng::TextLabel* l = initSysMsgLable(piece, nullptr, 1);
            if (!l) continue;
            // The size is changed before the width is read, so that the next piece starts where
            // the enlarged one really ends.
            l->setFontSize(18);
            l->setPosition(x, 0);
            container->addChild(l, 10);
            x += widthOf(l);
        }
        return container;
    }
    if (eng::TextLabel* l = eng::TextLabel::create(text, kFont, 22)) {
        l->setColor({0, 0, 0});
        l->setAnchorPoint({0, 0});
        l->setPosition(0, 0);
        // The tag lets showAttributeFloatingMsg find this label and turn it from black to white;
        // pieces with markup are added without it.
        container->addChild(l, 10, kHolderTag);
    }
    return container;
}

// --- floating messages ---

void UILayer::showItemFloatingMsg(const Payload& p) {
    repositionArr(m_floatingBoxes, kFloatRise);
    const auto* res = static_cast<const operate_goods_res_s*>(p.pointer());
    // A record without goods and operation 2 produce no message.
    if (!res || res->goods_id == 0 || res->operation == 2) return;
    char id[16];
    std::snprintf(id, sizeof id, "%u", res->goods_id);
    const csv_s* goods = store()->getGoodTable();
    const char* name = csv_data_fid(goods, id, "prop_name");
    const int quality = csv_int_fid(goods, id, "prop_quality", 0);
    const char* prefix = "获得";
    // Stays the full count, with the wording of a gain, when no bag entry matches, as for goods
    // new to that cell.
    int amount = res->count;
    for (const auto& entry : *store()->getBagGoodsVec()) {
        // Goods and cell must both match, because the same goods can lie in several cells.
        if (!entry || entry->goods_id != res->goods_id || entry->cell != res->cell) continue;
        if (res->operation == 0) {
            // The record brings the new total, so the change is the difference from the bag: 5
            // held and 8 reported make a gain of 3. This holds only while the bag still has the
            // old count, so the message must come before the bag is updated.
            amount = res->count - entry->count;
        } else if (res->operation == 1) {
            prefix = "消耗";
            amount = entry->count - res->count;
        } else {
            prefix = "";
            amount = 0;
        }
        break;
    }
    char text[256];
    // Written in the markup read by initSysMsgContainer, with the quality as the code digit:
    // quality 3 makes three pieces, the name in blue between the prefix and the amount.
    std::snprintf(text, sizeof text, "%s #%d%s# *%d", prefix, quality, name ? name : "", amount);
    showFloatingBox(initSysMsgContainer(PopupText::shown(text)));
}

void UILayer::showAttributeFloatingMsg(const Payload& p) {
    eng::log("in showAttributeFloatingMsg");
    repositionArr(m_floatingBoxes, kFloatRise);
    auto* msg = static_cast<float_msg_s*>(p.pointer());
    if (!msg || msg->amount == 0) return;
    static constexpr const char* kKinds[] = {"：元宝", "：银币", "：侠客令", "：荣誉", "：修为", "：经验", "：气血", "：内力"};
    // The sign is read here, before the amount in the record is replaced by its magnitude.
    const char* prefix = msg->amount > 0 ? "获得" : "消耗";
    // The magnitude is taken in 64 bits; the record keeps what fits.
    const int64_t magnitude = std::min<int64_t>(msg->amount < 0 ? -static_cast<int64_t>(msg->amount) : msg->amount,
                                                INT32_MAX);
    msg->amount = static_cast<int32_t>(magnitude);
    // A kind outside 0 to 7 is left unnamed, and the message then consists of prefix and amount.
    const char* kind = msg->kind >= 0 && msg->kind < 8 ? kKinds[msg->kind] : "";
    char text[96];
    std::snprintf(text, sizeof text, "%s%s %d", prefix, kind, msg->amount);
    eng::Sprite* container = initSysMsgContainer(text);
    if (!container) return;
    // The text contains no '#', so the container holds a single label under this tag.
    if (eng::Node* l = container->getChildByTag(kHolderTag)) l->setColor({255, 255, 255});
    showFloatingBox(container);
}

void UILayer::showFloatingBox(eng::Sprite* container) {
    eng::Node* root = parent();
    if (!container || !root) return;
    eng::Sprite* box = eng::Sprite::create(kWarningBg);
    if (!box) return;
    box->setAnchorPoint({0.5f, 0.5f});
    box->setPosition(m_winSize.width / 2, m_winSize.height / 2 + 100);
    container->setPosition(65, 5);
    box->addChild(container, kFloatContainerZ);
    // Attached to the HUD's parent, not to the HUD itself; without a parent no box is shown.
    root->addChild(box, kFloatBoxZ);
    // Listed so that the next message can lift this box by another 40 units through repositionArr.
    m_floatingBoxes.emplace_back(box);
    // The box climbs 40 units in one second, rests for half a second and is then removed, 1.5
    // seconds in all.
    box->runAction(eng::Sequence::create({
        eng::MoveBy::create(1.0f, {0, kFloatRise}),
        eng::DelayTime::create(0.5f),
        eng::CallFuncN::create(this, &UILayer::removeFloatingBox),
    }));
}

void UILayer::removeFloatingBox(eng::Node* box) {
    if (!box) return;
    // The box leaves the list before it leaves the tree, so later messages no longer try to move
    // it.
    std::erase_if(m_floatingBoxes, [box](const eng::WeakHandle<eng::Node>& w) { return !w || w.get() == box; });
    box->removeAllChildren();
    box->removeFromParent();
}
