#pragma once
// The HUD of the world scene: one transparent colour layer over the map that holds every control the
// player sees while walking the world and that opens every system window on request.
//
// Built once per entry into the world (window size, priority −2, z 1 over the map). Its children:
// the popup container at z 20 (windows that stay above the controls), the bottom layer with the
// button row and the chat layer, the function layer with the first menu, the top-right row and the
// operation-tip button, the joystick layer and its toggle, and the world's own layers (fight layer,
// joystick, gathering bar, map-change layer). The first player record adds the status block, the
// task tracker and the map corner.
//
// Observers: the 77 names of the hub are added in init in one fixed order and removed in the
// destructor. Windows whose classes are not built here are created through their SystemWindows
// slots and reached again only through weak handles (or, for the few kept with an extra reference,
// through RefPtrs released when replaced).
//
// Code by concern: UILayer.cpp (build and life cycle), UILayerHub.cpp (observers and windows),
// UILayerMenus.cpp (buttons and rows), UILayerNotices.cpp (rolling bar, chat line, floating
// messages), UILayerInvites.cpp (invitations, prompts, join-team links), UILayerModes.cpp (modes,
// countdowns, awards), UILayerGuide.cpp (guide hooks), UILayerWorld.cpp (the world's own layers),
// UILayerGameCopy.cpp (game-copy entries), UILayerFriendTips.cpp (friend tips) and
// UILayerUnreached.cpp (what nothing in the game starts).

#include <cstdint>
#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "Common/records/map.h"
#include "Common/records/player.h"
#include "Common/records/social.h"
#include "Common/records/task.h"
#include "engine/base/Array.h"
#include "engine/base/Geometry.h"
#include "engine/base/Ref.h"
#include "engine/events/NotificationCenter.h"
#include "engine/scene/Layer.h"
#include "engine/sprites/Sprite.h"
#include "engine/text/TextLabel.h"
#include "engine/ui/MenuItem.h"

class Player;

class UILayer : public eng::ColorLayer {
public:
    using Payload = eng::NotificationPayload;
    // How a system window is opened (UILayerHub.cpp).
    struct OpenForm;

    static constexpr int kPopupZ = 20;
    static constexpr int kWindowZ = 15;
    static constexpr int kDarkBgZ = -4;
    static constexpr int kFightLayerTag = 98;
    static constexpr int kMapCornerTag = 66;
    static constexpr int kOnlineAwardTag = 1012;
    static constexpr int kRankLayerTag = 36;
    static constexpr int kNoticeTag = 6846;
    static constexpr int kFirstPayTag = 20;
    static constexpr int kNewFuncActionTag = 2222;
    // The map container's follow of the light-body scene.
    static constexpr int kLightBodyFollowTag = 0x0F0110;
    static constexpr int kDivineBeastMap = 500002;
    static constexpr int kArenaMap = 500000;
    static constexpr float kWindowScale = 0.86f;
    static constexpr eng::Vec2 kBottomExpanded{0, 0};
    static constexpr eng::Vec2 kBottomCollapsed{0, -85};
    static constexpr eng::Vec2 kChatPlace{22, 80};
    static constexpr eng::Vec2 kJoystickHidden{-200, -200};
    static constexpr const char* kDarkBg = "ui/public/ui_bg_grey.png";
    static constexpr const char* kFirstEnterSetting = "has_first_enter_game";

    // Nothing when the colour layer cannot be made.
    static UILayer* create(eng::Size size, int priority);
    ~UILayer() override;
    bool init(eng::Size size, int priority);

    // The touch handler claims every touch without swallowing it.
    void registerWithTouchDispatcher() override;
    bool touchBegan(eng::Touch* touch) override;
    void touchMoved(eng::Touch*) override {}
    void touchEnded(eng::Touch*) override {}

    // --- life cycle (UILayer.cpp) ---
    void ShowBlood(const Payload& p);
    void requestServerAllData();
    void playOpenningAni(const Payload& p);
    void runTpAni(const Payload& p);
    void onAniFinished(eng::Node* sprite);
    void UIVisible(bool visible);
    void PartUIVisible(const Payload& p);
    void PartUIVisible(int mode);
    void Revive(const Payload& p);
    static int currentTimeInMS();
    // The entries left in a game copy, read from the packed counters by the copy's type.
    static int GetNumGameCopy(int copyId, const game_copy_res_s* counts);
    // The map the player is on, and its type, from the map layer (else from the player record).
    int currentMapId() const;
    int currentMapType() const;

