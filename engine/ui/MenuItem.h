#pragma once
// Menu items: the part of a menu a touch selects and activates.
//
// Kinds: a plain item of a given content size; a sprite item (normal, selected and disabled nodes); a
// label item and the font item with a text label of its own; a toggle that steps through sub-items; and
// the image item built from picture files.

#include <string_view>
#include <vector>

#include "engine/base/Ref.h"
#include "engine/base/Selector.h"
#include "engine/scene/Node.h"
#include "engine/text/LabelProtocol.h"

namespace eng {

class MenuItem : public Node {
public:
    // A plain item: no image, its hit area is the content size the caller sets.
    static MenuItem* create(Ref* target = nullptr, ObjectSel selector = nullptr);
    template <class T>
    static MenuItem* create(T* target, void (T::*f)(Ref*)) { return create(target, sel(f)); }
    bool init() override;

    // (target, selector) receives the item; the target is held weakly and retained during the call.
    void setTarget(Ref* target, ObjectSel selector);
    template <class T>
    void setTarget(T* target, void (T::*f)(Ref*)) { setTarget(target, sel(f)); }

    virtual void selected() { selected_ = true; }
    virtual void unselected() { selected_ = false; }
    // Calls back when enabled.
    virtual void activate();
    bool isSelected() const { return selected_; }
    virtual void setEnabled(bool on) { enabled_ = on; }
    bool isEnabled() const { return enabled_; }

    // Where a touch hits, in the item's own space from (0, 0).
    virtual Size hitSize() const { return contentSize(); }

protected:
    MenuItem() = default;

private:
    WeakHandle<Ref> target_;
    ObjectSel selector_ = nullptr;
    bool selected_ = false;
    bool enabled_ = true;
};

// Shows its normal node, the selected one while selected (the normal one when there is none), and the
// disabled one while disabled. Its content size is the normal node's.
class MenuItemSprite : public MenuItem {
public:
    static MenuItemSprite* create(Node* normal, Node* selected, Node* disabled = nullptr, Ref* target = nullptr,
                                  ObjectSel selector = nullptr);
    template <class T>
    static MenuItemSprite* create(Node* normal, Node* selected, Node* disabled, T* target, void (T::*f)(Ref*)) {
        return create(normal, selected, disabled, target, sel(f));
    }

    // Each image becomes a child anchored (0, 0) at (0, 0); callers may re-anchor, scale or move it.
    void setNormalImage(Node* image);
    void setSelectedImage(Node* image);
    void setDisabledImage(Node* image);
    Node* normalImage() const { return normal_; }
    Node* selectedImage() const { return selectedImage_; }
    Node* disabledImage() const { return disabled_; }

    void selected() override;
    void unselected() override;
    void setEnabled(bool on) override;

protected:
    MenuItemSprite() = default;
    bool initWithImages(Node* normal, Node* selected, Node* disabled, Ref* target, ObjectSel selector);

private:
    void replace(Node*& slot, Node* image, int z);
    void updateImages();

    Node* normal_ = nullptr;  // children
    Node* selectedImage_ = nullptr;
    Node* disabled_ = nullptr;
};

// A sprite item from picture files; an empty name means no image. Nothing when a named picture is missing.
class MenuItemImage : public MenuItemSprite {
public:
    static MenuItemImage* create(std::string_view normal, std::string_view selected, std::string_view disabled = {},
                                 Ref* target = nullptr, ObjectSel selector = nullptr);
    template <class T>
    static MenuItemImage* create(std::string_view normal, std::string_view selected, T* target, void (T::*f)(Ref*)) {
        return create(normal, selected, {}, target, sel(f));
    }

protected:
    MenuItemImage() = default;
};

// A label (any node that is a LabelProtocol) as an item; its hit area follows the label's size.
class MenuItemLabel : public MenuItem {
public:
    static MenuItemLabel* create(Node* label, Ref* target = nullptr, ObjectSel selector = nullptr);
    template <class T>
    static MenuItemLabel* create(Node* label, T* target, void (T::*f)(Ref*)) { return create(label, target, sel(f)); }

    Node* label() const { return label_; }
    void setString(std::string_view text);
    Size hitSize() const override;

protected:
    MenuItemLabel() = default;
    bool initWithLabel(Node* label, Ref* target, ObjectSel selector);

private:
    Node* label_ = nullptr;  // child
};

// A label item over a text label of its own; its colour (cascading to the text) is the item's.
class MenuItemFont : public MenuItemLabel {
public:
    static constexpr float kDefaultFontSize = 32;
    static constexpr std::string_view kDefaultFontName = "Helvetica";

    static MenuItemFont* create(std::string_view text, Ref* target = nullptr, ObjectSel selector = nullptr);
    template <class T>
    static MenuItemFont* create(std::string_view text, T* target, void (T::*f)(Ref*)) {
        return create(text, target, sel(f));
    }
    void setFontSize(float size);
    void setFontName(std::string_view font);

protected:
    MenuItemFont() = default;
};

// Shows one sub-item at a time; activation steps to the next index, then calls back.
class MenuItemToggle : public MenuItem {
public:
    static MenuItemToggle* create(const std::vector<MenuItem*>& items, Ref* target = nullptr,
                                  ObjectSel selector = nullptr);
    template <class T>
    static MenuItemToggle* create(const std::vector<MenuItem*>& items, T* target, void (T::*f)(Ref*)) {
        return create(items, target, sel(f));
    }

    void addSubItem(MenuItem* item);
    std::size_t subItemCount() const { return items_.size(); }
    MenuItem* selectedItem() const;
    unsigned selectedIndex() const { return index_; }
    void setSelectedIndex(unsigned index);

    void selected() override;
    void unselected() override;
    void activate() override;
    void setEnabled(bool on) override;
    Size hitSize() const override;

protected:
    MenuItemToggle() = default;

private:
    std::vector<RefPtr<MenuItem>> items_;
    unsigned index_ = 0;
};

}  // namespace eng
