#pragma once
// A row of equal pages, each a TableView of item cells, shown one at a time through a clipped
// rectangle. A horizontal swipe longer than kFlipShare × the pager's width flips one page in
// kSwitchSeconds; a shorter one snaps back. The page shown receives the touch too, so its cells take
// taps and double taps while the pager follows the swipe. The pager's own size is 0.86 × the page size.
//
// While the strip moves to a page no touch is claimed. A release that leaves the strip exactly on its
// page starts no move, so a quick second tap on a cell is claimed and can make a double tap. A cancel
// brings the strip back to its page, as a release without a switch would, and unselects the cell.

#include "UIComponent/TableView.h"
#include "engine/base/Array.h"
#include "engine/base/Selector.h"
#include "engine/scene/Layer.h"

class PageView : public eng::Layer {
public:
    static constexpr float kShownScale = 0.86f;
    static constexpr float kFlipShare = 0.3f;
    static constexpr float kSwitchSeconds = 0.2f;

    // Receives the new page index.
    using PageSwitchSel = void (eng::Ref::*)(int);

    // Nothing for fewer than one cell per page or a negative page count.
    static PageView* create(eng::Size pageSize, int priority, int pageCount, int cellsPerPage, int columns);
    bool init(eng::Size pageSize, int priority, int pageCount, int cellsPerPage, int columns);

    // The target is not retained; a target that is gone is not called.
    void setPageSwitchHandler(eng::Ref* target, PageSwitchSel callback);
    template <class T>
    void setPageSwitchHandler(T* target, void (T::*f)(int)) {
        setPageSwitchHandler(target, static_cast<PageSwitchSel>(f));
    }
    // The same with the new page index carried in the object argument, as integer payloads of widget
    // callbacks travel: the handler reads it back with static_cast<int>(reinterpret_cast<intptr_t>(obj)).
    // Setting either form replaces the other.
    void setPageSwitchHandler(eng::Ref* target, eng::ObjectSel callback);
    template <class T>
    void setPageSwitchHandler(T* target, void (T::*f)(eng::Ref*)) {
        setPageSwitchHandler(target, eng::sel(f));
    }

    // To the page its sorted index names, or (unset) to the first page with room; else not added.
    void addCellItem(TableCellView* cell);
    void addCellItem(eng::Array* cells);
    void removeCellInPage(int page, TableCellView* cell);
    void removeAllCellInPage(int page);
    // Removes the strip with every page: the pager then claims no touch and flips no page.
    void removeAllPageCell();

    int getCurrentPageIndex() const { return current_; }
    TableView* getCurrentPage() const;
    TableView* pageAt(int page) const;
    int pageCount() const { return pages_ ? static_cast<int>(pages_->count()) : 0; }
    eng::Node* strip() const { return strip_; }
    bool isSwitching() const { return switching_; }
    TableCellView* getCellBySortedIndex(int sortedIndex) const;
    TableCellView* getEmptyCell() const;
    bool hasAvailableCell() const;
    // Moves to the page without calling the page-switch handler; pages that do not exist do nothing.
    void switchPageWithNum(int page);
    eng::Rect getRect() const;

    void registerWithTouchDispatcher() override;
    bool touchBegan(eng::Touch* touch) override;
    void touchMoved(eng::Touch* touch) override;
    void touchEnded(eng::Touch* touch) override;
    void touchCancelled(eng::Touch* touch) override;
    void visit(eng::Renderer& renderer) override;

protected:
    PageView() = default;

private:
    void switchPage(eng::Vec2 target);
    // The page move back to the current page, unless the strip already rests there.
    void settleOnCurrentPage();
    void switchEnded();
    void notifyPageSwitch(int page);
    // The page width, from the pager's own width.
    double pageWidth() const;
    bool validPage(int page) const { return page >= 0 && page < pageCount(); }

    int current_ = 0;
    int priority_ = eng::Menu::kDefaultPriority;
    int cellsPerPage_ = 0;
    eng::WeakHandle<eng::Ref> switchTarget_;
    PageSwitchSel switchCallback_ = nullptr;
    eng::ObjectSel switchObjectCallback_ = nullptr;
    bool switching_ = false;
    eng::Vec2 beginPoint_;
    eng::RefPtr<eng::Array> pages_;
    eng::Layer* strip_ = nullptr;  // a child while set
    eng::WeakHandle<TableView> touchedPage_;
};