    // --- the hub (UILayerHub.cpp) ---
    bool isFunctionOpen(int function);
    eng::Sprite* initDarkBg();
    void PlayPropAnimation(const Payload& p);
    void ChoosePropFromCSV(int goodsId);
    void hidTaskTalkWnd(const Payload& p);
    void showTaskTalkWnd(const Payload& p);
    void showMiniMap(const Payload& p);
    void showTaskContentWnd(const Payload& p);
    void PlayerDeathWindow(const Payload& p);
    void currentTaskStateChange(const Payload& p);
    void setCurChatChannel(const Payload& p);
    void HideRocker(const Payload& p);
    void taskAwardFromServer(const Payload& p);
    void guideActiveFunction(int taskId);
    void showStoryLayer(const Payload& p);
    void showUseGoodWnd(const Payload& p);
    void intensify_callback_1(const Payload& p);
    void ShowGameCopy(const Payload& p);
    void showTips(const Payload& p);
    void ShowPetSys(const Payload& p);
    void ShowCompetiiveSys(const Payload& p);
    void ShowRoutineWorkSys(const Payload& p);
    void ShowFieldBOSSSys(const Payload& p);
    void ShowActivityAndRewardlSys(const Payload& p);
    void ShowActivituTimingSys(const Payload& p);
    void ShowMoneyTreeLayer(const Payload& p);
    void showAnswerActivityWnd(const Payload& p);
    void skill_info_callback(const Payload& p);
    void intensify_callback(const Payload& p);
    void ShowCompoundSys(const Payload& p);
    void set_callback(const Payload& p);
    void showFriendSocialSys(const Payload& p);
    void ShowSocialContactSys(const Payload& p);
    void player_callback(const Payload& p);
    void faction_callback(const Payload& p);
    void showVipWnd(const Payload& p);
    void ShowTuPuMarket(const Payload& p);
    void ShowNoticeSys(const Payload& p);
    void faction_notice_callback(const Payload& p);
    void showLeagueSkillWnd(const Payload& p);
    void ShowOffLinePracticeWindow(const Payload& p);
    void privateChatMsgRcv(const Payload& p);
    void ShowPayLayer(const Payload& p);
    void ShowShenShouInfo(const Payload& p);
    void ShowActivateLayer(const Payload& p);
    void ShowMigQianKunSys(const Payload& p);
    void bag_callback(const Payload& p);
    void task_callback(const Payload& p);
    void ShopCallBack(const Payload& p);
    void showServerActivityWnd(const Payload& p);
    void displayChatSys(const Payload& p);
    void friends_callback(const Payload& p);
    void ShowMountSys(const Payload& p);

    // The friend tips by command id and result code.
    void responseFromServerFriend(const Payload& p);

    // --- notices, chat line and floating messages (UILayerNotices.cpp) ---
    static constexpr int kRollingBarTag = 10001;
    static constexpr int kRollingBarZ = 5;
    static constexpr size_t kMaxQueuedNotices = 50;
    static constexpr size_t kMaxSystemLines = 5;
    void createRollingNoticeBg();
    void ShowRollingNotice();
    void ShowPlayerNotice(const message_chat& message);
    void ShowWorldBOSSNotice(int index);
    void upDateRollingNoticeContent(float dt);
    void RollingText(float dt);
    void initChatImfoDisplayFrame();
    void msgFilter(const Payload& p);
    void handlerSysMessage(const message_chat& message, int mode);
    void initChatMsg(const message_chat& message);
    void updateTickPacket(const Payload& p);
    void showItemFloatingMsg(const Payload& p);
    void showAttributeFloatingMsg(const Payload& p);
    // A sprite holding the labels of one marked-up line.
    static eng::Sprite* initSysMsgContainer(const std::string& text);
    // The label of one piece: mode 1 size 11, -1 size 15; a leading 0 makes a join-team link.
    static eng::TextLabel* initSysMsgLable(const std::string& text, void* unused, int mode);
    static void initJoinTeamBtn(eng::TextLabel* label, const std::string& text);
    // The count of the character in the text; -1 for no text or the character 0.
    static int strCharacterCount(const char* text, char character);
    // The channel badge's picture; "" for a channel without one.
    static const char* channelImage(int channel);

