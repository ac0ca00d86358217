#pragma once
// One item slot: a background picture with an optional icon and an optional selected icon, shown
// selected while touched, with a tap and a double-tap handler that run only for a filled slot. Slots are
// made empty and filled later (setIcon), emptied with freeCell; each carries its place among all slots
// of its window (sortedIndex), which the window assigns.

#include "engine/base/Ref.h"
#include "engine/base/Selector.h"
#include "engine/sprites/Sprite.h"
#include "engine/sprites/SpriteFrame.h"

// How a node is placed on the node it belongs to, by that node's size.
enum AlignType {
    AlignCenter = 0,  // anchor (0.5, 0.5) at the centre
    AlignInset = 1,   // anchor (0, 0) at (15, 15)
    AlignOrigin = 2,  // anchor (0, 0) at (0, 0)
};

class TableCellView : public eng::Node {
public:
    // Missing files give no icon or no selected icon.
    static TableCellView* create(const char* background, const char* icon, const char* selectedIcon,
                                 eng::Size size, AlignType align);
    static TableCellView* create(eng::SpriteFrame* background, eng::SpriteFrame* icon,
                                 eng::SpriteFrame* selectedIcon, eng::Size size, AlignType align);
    static TableCellView* create(eng::Sprite* background, eng::Sprite* icon, eng::Sprite* selectedIcon,
                                 eng::Size size, AlignType align);
    ~TableCellView() override;
    // A missing background is replaced by an empty one of the cell's size, so icons still have a place.
    bool init(eng::Sprite* background, eng::Sprite* icon, eng::Sprite* selectedIcon, eng::Size size,
              AlignType align);

    // The target is not retained; a target that is gone is not called.
    void setHandler(eng::Ref* target, eng::ObjectSel callback);
    template <class T>
    void setHandler(T* target, void (T::*f)(eng::Ref*)) { setHandler(target, eng::sel(f)); }
    void setDoubleClickHandler(eng::Ref* target, eng::ObjectSel callback);
    template <class T>
    void setDoubleClickHandler(T* target, void (T::*f)(eng::Ref*)) { setDoubleClickHandler(target, eng::sel(f)); }

    void selected();
    void unselected();
    bool isSelected() const { return selected_; }
    // Each calls back with the cell when it is selected and filled.
    void excuteHandler();
    void executeDoubleHandler();

    // Either may be none; the cell counts as filled even then. Icons it replaces are removed.
    void setIcon(eng::Sprite* icon, eng::Sprite* selectedIcon);
    void freeCell();
    bool isCellEmpty() const { return empty_; }
    bool isFilled() const { return filled_; }
    void setSelectedFrame(eng::Sprite* frame);
    void removeFrame();

    void setCellSize(eng::Size size);
    void needLayout();
    static void layoutByAlignType(eng::Node* node, const eng::Node* reference, AlignType align);

    // A new frame of the icon's (or selected icon's) picture, remembered; nothing without that icon.
    eng::SpriteFrame* getNormalSpriteFrame();
    eng::SpriteFrame* getSelectedSpriteFrame();

    eng::Sprite* background() const { return background_; }
    eng::Sprite* icon() const { return icon_; }
    eng::Sprite* selectedIcon() const { return selectedIcon_; }
    eng::Sprite* frame() const { return frame_; }
    AlignType alignType() const { return align_; }

    // Its place among all cells of its pager; 0 or less counts as unset when added to a table.
    int sortedIndex = -1;
    // The page (table) it was put on.
    int pageIndex = 0;

protected:
    TableCellView() = default;

private:
    struct Handler {
        eng::WeakHandle<eng::Ref> target;
        eng::ObjectSel callback = nullptr;
    };
    void run(const Handler& handler);
    void placeIcons(eng::Sprite* icon, eng::Sprite* selectedIcon);
    void showSelection();
    static eng::SpriteFrame* frameOf(const eng::Sprite* sprite);

    bool selected_ = false;
    bool filled_ = false;
    bool empty_ = true;
    Handler tap_;
    Handler doubleTap_;
    AlignType align_ = AlignCenter;
    // Children of the background, the background a child of the cell.
    eng::Sprite* icon_ = nullptr;
    eng::Sprite* selectedIcon_ = nullptr;
    eng::Sprite* background_ = nullptr;
    eng::Sprite* frame_ = nullptr;
    eng::RefPtr<eng::SpriteFrame> normalFrame_;
    eng::RefPtr<eng::SpriteFrame> selectedFrame_;
};
