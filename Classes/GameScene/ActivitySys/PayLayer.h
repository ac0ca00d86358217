#pragma once
// The recharge window: the yuanbao packs of the pack table, two to a row. Tapping a pack asks the
// update-and-payment web service for an order (blocking the game thread until it answers) and hands
// the order text with the pack's price to the app's payment method, then reports the charge; the
// yuanbao arrive later through the server's money push. An order is a 2xx answer whose body is
// non-empty and holds no NUL byte; anything else ends the payment silently. A charge is reported only
// once the Java side took the payment; without its ids or its payment method the tap shows the
// HUD's failure tip. A pack handed on waits out the time-out before it can start another payment (no
// reply names a pack).

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "Net/PendingRequest.h"
#include "engine/scene/Layer.h"

namespace eng {
class MenuItemSprite;
class Touch;
}  // namespace eng
class GridView;

// One pack as the window keeps it; 0 for a missing cell.
struct pay_data {
    int amount = 0;  // "buy_number", the yuanbao
    int price = 0;   // "price", in yuan
};

class PayLayer : public eng::Layer {
public:
    static constexpr eng::Size kSize{800, 480};
    static constexpr eng::Size kCellSize{305, 90};
    static constexpr eng::Size kListView{614, 280};
    static constexpr const char* kPayMethod = "callSiPaymentMethod";
    static constexpr const char* kPaySignature = "(Ljava/lang/String;I)Ljava/lang/String;";

    static PayLayer* create(int priority);
    ~PayLayer() override = default;

    bool Init(int priority);
    void onEnter() override { eng::Layer::onEnter(); }
    void onExit() override { eng::Layer::onExit(); }
    bool touchBegan(eng::Touch*) override { return true; }
    void registerWithTouchDispatcher() override;

    void InitShowPayBtn();
    pay_data* InitPayInfo(eng::Node* node, float scale, int row);
    void PayBtnCallBack(eng::Ref* sender);
    void ShowVipWindow(eng::Ref* sender);
    void CloseLayer(eng::Ref* sender);

    // Whether an answer of the service is an order.
    static bool isOrder(int status, const std::string& body);

    // Seen by tests.
    GridView* packList() const { return m_pGrid; }
    eng::MenuItemSprite* vipItem() const { return m_pVipItem; }
    eng::MenuItemSprite* closeItem() const { return m_pCloseItem; }
    // The pack buttons in table order.
    const std::vector<eng::MenuItemSprite*>& packButtons() const { return m_packButtons; }

private:
    PayLayer() = default;
    // The order asked for and handed to the Java side; whether the Java side took it.
    bool startPayment(const pay_data& pack);

    int m_nPriority = 0;
    // Each entry owned on its own, so the buttons' user data stays valid while the list grows.
    std::vector<std::unique_ptr<pay_data>> m_payData;
    std::vector<eng::MenuItemSprite*> m_packButtons;
    std::map<const pay_data*, PendingRequest> m_payments;
    GridView* m_pGrid = nullptr;
    eng::MenuItemSprite* m_pVipItem = nullptr;
    eng::MenuItemSprite* m_pCloseItem = nullptr;
};
