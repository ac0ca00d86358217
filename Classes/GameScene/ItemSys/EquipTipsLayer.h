#pragma once
// The tip window of one item: a goods of the bag (kind 2), a piece of the player's equipment (kind 1,
// the first piece of the equipment list with that base id) or another player's piece (a record passed
// in). It shows the item's details and the action buttons of its csv/equipTipsBtn.csv row and carries
// out the item-use rules; the only request it sends is 0x0402 (use).
//
// Built whole at creation from what the store holds then; it keeps ids (goods id and bag cell), never
// a record of the store, and looks the stack up again when a button needs it.
//
// Touch: a swallowing handler at its priority; a touch that begins inside is taken, one that begins
// outside closes the window and is left to the handlers after it.

#include <cstdint>

#include "Common/records/equip.h"
#include "engine/events/NotificationCenter.h"
#include "engine/scene/Layer.h"

namespace eng {
class Sprite;
class TextLabel;
}  // namespace eng

class EquipTipsLayer : public eng::Layer {
public:
    enum Kind { kRecord = 0, kEquipment = 1, kGoods = 2 };
    // Button types, also their tags.
    enum Button { kEnhance = 1, kRefine = 2, kUse = 3, kInlay = 4, kCompound = 5, kSell = 6 };
    static constexpr uint16_t kUseRequest = 0x0402;
    static constexpr eng::Size kSellSize{319, 243};
    static constexpr int kAttributeCount = 10;

    static EquipTipsLayer* create(eng::Size size, int priority, int id, int kind, int context);
    static EquipTipsLayer* create(eng::Size size, int priority, int id, int kind);
    // Another player's piece: its details and the close button only.
    static EquipTipsLayer* create(eng::Size size, int priority, const player_equip_res_s& record);
    ~EquipTipsLayer() override;

    void registerWithTouchDispatcher() override;
    bool touchBegan(eng::Touch* touch) override;

    void CloseTips(eng::Ref* sender);
    void OperateEquipOrProp(eng::Ref* sender);
    void SaleSelectedProp();
    void UseSelectedProp();
    // Open when the function-open cell of the tag is negative or reached by the player's level.
    static bool isFunctionOpen(int tag);

    int kind() const { return m_nKind; }
    int itemId() const { return m_nId; }
    int context() const { return m_nContext; }
    int propType() const { return m_nPropType; }
    int price() const { return m_nPrice; }
    // The action buttons in their order (tag = type); the close button is not among them.
    const std::vector<eng::Node*>& buttons() const { return m_buttons; }
    eng::TextLabel* nameLabel() const { return m_pName; }
    eng::TextLabel* levelLabel() const { return m_pLevel; }

protected:
    EquipTipsLayer() = default;
    bool initWithItem(eng::Size size, int priority, int id, int kind, int context);
    bool initWithRecord(eng::Size size, int priority, player_equip_res_s record);

private:
    bool initFrame(eng::Size size, int priority);
    void buildGoods();
    void buildEquipment(const player_equip_res_s* record);
    void buildAttributes(const player_equip_res_s& record);
    void buildHoles(const player_equip_res_s& record);
    void buildHole(int index, uint32_t value);
    void buildButtons();
    void addCloseButton();
    void sendUse();
    // The count of the stack with this goods id in this bag cell, 0 when it is gone.
    int stackCount() const;
    void showTip(const char* text, int value);
    void closeAndPost(const char* first, const char* second = nullptr, int secondValue = 0);

    void OperateGoods(const eng::NotificationPayload&) {}
    void Affirm(const eng::NotificationPayload&) { CloseTips(nullptr); }

    int m_nPriority = 0;
    int m_nKind = kGoods;
    int m_nId = 0;
    int m_nContext = 0;
    int m_nPropType = 0;
    int m_nPrice = 0;
    int m_nLine = 0;
    eng::Size m_size;
    eng::Node* m_pBoard = nullptr;  // the background, or the window without one
    float m_fBoardHeight = 0;
    std::vector<eng::Node*> m_buttons;  // children while the window stands
    eng::TextLabel* m_pName = nullptr;
    eng::TextLabel* m_pLevel = nullptr;
};
