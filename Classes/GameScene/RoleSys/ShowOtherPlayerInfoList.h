#pragma once
// The small menu on another player: invite to the gang (0x0323), black list (0x0304), add as friend
// (0x0300), private chat ("private_chat_m") and view ("show_other_player_info"). Mode 0 is the map's
// (every button closes it), mode 1 the arena's (black list and view keep it open, private chat is
// off). It keeps its own copy of the player's record; the name is cut to 31 bytes on a character
// boundary and passed on as it stands.
//
// Touch: a swallowing handler at its priority that claims every touch and closes the popup on one
// outside its background; its buttons' menus at that priority are asked first.

#include <cstdint>
#include <string>

#include "Common/records/map.h"
#include "engine/scene/Layer.h"

namespace eng {
class MenuItemSprite;
class Sprite;
}  // namespace eng

class ShowOtherPlayerInfoList : public eng::Layer {
public:
    enum Button { kInvite = 0, kBlackList = 1, kFriend = 2, kPrivateChat = 3, kView = 4, kButtonCount = 5 };
    static constexpr int kBackgroundTag = 1001;
    static constexpr int kTipZ = 10000;
    static constexpr eng::Color3B kGrey{166, 166, 166};

    static ShowOtherPlayerInfoList* create(eng::Size size, int priority, int mode, const map_player_r_subset* record);
    ~ShowOtherPlayerInfoList() override = default;

    void registerWithTouchDispatcher() override;
    bool touchBegan(eng::Touch* touch) override;

    void ShowSelectPlayerInfo(eng::Ref* sender);
    void CloseSys();

    eng::MenuItemSprite* button(int index) const;
    eng::Sprite* background() const { return m_pBackground; }
    const std::string& name() const { return m_name; }

protected:
    ShowOtherPlayerInfoList() = default;
    bool initWithRecord(eng::Size size, int priority, int mode, const map_player_r_subset* record);

private:
    void addButtons();
    void invite();
    bool closesOn(int tag) const;
    void createTips(const char* text);

    int m_nPriority = 0;
    int m_nMode = 0;
    map_player_r_subset m_record{};
    uint32_t m_uRoleId = 0;
    std::string m_name;
    eng::Sprite* m_pBackground = nullptr;
    eng::MenuItemSprite* m_buttons[kButtonCount] = {};
};
