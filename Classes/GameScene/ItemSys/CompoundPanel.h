#pragma once
// The compound panels: a list of the compoundable goods of the bag, four material slots, a result
// slot, an amount chooser and a compound button. Four identical pieces make one of the next grade;
// 0x0411 asks for `amount` compounds and "compoundPacketRcv" brings the result.
//
// One core serves the family; each member differs only by its policy: which goods it lists, a card
// per goods id (carrying its first bag entry) or per bag entry, which count it reads where (the pieces
// held, the first entry's or the card entry's own), its warnings, sounds, delays, priorities and
// pictures. GemView and EnhanceStone are the compound window's two tabs; KnightOrder, PetFood, PetSkill
// and PetSavvy are members no window shows; the workshop's CompoundView is one more.
//
// Cards and slots keep goods ids (and a card its bag cell), never a bag record: the bag pushes
// delete entries at count 0 and add new ones while the panel is open, so every tap and redraw looks
// the entry up again, and a gone entry draws nothing and acts on nothing.

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "GameScene/ItemSys/WorkshopKit.h"
#include "Net/PendingRequest.h"
#include "engine/events/NotificationCenter.h"

class GridView;
class ScrollView;
namespace eng {
class MenuItemSprite;
class Sprite;
class TextLabel;
}  // namespace eng

class CompoundPanel : public WorkshopPane {
public:
    static constexpr uint16_t kCompoundRequest = 0x0411;
    static constexpr const char* kLineNotification = "notifyRunCompoundLineAnimation";
    static constexpr const char* kSuccessNotification = "notifyRunCompoundSuccessAnimation";
    static constexpr int kCountTag = 10;
    static constexpr int kSlots = 4;

    enum class Count { Held, FirstEntry, Entry };
    struct Policy {
        bool (*listed)(uint32_t goodsId) = nullptr;
        bool perEntry = false;        // a card per bag entry, else one per goods id
        Count tapCount = Count::Held;     // the count a card tap takes from
        Count readyCount = Count::Held;   // the count the ready test needs 4 of
        Count deselectCount = Count::Held;
        Count successCount = Count::Held;
        bool amountChooser = true;    // else the amount sent is 0
        bool mismatchSetsAmount = true;
        bool byPosition = false;      // compares columns 5 and 32 of the goods table, else by name
        bool warnings = true;         // the ready test's warnings
        bool lines = true;            // posts the line and burst notifications
        const char* compoundSound = "music/effect/hecheng.mp3";
        bool failureWarning = true;   // "合成失败" for 2 s
        bool successWarning = false;  // "compoundSuccess" for 1 s
        float reenable = 2.0f;
        bool movesAlways = false;     // the list moves to a new card however few cards it has
        bool amountAfterSuccess = false;  // the amount label is redrawn after every success
        bool topLevelForFour = false;     // four left: all slots kept, the card at 0
        float warningRise = 0;
        bool guardAsLongAsWarning = false;
        int warningZ = 200;
        bool warningOnParent = true;
        bool ownContentSize = true;
        const char* cardPicture = workshop_kit::kCardPicture;
        const char* slotPicture = "scene/equipsys/s_equip_bg_emptyBg.png";
        const char* areaPicture = "scene/compoundSys/gemsys/s_equip_bg_compoundArea.png";
        int scrollPriority = -201;
        int cardPriority = -200;
        int slotPriority = -132;
        int buttonPriority = -132;
        eng::Size listSize{200, 355};
        eng::Vec2 listAt{93, 33};
        std::array<eng::Vec2, 5> slotAt{{{427, 332}, {620, 332}, {427, 140}, {620, 140}, {522, 236}}};
        eng::Vec2 plusAt{470, 30};
        eng::Vec2 minusAt{320, 30};
        eng::Vec2 compoundAt{570, 30};
        // Card pictures from another table (pet skills), else the goods table.
        bool petSkillTable = false;
    };

    ~CompoundPanel() override;

    // 1 taps the first card, 2 presses the compound button.
    void doGuideByID(int step);
    void cardTapped(eng::Ref* sender);
    void slotTapped(eng::Ref* sender);
    void plusPressed(eng::Ref* sender);
    void minusPressed(eng::Ref* sender);
    void compoundPressed(eng::Ref* sender);
    // The workshop view's automatic compound: does nothing.
    void autoCompoundPressed(eng::Ref* sender = nullptr) {}
    void compoundPacketRcv(const eng::NotificationPayload&);

