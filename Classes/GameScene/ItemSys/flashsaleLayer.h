#pragma once
// A timed sale of two goods at a reduced price with an hours:minutes:seconds countdown, meant to sit
// beside a goods grid. Its offers come through setOffers; "refresh_goods" fills the cells from them,
// and a caller that shows it drives RefreshTime every second. Its rows are the goods table read with
// the quoted-field reader from the data folder.
//
// Touch: it swallows every touch at its priority; its buttons sit ten steps before it.

#include <array>
#include <cstdint>
#include <vector>

#include "engine/events/NotificationCenter.h"
#include "engine/scene/Layer.h"

namespace eng {
class MenuItem;
class TextLabel;
}  // namespace eng

// One goods row of the panel (goods ids have five digits: 32 bits).
struct blackmarket_prop_s {
    uint32_t goods_id;
    uint32_t price;  // the regular price
    char name[32];
    char icon[64];  // the picture is "icon/" + icon
    char describe[306];
};

// One offer: offer type 6 is a flash sale; the end time is on the server's clock, in seconds.
struct blackmarket_res_s {
    uint32_t goods_id;
    uint16_t type;
    uint32_t end_time;
    uint32_t price;  // the current price
};

class flashsaleLayer : public eng::Layer {
public:
    static constexpr uint16_t kFlashSale = 6;
    static constexpr int kCells = 2;
    static constexpr eng::Size kDialogSize{337, 396};

    static flashsaleLayer* create(eng::Size size, int priority);

    void registerWithTouchDispatcher() override;
    bool touchBegan(eng::Touch* touch) override { return true; }
    void onEnter() override;
    void onExit() override;

    void setOffers(std::vector<blackmarket_res_s> offers) { m_offers = std::move(offers); }
    void RefreshGoods(const eng::NotificationPayload& payload);
    void RefreshTime(float dt);
    // The pressed button's tag is its goods row.
    void BuyPropLayer(eng::Ref* sender);

    const std::vector<blackmarket_prop_s>& rows() const { return m_rows; }
    eng::TextLabel* countdownLabel() const { return m_pCountdown; }
    eng::TextLabel* nameLabel(int cell) const { return m_cells[static_cast<size_t>(cell)].name; }
    eng::TextLabel* regularPriceLabel(int cell) const { return m_cells[static_cast<size_t>(cell)].regular; }
    eng::TextLabel* currentPriceLabel(int cell) const { return m_cells[static_cast<size_t>(cell)].current; }
    eng::MenuItem* buyButton(int cell) const { return m_cells[static_cast<size_t>(cell)].buy; }
    int64_t secondsLeft() const { return m_nSecondsLeft; }

    // The server's clock in seconds: the clock plus the clock-sync offset.
    static int64_t serverSeconds();

protected:
    flashsaleLayer() = default;
    bool initWithSize(eng::Size size, int priority);

private:
    struct Cell {
        eng::Node* picture = nullptr;
        eng::TextLabel* name = nullptr;
        eng::TextLabel* regular = nullptr;
        eng::TextLabel* current = nullptr;
        eng::MenuItem* buy = nullptr;
        eng::Node* iconMenu = nullptr;
        int offer = -1;  // the offer it shows
    };
    void readRows();
    void buildCell(int i, eng::Vec2 at);
    void fillCell(int i, const blackmarket_res_s& offer, int row);
    void showTime();

    int m_nPriority = 0;
    std::vector<blackmarket_prop_s> m_rows;
    std::vector<blackmarket_res_s> m_offers;
    std::array<Cell, kCells> m_cells{};
    eng::Node* m_pBackground = nullptr;
    eng::TextLabel* m_pCountdown = nullptr;
    int64_t m_nSecondsLeft = 0;
};
