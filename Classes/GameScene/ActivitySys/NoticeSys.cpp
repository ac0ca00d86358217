/*
 * Draws the announcement board and keeps its selection. Building runs in a fixed order: frame,
 * text panel, close button, list of entries, then the text of entry 0. The link between the two
 * halves is an entry's tag, which holds its index in the data store's list: a tap reads the tag,
 * checks it against the list as it stands now, moves the marker and refills the panel. The store's
 * list is read anew at each use, so no pointer to an announcement outlives a call.
 */
#include "GameScene/ActivitySys/NoticeSys.h"

#include <cstring>

#include "Common/GlobalDataMgr.h"
#include "Common/records/notice.h"
#include "GameScene/ActivitySys/ActivityKit.h"
#include "UIComponent/GridView.h"
#include "UIComponent/GxMenuEx.h"
#include "UIComponent/ScrollView.h"
#include "engine/base/Log.h"
#include "engine/events/TouchDispatcher.h"
#include "engine/sprites/Sprite.h"
#include "engine/text/TextCut.h"
#include "engine/text/TextLabel.h"
#include "engine/ui/MenuItem.h"

using namespace activity_kit;

namespace {

constexpr const char* kEntryPicture = "scene/open_server_activity/open_list_item_bk.png";
constexpr const char* kMarkerPicture = "scene/open_server_activity/open_list_item_selected.png";
constexpr int kListZ = 100;
constexpr int kTitleZ = 5;

// Gives the store's own list by reference, not a copy, so its size may differ from one call to the
// next and an index kept in a tag has to be checked again before use.
OwnedList<notice_t>& notices() { return *GlobalDataMgr::sharedGlobalDataMgr()->getNoticeSysVec(); }

// The text of a fixed-size field: up to its first NUL, cut on a character boundary at its size.
std::string fieldText(const char* field, size_t size) {
    // strnlen stops at the field's size, so a text that fills the array without a closing NUL is
    // not read past its end. The size must be that of the array itself, hence the sizeof at the
    // callers.
    return std::string(eng::utf8PrefixBytes(std::string_view(field, strnlen(field, size)), size));
}

}  // namespace

NoticeSys* NoticeSys::create(eng::Size size, int priority) {
    return eng::initAndAutorelease(new NoticeSys, &NoticeSys::init, size, priority);
}

// Size and priority are stored before createSysBg, because the menus and the scroll view built
// there take their priorities from m_nPriority. A missing picture does not make this fail; the
// board then simply lacks that part.
bool NoticeSys::init(eng::Size size, int priority) {
    if (!eng::Layer::init()) return false;
    m_size = size;
    m_nPriority = priority;
    setTouchEnabled(true);
    setContentSize(size);
    createSysBg();
    return true;
}

bool NoticeSys::touchBegan(eng::Touch*) {
    eng::log("window window window begain");
    return true;
}

void NoticeSys::touchEnded(eng::Touch*) { eng::log("window window window end"); }

void NoticeSys::registerWithTouchDispatcher() {
    eng::TouchDispatcher::shared().addTargetedDelegate(this, m_nPriority, true);
}

void NoticeSys::createSysBg() {
    eng::Sprite* frame = eng::Sprite::create("ui/public/ui_public_window_bg3.png");
    if (!frame) return;
    frame->setAnchorPoint({0, 0});
    frame->setPosition(0, 0);
    addChild(frame);
    const eng::Size s = frame->contentSize();
    if (eng::Sprite* title = eng::Sprite::create("ui/NoticeSys/icon_notice_title.png")) {
        title->setAnchorPoint({0.5f, 1});
        title->setPosition(s.width / 2, s.height - 10);
        frame->addChild(title);
    }
    // The panel has to exist before showNoticeInfo(0) at the end, which does nothing without it.
    m_pPanel = eng::Sprite::create("ui/NoticeSys/bg_notice_sys.png");
    if (m_pPanel) {
        m_pPanel->setAnchorPoint({0, 0});
        m_pPanel->setPosition(187, 24);
        frame->addChild(m_pPanel);
    }
    if (eng::MenuItemSprite* close = button("ui/public/ui_btn_close.png", 0.9f, this, eng::sel(&NoticeSys::CloseSys))) {
        close->setAnchorPoint({1, 1});
        close->setPosition(s.width, s.height);
        if (GxMenuEx* menu = GxMenuEx::menuWithItems(m_nPriority - 10, true, close, nullptr)) {
            menu->setPosition(0, 0);
            frame->addChild(menu, 2);
        }
    }
    createNoticeList();
    // Matches the marker, which createNoticeList has put on the entry with index 0.
    showNoticeInfo(0);
}

