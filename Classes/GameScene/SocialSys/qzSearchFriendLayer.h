#pragma once
// The page for finding a player by name. In query mode (1) a name box (at most 10 characters) and a
// search button send 0x0305; in result mode (2) it shows the first search row (portrait, name, level,
// number) with view, private chat and add-as-friend. The result page keeps its own copy of that row,
// so its actions hold after a later search replaced the store's list.
//
// It claims every touch at -132 while it and its parents are shown. Its close button takes the page
// from its parent and leaves its children, so an owner that keeps it can show it again.

#include <cstdint>
#include <optional>

#include "Common/records/social.h"
#include "engine/scene/Layer.h"
#include "GameScene/SocialSys/EditBoxLog.h"
#include "engine/ui/EditBox.h"

namespace eng {
class MenuItemSprite;
class TextLabel;
}  // namespace eng

class qzSearchFriendLayer : public eng::ColorLayer, public EditBoxLog {
public:
    static constexpr int kTouchPriority = -132;
    static constexpr int kMaxNameChars = 10;
    static constexpr int kBackgroundTag = 20012;
    static constexpr const char* kOwnName = "查找的玩家是你自己！";
    static constexpr const char* kFont = "DFYuanW7-GB2312.ttf";
    enum Mode : int { kQuery = 1, kResult = 2 };
    enum Tag : int { kSearchTag = 1, kCloseTag = 2 };

    // Modes other than 1 and 2 build an empty page.
    static qzSearchFriendLayer* create(eng::Size size, int, int mode, eng::Node* owner);

    void requestQuery(const std::string& name);
    void searchCallBack(eng::Ref* sender);
    void seeCallBack(eng::Ref* sender);
    void chatCallBack(eng::Ref* sender);
    void addFriendCallBack(eng::Ref* sender);
    // The page keeps no result list: nothing to reload.
    void updateData() {}

    int mode() const { return m_nMode; }
    eng::EditBox* nameBox() const { return m_pNameBox; }
    eng::MenuItemSprite* searchButton() const { return m_pSearchButton; }
    eng::MenuItemSprite* closeButton() const { return m_pCloseButton; }
    eng::MenuItemSprite* seeButton() const { return m_pSeeButton; }
    eng::MenuItemSprite* chatButton() const { return m_pChatButton; }
    eng::MenuItemSprite* addButton() const { return m_pAddButton; }
    eng::Node* portrait() const { return m_pPortrait; }
    eng::TextLabel* nameLabel() const { return m_pName; }
    eng::TextLabel* levelLabel() const { return m_pLevel; }
    eng::TextLabel* numberLabel() const { return m_pNumber; }
    uint32_t foundRoleId() const { return m_uFoundId; }
    // "ui/UILayer/playerIcon<job><sex>.png" when both are 1 or 2, else the first one.
    static std::string portraitOf(uint16_t job, uint16_t sex);

    bool touchBegan(eng::Touch* touch) override;


protected:
    qzSearchFriendLayer() = default;
    bool initWithMode(eng::Size size, int mode);

private:
    void buildQuery();
    void buildResult();
    eng::MenuItemSprite* closeButtonOn(eng::Node* menu);
    void closePage();

    eng::Size m_size;
    int m_nMode = 0;
    eng::Node* m_pOwner = nullptr;  // kept, not read
    eng::EditBox* m_pNameBox = nullptr;
    eng::MenuItemSprite* m_pSearchButton = nullptr;
    eng::MenuItemSprite* m_pCloseButton = nullptr;
    eng::MenuItemSprite* m_pSeeButton = nullptr;
    eng::MenuItemSprite* m_pChatButton = nullptr;
    eng::MenuItemSprite* m_pAddButton = nullptr;
    eng::Node* m_pPortrait = nullptr;
    eng::TextLabel* m_pName = nullptr;
    eng::TextLabel* m_pLevel = nullptr;
    eng::TextLabel* m_pNumber = nullptr;
    uint32_t m_uFoundId = 0;
    std::optional<friend_looksres_s> m_found;
};