    // --- modes, countdowns and awards (UILayerModes.cpp) ---
    static constexpr int kPracticeMenuTag = 50001;
    static constexpr int kResultWindowTag = 357;
    static constexpr int kPracticeMap = 500001;
    void showFuncBtn();
    void PeaseCallBack(eng::Ref* sender);
    void KillCallBack(eng::Ref* sender);
    void PKBtnTimeSchedule(float dt);
    void NotiyTimeCountDown(int seconds);
    void NoticeLabel(const std::string& text);
    void RemovePKNotice(eng::Node* box);
    void PracticeExp(const Payload& p);
    void BeganGetExp(eng::Ref* sender);
    void CancelGetExp(eng::Ref* sender);
    void NoticeAction(eng::Node* node);
    void CountDown(int seconds, eng::Node* item);
    void CountSownSchedule(float dt);
    int StopCountDown();
    void EnterGameCopyReplaceMap(const Payload& p);
    void LeaveCallBack(eng::Ref* sender);
    void LeaveGameCopyCallBack(eng::Ref* answer);
    void RemoveLeaveBtn(const Payload& p);
    void ShowGameCopyAward(const Payload& p);
    void ShowCompitiveAward(const Payload& p);
    void OnlineTimeAward(const Payload& p);
    void GetOnlineAward(eng::Ref* sender);
    void GetOnlineAwardResult(const Payload& p);
    void RefreshOnlineTime(float dt);
    void createOnlineTimeLabel(int minutes, int seconds, int unused, bool ready);
    void onlineAwardAnimation();
    void BeAttack(const Payload& p);
    void ReRedCallback(eng::Node* flash);
    eng::Node* peaceButton() const { return m_peace.get(); }
    eng::Node* killButton() const { return m_kill.get(); }
    eng::Node* pkNotice() const { return m_pkNotice.get(); }
    eng::Node* leaveMenu() const { return m_leaveButton.get(); }
    int pkLock() const { return m_pkLock; }

    // --- invitations and replies (UILayerInvites.cpp) ---
    void InvitingGroup(const Payload& p);
    void AcceptInvite(eng::Ref* button);
    void RefuseInvite(eng::Ref* button);
    void CloseComforBg(eng::Node* prompt);
    void InvitingAcceptGroup(const Payload& p);
    void CreateTips(const std::string& text);
    void ShowGroupNotice(const Payload& p);
    void IviteToGangTips(const Payload& p);
    void InviteToSendMsg(eng::Ref* sender);
    void ShowUniformTips(const std::string& text, int mode);
    void inviteMsgClickedCallback(const Payload& p);
    void inviteMsgClicked(eng::Ref* item);
    bool ApplyGroup(int gameCopyId);
    void ShowCopyGroupLayer(const Payload& p);

    // --- menus and buttons (UILayerMenus.cpp) ---
    void createFirstMenu();
    void InitMenuBtn();
    void InitRocker();
    void showCanOperateTip(eng::Ref* sender);
    void InitFirstPayAwardBtn(const Payload& p);
    void InitFirstPayAwardBtn(int state);
    void ShowPayAwardWindow(eng::Ref* button);
    void ShowSecondMenuLayer(eng::Ref* sender);
    void moveOtherFunctionMenuLayer(int direction);
    void updateCanOperateTip(float dt);
    void showCanOperateMenu(eng::Ref* sender);
    void canOperateMenuCallBack(const Payload& p);
    void canOperateMenuCallBack(int operation);
    void showMenuVisible(bool expand);
    void ShowMenu(const Payload& p);
    void RockerVisible(eng::Ref* sender);
    void ShowRocker(const Payload& p);
    void removeOpenNewFuncAction(eng::Node* node);
    void bottomButtonTapped(eng::Ref* sender);
    void topRightButtonTapped(eng::Ref* sender);