void NoticeSys::createNoticeList() {
    m_pGrid = GridView::create();
    if (!m_pGrid) return;
    m_pGrid->setColumnNum(1);
    m_pGrid->setGridCellSize(kCellSize);
    GridCellMargin margin;
    margin.top = -18;
    margin.columnGap = 5;
    margin.rowGap = 5;
    m_pGrid->setMargin(margin);
    const auto& list = notices();
    for (size_t i = 0; i < list.size(); ++i) {
        eng::MenuItemSprite* item = button(kEntryPicture, 0.9f, this, eng::sel(&NoticeSys::ShowNoticeInfo));
        if (!item) continue;
        // The tag is the index in the list, not the place in the grid. If entry 1 is skipped, the
        // second cell still carries tag 2 and opens the right announcement.
        item->setTag(static_cast<int>(i));
        if (i == 0) putMarker(item->normalImage());
        caption(item, fieldText(list[i]->title, sizeof list[i]->title), 21, 20, kTitleZ);
        GxMenuEx* menu = GxMenuEx::menuWithItems(m_nPriority, true, item, nullptr);
        if (!menu) continue;
        menu->setPosition(0, 0);
        m_pGrid->addGridCell(menu);
    }
    m_pGrid->layout();
    ScrollView* scroll = ScrollView::create(kListView, m_nPriority - 1);
    if (!scroll) return;
    scroll->setLockedVertical(true);
    scroll->setPosition(35, 24);
    scroll->setGridView(m_pGrid);
    addChild(scroll, kListZ);
}

// Moves the selection by dropping the old marker and making a new one in the centre of the given
// image. The pointer is cleared right after the removal, so every early return leaves it null and
// not pointing at a removed sprite.
void NoticeSys::putMarker(eng::Node* normalImage) {
    if (m_pMarker) m_pMarker->removeFromParent(true);
    m_pMarker = nullptr;
    if (!normalImage) return;
    m_pMarker = eng::Sprite::create(kMarkerPicture);
    if (!m_pMarker) return;
    const eng::Size s = normalImage->contentSize();
    m_pMarker->setAnchorPoint({0.5f, 0.5f});
    m_pMarker->setPosition(s.width / 2, s.height / 2);
    normalImage->addChild(m_pMarker);
}

void NoticeSys::ShowNoticeInfo(eng::Ref* sender) {
    auto* item = dynamic_cast<eng::MenuItemSprite*>(sender);
    if (!item) return;
    const int index = item->tag();
    // The list may have been replaced by a shorter one since the board was drawn.
    if (index < 0 || static_cast<size_t>(index) >= notices().size()) return;
    // Reached only with a valid index, so a stale entry leaves both the marker and the shown text
    // as they were.
    putMarker(item->normalImage());
    showNoticeInfo(index);
}

// Walks the text from one "#" to the next: "a##b#" gives "a" and "b". A null or empty text gives
// no lines.
std::vector<std::string> NoticeSys::linesOf(const char* text) {
    std::vector<std::string> out;
    std::string_view rest(text ? text : "");
    while (!rest.empty()) {
        const size_t hash = rest.find('#');
        std::string_view piece = rest.substr(0, hash);
        if (!piece.empty()) out.emplace_back(piece);
        // Without this break the last piece would repeat forever: npos + 1 wraps to 0, so
        // remove_prefix would take nothing away.
        if (hash == std::string_view::npos) break;
        rest.remove_prefix(hash + 1);
    }
    return out;
}

// The panel is emptied first, so an empty list or an index past its end leaves it blank. An index
// below 1 shows the first announcement.
void NoticeSys::showNoticeInfo(int index) {
    if (!m_pPanel) return;
    m_pPanel->removeAllChildren(true);
    const auto& list = notices();
    if (list.empty()) return;
    const size_t at = index < 1 ? 0 : static_cast<size_t>(index);
    if (at >= list.size()) return;
    const notice_t& notice = *list[at];
    const eng::Size s = m_pPanel->contentSize();
    m_pPanel->addChild(label(fieldText(notice.heading, sizeof notice.heading), 25, {0.5f, 1}, {s.width / 2, s.height - 14}));
    const std::string content = fieldText(notice.content, sizeof notice.content);
    eng::log("notice_struct->content=%s", content.c_str());
    float above = 0;
    for (const std::string& piece : linesOf(content.c_str())) {
        eng::log("notice_struct->content=%s", piece.c_str());
        eng::TextLabel* line = eng::TextLabel::create(piece, kFont, 18, {kLineWidth, 0}, eng::TextAlignment::Left);
        if (!line) continue;
        line->setColor(kWhite);
        line->setAnchorPoint({0, 1});
        line->setPosition(20, s.height - 70 - above);
        m_pPanel->addChild(line);
        above += line->contentSize().height;
    }
}

void NoticeSys::CloseSys(eng::Ref*) {
    // Leaving the parent may drop the last reference to the board, so this one keeps it alive
    // until the function returns.
    eng::RefPtr<NoticeSys> keep(this);
    removeAllChildren(true);
    removeFromParent(true);
}
