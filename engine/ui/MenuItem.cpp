/*
 * Implements the entries of a menu, which all report through MenuItem::activate() to a weakly held
 * target. Image items show one of up to three images picked from the enabled and selected flags,
 * label items wrap one node and take their size from it, and a toggle shows one sub-item at a time
 * and steps to the next when activated. A menu drives them with selected(), unselected() and
 * activate(), and finds them by hitSize().
 */
#include "engine/ui/MenuItem.h"

#include <algorithm>

#include "engine/base/Log.h"
#include "engine/sprites/Sprite.h"
#include "engine/text/TextLabel.h"

namespace eng {

// --- MenuItem ---

MenuItem* MenuItem::create(Ref* target, ObjectSel selector) {
    auto* item = initAndAutorelease(new MenuItem);
    if (item) item->setTarget(target, selector);
    return item;
}

bool MenuItem::init() {
    setAnchorPoint({0.5f, 0.5f});
    setCascadesColor(true);
    setCascadesOpacity(true);
    return true;
}

void MenuItem::setTarget(Ref* target, ObjectSel selector) {
    target_ = WeakHandle<Ref>(target);
    selector_ = selector;
}

void MenuItem::activate() {
    if (!enabled_ || !selector_) return;
    RefPtr<Ref> target(target_.get());
    // A target whose destruction has begun may still be reachable here, and calling into it would
    // run on a half-destroyed object.
    if (!target || target->isDestroying()) return;
    // The handler may remove this item from its menu, so the item is held until the call is over.
    RefPtr<MenuItem> keep(this);
    (target.get()->*selector_)(this);
}

// --- MenuItemSprite ---

MenuItemSprite* MenuItemSprite::create(Node* normal, Node* selected, Node* disabled, Ref* target,
                                       ObjectSel selector) {
    auto* item = new MenuItemSprite;
    if (!item->initWithImages(normal, selected, disabled, target, selector)) {
        item->release();
        return nullptr;
    }
    return autoreleased(item);
}

bool MenuItemSprite::initWithImages(Node* normal, Node* selected, Node* disabled, Ref* target,
                                    ObjectSel selector) {
    // Only the normal image is required; a null selected or disabled image leaves its slot empty
    // and updateImages() falls back.
    if (!normal || !MenuItem::init()) return false;
    setTarget(target, selector);
    setNormalImage(normal);
    setSelectedImage(selected);
    setDisabledImage(disabled);
    return true;
}

void MenuItemSprite::replace(Node*& slot, Node* image, int z) {
    // Tested before the parent check, since an image already in the slot has this item as its
    // parent and would be refused with a log line.
    if (image == slot) return;
    // One node cannot fill two slots: given as both normal and selected, it is refused the second
    // time, that slot stays empty and the normal image is shown for both states.
    if (image && image->parent()) {
        log("menu item: the image already has a parent");
        return;
    }
    if (slot) removeChild(slot, true);
    slot = image;
    if (image) {
        addChild(image, z);
        image->setAnchorPoint({0, 0});
        image->setPosition(0, 0);
    }
    // The new image may not be the one for the current state, so visibility is worked out again.
    updateImages();
}

void MenuItemSprite::setNormalImage(Node* image) {
    if (!image) return;
    replace(normal_, image, 0);
    // The size follows the normal image alone; a larger selected or disabled image does not change
    // it.
    setContentSize(image->contentSize());
}

void MenuItemSprite::setSelectedImage(Node* image) { replace(selectedImage_, image, 0); }
void MenuItemSprite::setDisabledImage(Node* image) { replace(disabled_, image, 0); }

void MenuItemSprite::updateImages() {
    // The normal image stands in for a missing one, and disabled wins over selected: a disabled
    // item with only normal and selected images shows the normal one even while selected.
    Node* shown = normal_;
    if (!isEnabled() && disabled_)
        shown = disabled_;
    else if (isEnabled() && isSelected() && selectedImage_)
        shown = selectedImage_;
    for (Node* n : {normal_, selectedImage_, disabled_})
        if (n) n->setVisible(n == shown);
}

void MenuItemSprite::selected() {
    // The base call comes first because updateImages() reads the selected flag back.
    MenuItem::selected();
    updateImages();
}

void MenuItemSprite::unselected() {
    MenuItem::unselected();
    updateImages();
}

void MenuItemSprite::setEnabled(bool on) {
    MenuItem::setEnabled(on);
    updateImages();
}

// --- MenuItemImage ---

MenuItemImage* MenuItemImage::create(std::string_view normal, std::string_view selected, std::string_view disabled,
                                     Ref* target, ObjectSel selector) {
    Sprite* images[3] = {};
    std::string_view files[3] = {normal, selected, disabled};
    for (int i = 0; i < 3; ++i) {
        // An empty name means no image for that slot. An empty normal name leaves the first entry
        // null, so initWithImages() fails and create() returns null.
        if (files[i].empty()) continue;
        images[i] = Sprite::create(files[i]);
        if (!images[i]) return nullptr;
    }
    auto* item = new MenuItemImage;
    if (!item->initWithImages(images[0], images[1], images[2], target, selector)) {
        item->release();
        return nullptr;
    }
    return autoreleased(item);
}

// --- MenuItemLabel ---

MenuItemLabel* MenuItemLabel::create(Node* label, Ref* target, ObjectSel selector) {
    auto* item = new MenuItemLabel;
    if (!item->initWithLabel(label, target, selector)) {
        item->release();
        return nullptr;
    }
    return autoreleased(item);
}

bool MenuItemLabel::initWithLabel(Node* label, Ref* target, ObjectSel selector) {
    // A label that already has a parent is refused, as it is about to become this item's child.
    if (!label || label->parent() || !MenuItem::init()) return false;
    setTarget(target, selector);
    label_ = label;
    addChild(label);
    label->setAnchorPoint({0, 0});
    label->setPosition(0, 0);
    // Needs label_ to be set, because hitSize() reads it without a check.
    setContentSize(hitSize());
    return true;
}

void MenuItemLabel::setString(std::string_view text) {
    // A node that is not a LabelProtocol keeps its content; only the size is taken again.
    if (auto* l = dynamic_cast<LabelProtocol*>(label_)) l->setString(text);
    setContentSize(hitSize());
}

Size MenuItemLabel::hitSize() const {
    Size s = label_->contentSize();
    // The label's own scale counts: a label of 100 by 20 at scale 1.5 gives 150 by 30.
    return {s.width * label_->scaleX(), s.height * label_->scaleY()};
}

// --- MenuItemFont ---

MenuItemFont* MenuItemFont::create(std::string_view text, Ref* target, ObjectSel selector) {
    auto* item = new MenuItemFont;
    if (!item->initWithLabel(TextLabel::create(text, kDefaultFontName, kDefaultFontSize), target, selector)) {
        item->release();
        return nullptr;
    }
    return autoreleased(item);
}

void MenuItemFont::setFontSize(float size) {
    // The cast holds because create() wraps a TextLabel. The size must be taken again afterwards,
    // or the item would keep that of the old font.
    static_cast<TextLabel*>(label())->setFontSize(size);
    setContentSize(hitSize());
}

void MenuItemFont::setFontName(std::string_view font) {
    static_cast<TextLabel*>(label())->setFontName(font);
    setContentSize(hitSize());
}

// --- MenuItemToggle ---

MenuItemToggle* MenuItemToggle::create(const std::vector<MenuItem*>& items, Ref* target, ObjectSel selector) {
    auto* toggle = initAndAutorelease(new MenuItemToggle);
    if (!toggle) return nullptr;
    toggle->setTarget(target, selector);
    for (MenuItem* item : items) toggle->addSubItem(item);
    return toggle;
}

void MenuItemToggle::addSubItem(MenuItem* item) {
    if (!item || item->parent()) return;
    items_.emplace_back(item);
    // The first item added is shown at once; later ones wait in items_ without a parent until they
    // are selected.
    if (items_.size() == 1) setSelectedIndex(0);
}

MenuItem* MenuItemToggle::selectedItem() const { return index_ < items_.size() ? items_[index_].get() : nullptr; }

void MenuItemToggle::setSelectedIndex(unsigned index) {
    if (index >= items_.size()) return;
    // Removed without cleanup, since the item stays in items_ and may be shown again.
    if (MenuItem* old = selectedItem(); old && old->parent() == this) removeChild(old, false);
    index_ = index;
    MenuItem* shown = items_[index_].get();
    Size s = shown->hitSize();
    setContentSize(s);
    addChild(shown);
    // Places the item by its anchor so that it covers the toggle's area: a size of 80 by 40 with
    // anchor 0.5, 0.5 puts it at 40, 20.
    shown->setPosition(s.width * shown->anchorPoint().x, s.height * shown->anchorPoint().y);
}

void MenuItemToggle::selected() {
    MenuItem::selected();
    if (MenuItem* i = selectedItem()) i->selected();
}

void MenuItemToggle::unselected() {
    MenuItem::unselected();
    if (MenuItem* i = selectedItem()) i->unselected();
}

void MenuItemToggle::activate() {
    if (isEnabled() && !items_.empty())
        setSelectedIndex(static_cast<unsigned>((index_ + 1) % items_.size()));
    MenuItem::activate();
}

void MenuItemToggle::setEnabled(bool on) {
    MenuItem::setEnabled(on);
    // Applied to the sub-items out of view too, so that each has the right look when its turn
    // comes.
    for (const auto& item : items_) item->setEnabled(on);
}

Size MenuItemToggle::hitSize() const {
    MenuItem* shown = selectedItem();
    return shown ? shown->hitSize() : contentSize();
}

}  // namespace eng
