/*
 * Keeps an item slot as a small tree: the cell holds the background, and the background holds the
 * icons and the selection frame. The create overloads end in init, which places the background
 * first because placeIcons hangs the icons on it. Filling and emptying change the flags that run
 * checks before it calls a handler, while selected and unselected set the third condition and
 * switch between the two icons. The raw sprite pointers are valid only as long as the tree holds
 * those sprites.
 */
#include "UIComponent/TableCellView.h"

namespace {
constexpr int kBackgroundZ = -1;
constexpr int kSelectedIconZ = 0;
constexpr int kIconZ = 1;
constexpr int kFrameZ = 2;
constexpr float kInset = 15;

// A null name or frame gives a null sprite, which init accepts for each of the three pictures.
eng::Sprite* spriteOf(const char* file) { return file ? eng::Sprite::create(file) : nullptr; }
eng::Sprite* spriteOf(eng::SpriteFrame* frame) { return frame ? eng::Sprite::createWithSpriteFrame(frame) : nullptr; }
}  // namespace

TableCellView* TableCellView::create(const char* background, const char* icon, const char* selectedIcon,
                                     eng::Size size, AlignType align) {
    return create(spriteOf(background), spriteOf(icon), spriteOf(selectedIcon), size, align);
}

TableCellView* TableCellView::create(eng::SpriteFrame* background, eng::SpriteFrame* icon,
                                     eng::SpriteFrame* selectedIcon, eng::Size size, AlignType align) {
    return create(spriteOf(background), spriteOf(icon), spriteOf(selectedIcon), size, align);
}

TableCellView* TableCellView::create(eng::Sprite* background, eng::Sprite* icon, eng::Sprite* selectedIcon,
                                     eng::Size size, AlignType align) {
    auto* cell = new TableCellView;
    if (!cell->init(background, icon, selectedIcon, size, align)) {
        cell->release();
        return nullptr;
    }
    return eng::autoreleased(cell);
}

TableCellView::~TableCellView() { removeAllChildren(true); }

bool TableCellView::init(eng::Sprite* background, eng::Sprite* icon, eng::Sprite* selectedIcon, eng::Size size,
                         AlignType align) {
    align_ = align;
    setContentSize(size);
    if (!background) {
        background = eng::Sprite::create();
        if (!background) return false;
        background->setContentSize(size);
    }
    background_ = background;
    addChild(background, kBackgroundZ);
    needLayout();
    // With neither icon the cell stays empty and unfilled, so its handlers do not run until
    // setIcon is called.
    if (icon || selectedIcon) placeIcons(icon, selectedIcon);
    return true;
}

// The position is in the reference's own coordinates, so the node has to be its child. On a 100 ×
// 80 reference, AlignCenter puts the node's middle at (50, 40).
void TableCellView::layoutByAlignType(eng::Node* node, const eng::Node* reference, AlignType align) {
    if (!node || !reference) return;
    const eng::Size s = reference->contentSize();
    switch (align) {
        case AlignCenter:
            node->setAnchorPoint({0.5f, 0.5f});
            node->setPosition(s.width / 2, s.height / 2);
            break;
        case AlignInset:
            node->setAnchorPoint({0, 0});
            node->setPosition(kInset, kInset);
            break;
        case AlignOrigin:
            node->setAnchorPoint({0, 0});
            node->setPosition(0, 0);
            break;
    }
}

void TableCellView::needLayout() { layoutByAlignType(background_, this, align_); }

void TableCellView::setCellSize(eng::Size size) {
    setContentSize(size);
    // Only the background is placed again; the icons stay centred on it and move along with it.
    needLayout();
}