    // --- guide hooks and the light-body scene (UILayerGuide.cpp) ---
    void guidOperate(const Payload& p);
    void guideEquipIntensify(int step);
    void guideEquipDegree(int step);
    void guideDiamondCompose(int step);
    void guideDiamondSet(int step);
    void guideStudySkill(int step);
    void guidePetFeed(int step);
    void guidePK(int step);
    void guideStudyMeridian(int step);
    void showGuidOperateWnd(const Payload& p);
    void showGuidOperateWnd(int operation);
    void showOpenEquipWnd(const Payload& p);
    void guideActiveFunWndResponse(const Payload& p);
    void beforeGuideActiveFunWndResponse(const Payload& p);
    void showNotEnoughGuide(const Payload& p);
    void GuideNotEnoughOperate(const Payload& p);
    void showGuideActiveWnd(int function);
    void runQingkungCutScene();
    void runQkAni(eng::Node* node, void* text);
    void runPlayerActFunc();
    void runPlayerAttackEffectAni(eng::Node* player);
    void cameraFollow();
    void doTaskAfterQk();
    void hideDlgBg();
    void removeTransparentLayer();
    void onSkillFinished(eng::Node* node);

    // --- members that nothing in the game calls (UILayerUnreached.cpp) ---
    void createWinUpBtn();
    void initFunctionAllBtnPosition(const Payload& p);
    void initFunctionBtnPositionWithIndex(int n);
    void updateFunctionBtnPosition(int n);
    void beforeUpdateFunctionBtnPosition(int n);
    void runOpenNewFuncAction(eng::Node* node);
    void runQingKungAni(eng::Node* node);
    void qingkungSchedule(float dt);
    void onQingkungFinished(eng::Node* node);
    void TaskTipAutoFindPath(const Payload& p = {});
    void TaskTipAutoFindPathStop(const Payload& p = {});
    void endTaskTipAutoFindPath(const Payload& p = {});
    void ShowZqkSys(eng::Ref* sender);
    void ShowRechargeLayer(eng::Ref* sender);
    void ShowPKSys(eng::Ref* sender);
    void FreeCallBack(eng::Ref* sender);
    void ClickBtnAnimation(eng::Node* item);
    void addMsgContainer(eng::Node* node);
    void removeMsgContainer(eng::Node* node);
    void hidTaskContentWnd(const Payload& p = {});
    void RemoveTexture(const Payload& p = {});
    void ReGetNetWork();
    void showSchoolPartyWnd() {}
    void showTeamWnd() {}
    void team_callback(eng::Ref*) {}
    void ActivityCallBack(eng::Ref*) {}
    void ShowVesselSys(eng::Ref*) {}
    void displayShortMessage() {}
    void sysMsgScheduleCallback(float) {}
    void DissolveGroup() {}

    // --- what tests and neighbours read ---
    int priority() const { return m_priority; }
    eng::Node* popupContainer() const { return m_popup.get(); }
    eng::Layer* bottomLayer() const { return m_bottom.get(); }
    eng::Layer* chatLayer() const { return m_chat.get(); }
    eng::Layer* functionLayer() const { return m_function.get(); }
    eng::Layer* joystickLayer() const { return m_joystickLayer.get(); }
    eng::Node* joystickToggle() const { return m_toggleMenu.get(); }
    eng::MenuItemSprite* toggleItem() const { return m_toggleItem.get(); }
    eng::Node* bottomMenu() const { return m_bottomMenu.get(); }
    eng::Node* firstMenuButton(int i) const;
    eng::Node* firstMenuBadge(int i) const;
    eng::Node* topRightLayer() const { return m_topRight.get(); }
    eng::Node* activityCounterCircle() const { return m_activityCircle.get(); }
    eng::BitmapFontLabel* activityCounter() const { return m_activityCount.get(); }
    eng::Node* operateTipButton() const { return m_operateItem.get(); }
    eng::BitmapFontLabel* operateTipCounter() const { return m_operateCount.get(); }
    eng::Node* statusBlock() const { return m_status.get(); }
    eng::Node* taskTracker() const { return m_tracker.get(); }
    eng::Node* mapCorner() const { return m_corner.get(); }
    eng::Node* openingScene() const { return m_opening.get(); }
    eng::Node* lineBox() const { return m_lineBox.get(); }
    eng::Node* workshop() const { return m_workshop.get(); }
    eng::Node* deathDialog() const { return m_death.get(); }
    eng::Node* npcDialog() const { return m_npcDialog.get(); }
    bool isBottomExpanded() const { return m_bottomExpanded; }
    bool isJoystickShown() const { return m_rockerShown; }
    int chatChannel() const { return m_chatChannel; }