    struct Card {
        eng::Node* cell = nullptr;
        eng::MenuItemSprite* button = nullptr;
        uint32_t goodsId = 0;
        uint16_t bagCell = 0;
    };
    uint32_t slotGoods(int slot) const { return m_slots[static_cast<size_t>(slot)]; }
    int selectedCount() const { return m_nSelected; }
    uint32_t amount() const { return m_nAmount; }
    eng::TextLabel* amountLabel() const { return m_pAmountLabel; }
    eng::MenuItemSprite* slotItem(int slot) const { return m_slotItems[static_cast<size_t>(slot)]; }
    eng::MenuItemSprite* compoundButton() const { return m_pCompound; }
    eng::MenuItemSprite* plusButton() const { return m_pPlus; }
    eng::MenuItemSprite* minusButton() const { return m_pMinus; }
    const std::vector<Card>& cards() const { return m_cards; }
    // The count a card shows ("" when it has no count label).
    std::string cardCount(const Card& card) const;
    ScrollView* scroll() const { return m_pScroll; }
    GridView* grid() const { return m_pGrid; }

protected:
    explicit CompoundPanel(Policy policy) : m_policy(policy) {}
    bool initPanel(eng::Sprite* background);
    const Policy& policy() const { return m_policy; }

private:
    void buildList();
    void buildSlots();
    bool addCard(const bag_goods_s& entry);
    Card* firstCardOf(uint32_t goodsId);
    const Card* cardOfButton(const eng::Ref* button) const;
    const bag_goods_s* entryOf(const Card& card) const;
    uint64_t countOf(Count rule, uint32_t goodsId, const bag_goods_s* entry) const;
    void showCount(uint32_t goodsId, int64_t count);
    void fillSlot(int slot, uint32_t goodsId);
    void emptySlot(int slot);
    void clearAllSlots();
    void showAmount();
    bool sameKind(uint32_t a, uint32_t b) const;
    void warn(const char* textValue, int seconds);
    void armTap(float);
    void lapse(float);
    void reenable(float);
    // No answer within the time-out: the button may send again.
    void answerLapsed(float);
    void postLines(int value);

    Policy m_policy;
    std::array<uint32_t, kSlots> m_slots{};
    std::array<eng::MenuItemSprite*, kSlots + 1> m_slotItems{};
    int m_nSelected = 0;
    uint32_t m_nAmount = 0;
    uint32_t m_nMaxAmount = 0;
    uint32_t m_nSentGoods = 0;
    bool m_bTapPending = false;
    PendingRequest m_compound;
    ScrollView* m_pScroll = nullptr;
    GridView* m_pGrid = nullptr;
    std::vector<Card> m_cards;
    eng::MenuItemSprite* m_pCompound = nullptr;
    eng::MenuItemSprite* m_pPlus = nullptr;
    eng::MenuItemSprite* m_pMinus = nullptr;
    eng::TextLabel* m_pAmountLabel = nullptr;
};

// The compound window's gem tab: gems ("prop_type" 50-59), one card per goods id, pieces held.
class GemView : public CompoundPanel {
public:
    static GemView* create(eng::Sprite* background);
    static Policy gemPolicy();

private:
    GemView() : CompoundPanel(gemPolicy()) {}
};

// The enhance-stone tab: "prop_type" 11; the first bag entry's count in the ready test, a deselect and
// after a success.
class EnhanceStone : public CompoundPanel {
public:
    static EnhanceStone* create(eng::Sprite* background);

private:
    EnhanceStone();
};

// Knight orders ("prop_type" 8): one card per bag entry, every count the entry's own.
class KnightOrder : public CompoundPanel {
public:
    static KnightOrder* create(eng::Sprite* background);
    static Policy entryPolicy(bool (*listed)(uint32_t));

private:
    KnightOrder();
};

// Pet food ("prop_type" 61), as KnightOrder.
class PetFood : public CompoundPanel {
public:
    static PetFood* create(eng::Sprite* background);

private:
    PetFood();
};

// Pet skill items ("prop_type" 63), as KnightOrder with the pet-skill table's icon and name.
class PetSkill : public CompoundPanel {
public:
    static PetSkill* create(eng::Sprite* background);

private:
    PetSkill();
};

// Pet comprehension items ("prop_type" 62), as GemView with the first entry's count after a deselect
// and a success.
class PetSavvy : public CompoundPanel {
public:
    static PetSavvy* create(eng::Sprite* background);

private:
    PetSavvy();
};
