#pragma once
// The chat window of the world scene: the recent messages of one listened channel (world, gang,
// team or private), a field for a short message (at most 27 characters) sent on a chosen channel
// (world, local, team, gang or private), and the private target picked by tapping a sender's name.
//
// It takes every touch at -132; its three menus sit at -150, the send-channel list at -4320, the
// message list at -133 without swallowing. Rows point at records of the store's chat history, which
// lives until shut-down. It observes "chatMessageRcv" from its creation to its destruction and posts
// "changeOfChannelUILayer" with the listened channel at creation and on every tab change.

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/events/NotificationCenter.h"
#include "engine/scene/Layer.h"
#include "engine/text/TextField.h"

class GridView;
class ScrollView;
struct message_chat;

namespace eng {
class MenuItem;
class MenuItemSprite;
class TextLabel;
}  // namespace eng

class ChatView : public eng::Layer, public eng::TextFieldDelegate {
public:
    enum Channel : int { kBroadcast = 0, kSystem = 1, kWorld = 2, kGang = 3, kPrivate = 4, kTeam = 5, kLocal = 6 };

    static constexpr int kTouchPriority = -132;
    static constexpr int kMenuPriority = -150;
    static constexpr int kListPriority = -133;
    static constexpr int kJoinTeamPriority = -132;
    static constexpr int kPopupPriority = -132;
    static constexpr int kChannelListPriority = -4320;
    static constexpr int kMaxRows = 60;
    static constexpr size_t kMaxChars = 27;
    static constexpr eng::Size kCellSize{634, 20};
    static constexpr eng::Size kListSize{634, 285};
    static constexpr size_t kTargetNameBytes = 20;

    static constexpr const char* kWindowBg = "ui/public/ui_public_window_bg.png";
    static constexpr const char* kCloseButton = "ui/public/ui_btn_close.png";
    static constexpr const char* kMessageBg = "scene/chatsys/s_chatsys_chatMessageBg.png";
    static constexpr const char* kTabNormal = "ui/public/ui_label_btn_n.png";
    static constexpr const char* kTabChosen = "ui/public/ui_label_btn_t.png";
    static constexpr const char* kInputBg = "scene/chatsys/s_chatsys_inputBg.png";
    static constexpr const char* kSendChannelBg = "scene/chatsys/s_chatsys_whisperObjectNameBg.png";
    static constexpr const char* kButton = "scene/chatsys/s_chatsys_chatSysBtn.png";
    static constexpr const char* kChannelListBg = "scene/chatsys/s_chatsys_channelBg.png";
    static constexpr const char* kPopupBg = "scene/chatsys/s_chatsys_infoBg.png";
    static constexpr const char* kPopupButton = "scene/chatsys/s_chatsys_interactBtn.png";
    static constexpr const char* kFont = "DFYuanW7-GB2312.ttf";
    static constexpr eng::Color3B kNameColour{0, 246, 255};

    // Listens on channel 2, 3, 4 or 5 with that tab chosen; for 4 the target becomes the private
    // target. Other channels build the defaults (world) with no tab chosen.
    static ChatView* create(int channel, uint32_t targetId, const char* targetName);
    static ChatView* create(int channel);
    static ChatView* create();
    ~ChatView() override;

    // --- what the window does ---
    void updateMsgScrollView(const eng::NotificationPayload& payload);
    void switchListenChannel(eng::Ref* sender);
    void switchSendChannel(eng::Ref* sender);
    void selecteChannelCallback(eng::Ref* sender);
    void sendBtnClickedCallback(eng::Ref* sender);
    void insertBtnClickedCallback(eng::Ref*) {}
    void closeChatView(eng::Ref* sender);
    void playerNameClickedCallback(eng::Ref* sender);
    void privateObjectSelectedCallback(eng::Ref* sender);
    void callUILayerInviteToTeamFunc(eng::Ref* sender);
    void popupButtonCallback(eng::Ref*) {}

    // The sender's name and the message of a chat text: what precedes and follows the first ":";
    // a text without one is all message.
    static void getPlayerNameFromMessage(std::string_view text, std::string* name, std::string* message);