    // Join-team links seen by the chat line; emptied when the HUD goes.
    static std::vector<int> inviteDataVec;

protected:
    UILayer() = default;

private:

    void addObservers();
    // The guide hooks' end of a guide: the bottom row collapsed, the tracker's arrow back.
    void closeGuide();
    void attackEffectOnPlayer();
    // The own player on the map, or nothing.
    static Player* ownPlayer();
    void winUpButtonTapped(eng::Ref* sender);
    // Item n of the function-button layout (1 to 11 the bottom row, 12 to 17 the top row), or nothing.
    eng::Node* functionItem(int n) const;
    // Where each visible item of both rows goes.
    std::vector<std::pair<eng::Node*, eng::Vec2>> functionPlaces() const;
    // The world's own layers (UILayerWorld.cpp).
    void buildWorldLayers();
    void addFightLayer();
    eng::Node* makeJoystick();
    eng::Node* makeOpening();
    eng::Node* makeDeathDialog();
    // The death dialog's close callback: the HUD forgets it.
    void deathClosed(eng::Ref*);
    eng::Node* makeStoryLayer(int story);
    eng::Node* makeGuideScene(int taskId);
    eng::Node* makeTouchShield();
    void showTaskTip();
    void showSmallMapCamera();
    void finishOpening();
    // Where a window sits: the centre of the visible area.
    eng::Vec2 visibleCentre() const;
    // Common form of opening a system window; nothing when the window is not made.
    eng::Node* openWindow(const OpenForm& form, const Payload& sender, const std::function<eng::Node*()>& make);
    void dim(eng::Node* window, eng::Vec2 offset);
    // The dark background inside the window where it covers the visible area on screen, whatever the
    // window's anchor, position and scale.
    void dimOnScreen(eng::Node* window);
    void stripNewFunctionAnimation(const Payload& sender);
    void showLevelTip(int level);
    void openNpcDialogContent(eng::Node* dialog);
    void walkToRoutineNpc();
    void slideBottom(eng::Vec2 to);
    void setRockerSetVisible(bool visible);
    eng::MenuItemSprite* makeButton(const char* picture, float normalScale, float selectedScale, eng::Ref* target,
                                    eng::ObjectSel callback);
    void setCounter(eng::BitmapFontLabel* label, int value);
    // Keeps a weak handle to a window that is open: alive and with a parent.
    static bool isOpen(const eng::WeakHandle<eng::Node>& w);
    // Removes the child with the tag when there is one.
    static void removeTagged(eng::Node* parent, int tag) {
        if (eng::Node* child = parent ? parent->getChildByTag(tag) : nullptr) child->removeFromParent();
    }
    void removeAnimation(eng::Node* sprite) { if (sprite) sprite->removeFromParent(); }

    eng::Size m_winSize;
    eng::Size m_hudSize;
    eng::Size m_visibleSize;
    int m_priority = 0;
    player_subset* m_pPlayer = nullptr;
    int m_chatChannel = 2;
    bool m_bottomExpanded = false;
    bool m_rockerShown = false;
    auto_move_point_s m_autoMove{};

    eng::RefPtr<eng::Node> m_popup;
    eng::WeakHandle<eng::Layer> m_bottom;
    eng::WeakHandle<eng::Layer> m_chat;
    eng::WeakHandle<eng::Node> m_bottomMenu;
    eng::WeakHandle<eng::Layer> m_function;
    eng::WeakHandle<eng::Layer> m_joystickLayer;
    eng::WeakHandle<eng::Node> m_toggleMenu;
    eng::WeakHandle<eng::MenuItemSprite> m_toggleItem;
    eng::WeakHandle<eng::Node> m_firstMenu[3];
    eng::WeakHandle<eng::Node> m_firstBadge[3];
    eng::WeakHandle<eng::Node> m_topRight;
    eng::WeakHandle<eng::Node> m_activityButton;
    eng::WeakHandle<eng::Node> m_activityCircle;
    eng::WeakHandle<eng::BitmapFontLabel> m_activityCount;
    eng::WeakHandle<eng::Node> m_operateItem;
    eng::WeakHandle<eng::BitmapFontLabel> m_operateCount;
    eng::WeakHandle<eng::Node> m_joystick;
    eng::WeakHandle<eng::Node> m_fightLayer;
    eng::WeakHandle<eng::Node> m_leaveButton;