void TableCellView::placeIcons(eng::Sprite* icon, eng::Sprite* selectedIcon) {
    // A replaced icon would otherwise stay drawn under the new one.
    if (icon_ && icon_ != icon && icon_ != selectedIcon) background_->removeChild(icon_, true);
    if (selectedIcon_ && selectedIcon_ != icon && selectedIcon_ != selectedIcon)
        background_->removeChild(selectedIcon_, true);
    icon_ = icon;
    selectedIcon_ = selectedIcon;
    // A sprite already on the background is not added a second time.
    if (icon && icon->parent() != background_) background_->addChild(icon, kIconZ);
    if (icon) layoutByAlignType(icon, background_, AlignCenter);
    if (selectedIcon && selectedIcon->parent() != background_) background_->addChild(selectedIcon, kSelectedIconZ);
    if (selectedIcon) {
        layoutByAlignType(selectedIcon, background_, AlignCenter);
        // Hidden until showSelection decides. If there is no normal icon, showSelection does
        // nothing and the selected icon stays hidden.
        selectedIcon->setVisible(false);
    }
    empty_ = false;
    filled_ = true;
    showSelection();
}

void TableCellView::setIcon(eng::Sprite* icon, eng::Sprite* selectedIcon) { placeIcons(icon, selectedIcon); }

// Takes everything off the background, the selection frame included, so the pointers are cleared
// with it. The selected state and the handlers remain for the next icon.
void TableCellView::freeCell() {
    background_->removeAllChildren(true);
    icon_ = nullptr;
    selectedIcon_ = nullptr;
    frame_ = nullptr;
    empty_ = true;
    filled_ = false;
}

void TableCellView::setSelectedFrame(eng::Sprite* frame) {
    // Passing the current frame again keeps it and only centres it anew; passing null just removes
    // the old one.
    if (frame_ && frame_ != frame) background_->removeChild(frame_, true);
    frame_ = frame;
    if (!frame) return;
    if (frame->parent() != background_) background_->addChild(frame, kFrameZ);
    layoutByAlignType(frame, background_, AlignCenter);
}

void TableCellView::removeFrame() {
    if (frame_) background_->removeChild(frame_, true);
    frame_ = nullptr;
}

void TableCellView::showSelection() {
    // A cell with a single icon looks the same whether selected or not; only a pair can be
    // switched.
    if (!icon_ || !selectedIcon_) return;
    selectedIcon_->setVisible(selected_);
    icon_->setVisible(!selected_);
}

void TableCellView::selected() {
    selected_ = true;
    showSelection();
}

void TableCellView::unselected() {
    selected_ = false;
    showSelection();
}

void TableCellView::setHandler(eng::Ref* target, eng::ObjectSel callback) { tap_ = {target, callback}; }

void TableCellView::setDoubleClickHandler(eng::Ref* target, eng::ObjectSel callback) {
    doubleTap_ = {target, callback};
}

void TableCellView::run(const Handler& handler) {
    // The cell must still be selected at this point, so call unselected after the handler, not
    // before it.
    if (!selected_ || !filled_ || !handler.callback) return;
    eng::RefPtr<eng::Ref> target(handler.target.get());
    if (!target) return;
    // The callback may remove the cell or close its window; these references keep target and cell
    // alive until it returns.
    eng::RefPtr<TableCellView> keep(this);
    (target.get()->*handler.callback)(this);
}

void TableCellView::excuteHandler() { run(tap_); }

void TableCellView::executeDoubleHandler() { run(doubleTap_); }

eng::SpriteFrame* TableCellView::frameOf(const eng::Sprite* sprite) {
    if (!sprite || !sprite->texture()) return nullptr;
    // The frame refers to the same texture and area as the sprite, so it can be used to make
    // another sprite of that picture.
    return eng::SpriteFrame::create(sprite->texture(), sprite->textureRect());
}

eng::SpriteFrame* TableCellView::getNormalSpriteFrame() {
    // The member holds the frame for the caller. The next call replaces it, so retain the result
    // if it is needed longer.
    normalFrame_ = frameOf(icon_);
    return normalFrame_.get();
}

eng::SpriteFrame* TableCellView::getSelectedSpriteFrame() {
    selectedFrame_ = frameOf(selectedIcon_);
    return selectedFrame_.get();
}
