#pragma once
// The workshop's mount tab: the equipment on the left, the four gem sockets of the selected piece in
// the middle (the gem's name and bonus, or the level at which a socket opens), the gems of the bag on
// the right. A double tap on a gem mounts it into the first open empty socket, one on a socket takes
// its gem out; a single tap opens the item tips with a mount or remove button. Sends 0x0412 and
// 0x0413 and redraws from the store on "mountPacketRcv" and "removePacketRcv".
//
// Sockets: 1 is open and empty, 90001-99998 a mounted gem, anything else locked. Gem cards keep the
// goods id and bag cell of their entry, never the entry.

#include <array>
#include <cstdint>
#include <vector>

#include "GameScene/ItemSys/WorkshopKit.h"
#include "Net/PendingRequest.h"
#include "engine/events/NotificationCenter.h"

class EquipViewController;
namespace eng {
class MenuItemSprite;
class TextLabel;
}  // namespace eng

class MountView : public WorkshopPane {
public:
    static constexpr uint16_t kMountRequest = 0x0412;
    static constexpr uint16_t kRemoveRequest = 0x0413;
    static constexpr int kTipsPriority = -900;
    static constexpr float kDoubleTap = 0.7f;

    static MountView* create(EquipViewController* host);
    ~MountView() override;

    // 1 mounts the gem of the first gem card.
    void doGuideByID(int step);
    void selectCard(eng::Ref* sender);
    void showEquipTips(eng::Ref* sender);
    void gemTapped(eng::Ref* sender);
    void socketTapped(eng::Ref* sender);
    void mountPacketRcv(const eng::NotificationPayload&);
    void removePacketRcv(const eng::NotificationPayload&);
    void mountFromTips(const eng::NotificationPayload&);
    void removeFromTips(const eng::NotificationPayload&);

    struct GemCard {
        eng::MenuItemSprite* icon = nullptr;
        eng::TextLabel* count = nullptr;
        uint32_t goodsId = 0;
        uint16_t bagCell = 0;
    };
    uint32_t selectedId() const { return m_nSelectedId; }
    int firstEmptySocket() const { return m_nFirstEmpty; }
    int mountedCount() const { return m_nMounted; }
    bool mountPending() const { return m_mount.pending(); }
    eng::MenuItemSprite* socket(int number) const { return m_sockets[static_cast<size_t>(number - 1)]; }
    eng::TextLabel* nameLine(int number) const { return m_names[static_cast<size_t>(number - 1)]; }
    eng::TextLabel* bonusLine(int number) const { return m_bonuses[static_cast<size_t>(number - 1)]; }
    const std::vector<GemCard>& gemCards() const { return m_gems; }
    const workshop_kit::EquipCardList& list() const { return m_list; }

private:
    MountView() = default;
    bool initWithHost(EquipViewController* host);
    void buildGemList();
    void select(uint32_t equipId);
    void recompute(const player_equip_res_s& piece);
    void drawSocket(int number, uint32_t value);
    void drawGemLine(eng::Node* cell, const player_equip_res_s& piece);
    void mount(uint32_t gemId);
    void removeAt(int number);
    void redrawGemCount(uint32_t gemId);
    void openPendingTips(float);
    void message(const char* key, int seconds);
    void refreshHost();

    enum class Pending { None, Gem, Socket };
    eng::WeakHandle<EquipViewController> m_host;
    uint32_t m_nSelectedId = 0;
    std::array<uint32_t, 4> m_values{};
    std::array<int64_t, 4> m_types{};
    int m_nFirstEmpty = 0;
    int m_nLastEmpty = 0;
    int m_nMounted = 0;
    uint32_t m_nTipsGoods = 0;
    Pending m_pending = Pending::None;
    uint32_t m_nPendingItem = 0;  // the gem's goods id, or the socket number
    PendingRequest m_mount;
    std::array<eng::MenuItemSprite*, 4> m_sockets{};
    std::array<eng::TextLabel*, 4> m_names{};
    std::array<eng::TextLabel*, 4> m_bonuses{};
    workshop_kit::EquipCardList m_list;
    ScrollView* m_pGemScroll = nullptr;
    GridView* m_pGemGrid = nullptr;
    std::vector<GemCard> m_gems;
};