    eng::WeakHandle<eng::Node> m_status;
    eng::RefPtr<eng::Node> m_tracker;
    eng::WeakHandle<eng::Node> m_corner;
    eng::WeakHandle<eng::Node> m_opening;
    eng::RefPtr<eng::Node> m_lineBox;

    eng::RefPtr<eng::Node> m_workshop;
    eng::RefPtr<eng::Node> m_compound;
    eng::WeakHandle<eng::Node> m_figure;
    eng::WeakHandle<eng::Node> m_pet;
    eng::WeakHandle<eng::Node> m_skill;
    eng::WeakHandle<eng::Node> m_arena;
    eng::WeakHandle<eng::Node> m_goodsGrid;
    eng::WeakHandle<eng::Node> m_taskLog;
    eng::WeakHandle<eng::Node> m_friend;
    eng::WeakHandle<eng::Node> m_bagFrame;
    eng::WeakHandle<eng::Node> m_death;
    eng::WeakHandle<eng::Node> m_npcDialog;
    // Kept while it lives, so that a step that reaches it once it has left is told apart.
    eng::RefPtr<eng::Node> m_overlay;
    // The top row of createWinUpBtn; nothing builds it in the game.
    eng::WeakHandle<eng::Node> m_topRow;
    eng::WeakHandle<eng::Node> m_autoWalk;
    eng::RefPtr<eng::Array> m_jumpers;
    bool m_functionLayoutDone = false;
    eng::WeakHandle<eng::Node> m_miniMap;

    // Notices, the chat line and floating messages.
    // A server text of a fixed area: kept when it is UTF-8, otherwise converted from GB2312; bounded.
    static std::string wireText(const char* area, size_t size);
    void chatButtonTapped(eng::Ref* sender);
    void resetRollingBox();
    void showRollingBar(bool shown);
    bool rollingNoticeShown() const;
    static void repositionArr(std::vector<eng::WeakHandle<eng::Node>>& list, float dy);
    void removeSysMsgContainer(eng::Node* box);
    void runMsgFadeOutAct(eng::Node* container);
    void showFloatingBox(eng::Sprite* container);
    void removeFloatingBox(eng::Node* box);
    eng::WeakHandle<eng::Node> m_rollingBg;
    eng::WeakHandle<eng::Node> m_rollingClip;
    eng::WeakHandle<eng::Node> m_rollingBox;
    float m_noticeWidth = 0;
    int m_noticeSeconds = 0;
    // Whether the server notices were there at the bar's last idle look.
    bool m_noticesHeld = false;
    std::deque<message_chat> m_playerNotices;
    bool m_bossShown[3] = {};
    eng::WeakHandle<eng::Node> m_chatBg;
    eng::WeakHandle<eng::Node> m_tickLabel;
    eng::WeakHandle<eng::Node> m_chatHolder;
    std::vector<eng::WeakHandle<eng::Node>> m_sysLines;
    std::vector<eng::WeakHandle<eng::Node>> m_floatingBoxes;

    // Modes, countdowns and awards.
    void sendMode(uint8_t mode);
    // The peace or the kill button as the PK byte says (1 and 3; other values change nothing).
    void showPkMode();
    void showAwardTip(const char* text, int mode);
    int m_resultMode = 1;
    eng::WeakHandle<eng::Node> m_peace;
    eng::WeakHandle<eng::Node> m_kill;
    eng::WeakHandle<eng::Node> m_pkNotice;
    int m_pkLock = 0;
    int m_countTotal = 0;
    int m_countHours = 0;
    int m_countMinutes = 0;
    int m_countSeconds = 0;
    eng::WeakHandle<eng::Node> m_minutesLabel;
    eng::WeakHandle<eng::Node> m_secondsLabel;
    eng::WeakHandle<eng::Node> m_leaveDialog;
    eng::WeakHandle<eng::Node> m_redFlash;
    eng::WeakHandle<eng::Node> m_awardButton;
    eng::WeakHandle<eng::Node> m_awardTime;
    eng::WeakHandle<eng::Node> m_awardText;
    int m_awardLeft = 0;
    uint32_t m_awardHeld = 0;

    // Invitations.
    void answerInvite(eng::Ref* button, uint16_t cmd);
    uint32_t m_inviteGangId = 0;
};
