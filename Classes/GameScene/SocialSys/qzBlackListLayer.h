#pragma once
// The black list tab of the friend window: one row per black-listed player (name, level) with a
// button that asks to remove the player from the list. Rows follow the store's black list at each
// reload; a row stays until the next list arrives. Each row keeps the player's whole role id.

#include <cstdint>

#include "UIComponent/CTaskListUI.h"
#include "engine/scene/Layer.h"

class qzBlackListLayer : public eng::ColorLayer, public CTaskListUIDataSource, public CTaskListDelegate {
public:
    static constexpr eng::Size kItemSize{640, 56};
    static constexpr eng::Size kListSize{640, 270};
    static constexpr eng::Color3B kOnline{76, 26, 1};
    static constexpr eng::Color3B kGrey{128, 128, 128};
    static constexpr const char* kItemBg = "scene/friend_sys/list_item_bk.png";
    static constexpr const char* kButton = "common/btn.png";
    static constexpr const char* kButtonPressed = "common/btn_pressed.png";
    static constexpr const char* kFont = "font/font.ttf";

    static qzBlackListLayer* create(eng::Size size, int);

    void updateData();
    static void requestBlackList();
    void removeBlackList();
    void operateCallBack(eng::Ref* sender);

    eng::Size listItemSize(CTaskListUI*) override { return kItemSize; }
    CTaskListItemUI* listItemAtIndex(CTaskListUI* list, unsigned idx) override { return list->ItemAtIndex(idx); }
    unsigned numberOfListItem(CTaskListUI* list) override { return list->getListItemCount(); }
    void updateAllList(CTaskListUI* list) override;
    void listItemTouched(eng::Touch*, CTaskListUI*, CTaskListItemUI*) override {}

    CTaskListUI* list() const { return m_pList; }
    uint32_t removedId() const { return m_uRemovedId; }

protected:
    qzBlackListLayer() = default;
    bool initWithSize(eng::Size size);

private:
    CTaskListUI* m_pList = nullptr;
    uint32_t m_uRemovedId = 0;
};