    // --- what the window shows (tests and the HUD read these) ---
    int sendChannel() const { return m_nSendChannel; }
    int listenChannel() const { return m_nListenChannel; }
    uint32_t privateTargetId() const { return m_uPrivateId; }
    const char* privateTargetName() const { return m_szPrivateName; }
    GridView* messageGrid() const { return m_pGrid; }
    ScrollView* messageScrollView() const { return m_pScrollView; }
    eng::TextField* textField() const { return m_pTextField; }
    eng::TextLabel* sendChannelLabel() const { return m_pSendChannelLabel; }
    // Tabs in the order world, gang, team, private.
    eng::MenuItemSprite* tab(int index) const { return m_tabs[index]; }
    eng::TextLabel* tabLabel(int index) const { return m_tabLabels[index]; }
    eng::MenuItemSprite* sendButton() const { return m_pSendButton; }
    eng::MenuItemSprite* closeButton() const { return m_pCloseButton; }
    eng::MenuItemSprite* sendChannelButton() const { return m_pSendChannelButton; }
    eng::Node* inputBar() const { return m_pInputBg; }
    // The send-channel list (world, local, team, gang, private) once built.
    eng::Node* channelList() const { return m_pChannelList; }
    eng::MenuItem* channelListItem(int index) const { return m_channelItems[index]; }
    eng::TextLabel* channelListLabel(int index) const { return m_channelLabels[index]; }
    eng::Node* namePopup() const { return m_pNamePopup; }
    const std::vector<std::string>& filterWords() const { return m_filterWords; }

    bool touchBegan(eng::Touch* touch) override;
    void touchEnded(eng::Touch* touch) override;
    bool onTextFieldInsertText(eng::TextField* sender, const char* text, int len) override;

protected:
    ChatView() = default;
    bool initChatView(int channel, uint32_t targetId, const char* targetName);

private:
    void buildFrame();
    void buildTabs();
    void buildInputBar();
    void initMessageScrollView();
    void initSwitchChannelView();
    void showChannelList();
    void hideChannelList();
    void initPlayerNameClickedView(const message_chat* record);
    void closeNamePopup();
    // Chooses a listen tab (world 2, gang 3, private 4, team 5), as a tap does.
    void chooseListenChannel(int channel, bool withSound);
    void updateChannelBg(int chosen);
    void initCurSendChannelName();
    // Appends the rows of the listened channel kept in the history since it was last looked at.
    void showNewRecords();
    void appendRow(const message_chat* record);
    void scrollToNewest();
    eng::Node* initChatLabel(const message_chat* record);
    void addStyledPieces(eng::Node* row, const std::string& message, float x);
    bool isReadyToSendMessage() const;
    // False when nothing went out (no gang for the gang channel).
    bool sendChatMessageToSvr(const std::string& typed);
    void setPrivateTargetName(std::string_view name);
    std::string channelName(int channel) const;

    int m_nSendChannel = kWorld;
    int m_nListenChannel = kWorld;
    uint32_t m_uPrivateId = 0;
    char m_szPrivateName[kTargetNameBytes] = {};
    std::array<std::string, 4> m_channelNames;  // world, gang, team, private
    bool m_bChannelListBuilt = false;
    bool m_bChannelListShown = false;
    bool m_bNamePopupShown = false;
    std::vector<std::string> m_filterWords;
    eng::Size m_screen;
    // How much of the store's chat history the list has looked at.
    size_t m_historySeen = 0;

    // Children (of the window or of its children).
    eng::Node* m_pWindowBg = nullptr;
    eng::Node* m_pMessageBg = nullptr;
    eng::Node* m_pInputBg = nullptr;
    eng::MenuItemSprite* m_pCloseButton = nullptr;
    eng::MenuItemSprite* m_pSendButton = nullptr;
    eng::MenuItemSprite* m_pSendChannelButton = nullptr;
    eng::TextLabel* m_pSendChannelLabel = nullptr;
    eng::TextField* m_pTextField = nullptr;
    std::array<eng::MenuItemSprite*, 4> m_tabs{};
    std::array<eng::TextLabel*, 4> m_tabLabels{};
    ScrollView* m_pScrollView = nullptr;
    GridView* m_pGrid = nullptr;
    eng::Node* m_pChannelList = nullptr;
    std::array<eng::MenuItem*, 5> m_channelItems{};
    std::array<eng::TextLabel*, 5> m_channelLabels{};
    eng::Node* m_pNamePopup = nullptr;
};
