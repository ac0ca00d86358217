#pragma once
// What the gang windows share: every gang request, built from the own player record, the gang id it
// holds and the selected server (server id 0 while no server is chosen); the short tip on the window's
// parent; strict table numbers; and the names of jobs and positions.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "GameScene/SocialSys/SocialRequests.h"
#include "engine/base/Geometry.h"
#include "engine/events/NotificationCenter.h"

struct csv_s;
struct player_subset;
struct player_in_gang_s;
struct gang_info_res_s;
namespace eng {
class Node;
}  // namespace eng

namespace gang_kit {

inline constexpr const char* kFont = "DFYuanW7-GB2312.ttf";
inline constexpr const char* kClickSound = "music/effect/dianji.mp3";
inline constexpr const char* kCloseSound = "music/effect/close.mp3";
inline constexpr const char* kAwardSound = "music/effect/lingqujiangli.mp3";
inline constexpr eng::Color3B kGrey{166, 166, 166};
inline constexpr eng::Color3B kPurple{166, 0, 255};
inline constexpr eng::Color3B kOwnBlue{0, 0, 255};
// The own position written after leaving or dissolving the gang.
inline constexpr uint32_t kNoPosition = 3;
// The tag of a button's caption on each of its images.
inline constexpr int kCaptionTag = 1;

player_subset* player();
player_in_gang_s* gangStatus();
gang_info_res_s* gang();
// The selected server's id, 0 when none is chosen.
uint32_t serverId();

void playEffect(const char* path);
void post(const char* name);
void post(const char* name, int value);

// 0x0311, 0x0313, 0x0318: own role id, own gang id, server id.
void sendOwnGang(uint16_t cmd);
// 0x0312 apply, 0x0327 cancel: own role id, the row's gang id, server id.
void sendApplication(uint16_t cmd, uint32_t gangId);
// 0x0319: server id, own role id.
void sendGangList();
// 0x0310: the name cut on a character boundary to its field.
void sendCreate(std::string_view name);
// 0x0314: 1 refuse, 0 approve.
void sendDecision(uint8_t decision, uint32_t applicantId);
// 0x0315 dissolve, 0x0317 leave: own gang id first.
void sendQuit(uint16_t cmd);
// 0x0316: 1 elder, 2 member.
void sendPosition(uint32_t position, uint32_t memberId);
// 0x0320: the notice cut on a character boundary to its field.
void sendNotice(std::string_view notice);
void sendKick(uint32_t memberId);
// 0x0322: 0 silver, 1 yuanbao.
void sendDonation(uint8_t currency, uint32_t amount);
// 0x0324: the stage asked for.
void sendSkillUpgrade(uint32_t stage);

// The short tip 324 × 41 in mode 0 at the screen centre (raised by `raise`) in the owner's parent's
// space, on that parent at z 100 so that it outlives the owner. Nothing when the owner has no parent.
void showTip(eng::Node* owner, std::string_view text, int priority, float raise = 0);

// The result byte of a one-byte answer; 255 when the post carries none.
uint8_t resultOf(const eng::NotificationPayload& payload);

// A table cell as a whole decimal number (a carriage return may end it); nothing for a missing cell
// or one that is not a number.
std::optional<long long> cellNumber(const char* cell);

// "华山派" for 1, "日月神教" for 2, else "花月坊".
const char* jobName(uint32_t job);
// "帮主" for 0, "长老" for 1, else "帮众".
const char* positionName(uint32_t position);

// A fixed text field's text up to its first zero.
template <size_t N>
std::string textOf(const char (&field)[N]) {
    size_t n = 0;
    while (n < N && field[n]) ++n;
    return std::string(field, n);
}
// Copies a text into a fixed field, cut on a character boundary, keeping the zero.
void copyText(char* field, size_t capacity, std::string_view text);

}  // namespace gang_kit

// --- building blocks ---

class ScrollView;
namespace eng {
class MenuItemSprite;
class Ref;
class TextLabel;
}  // namespace eng

#include "UIComponent/GridView.h"
#include "engine/base/Selector.h"
#include "engine/scene/Layer.h"

namespace gang_kit {

// A picture, or an empty node when it is missing, so that a layout goes on.
using social_requests::picture;
eng::TextLabel* label(std::string_view text, float size, eng::Vec2 anchor, eng::Vec2 at,
                      eng::Color3B colour = {255, 255, 255});
// A picture button whose pressed image is the picture scaled 0.9, with a caption centred on both
// images (one size as given on the normal image, the other on the pressed one); nothing when the
// picture is missing.
eng::MenuItemSprite* button(const char* picture, std::string_view caption, float normalSize, float pressedSize,
                            eng::Ref* target, eng::ObjectSel action, eng::Color3B colour = {255, 255, 255});
// The item in a menu of its own at the priority, at (0, 0) on the parent.
void menuOn(eng::Node* parent, eng::MenuItemSprite* item, int priority, int z = 0, bool swallow = true);
// A one-column grid of cells of the size inside a vertical scroll view of the view size at the
// priority, the view at (5, 5) on the parent at z 100.
struct ListView {
    GridView* grid = nullptr;
    ScrollView* scroll = nullptr;
};
ListView makeList(eng::Node* parent, eng::Size cell, const GridCellMargin& margin, eng::Size view, int priority);
// Takes every row away.
void clearRows(GridView* grid);
// A row's grid line and its number ("%.2d" of the grid's cell count once the row is in).
void addGridLine(eng::Node* row);
void addRowNumber(eng::Node* row, const GridView* grid);

// Every text label on the two images of a button (the captions) gets the text and colour.
void recaption(eng::MenuItemSprite* item, std::string_view text, eng::Color3B colour);

}  // namespace gang_kit

// The pages of the gang window: a layer of its size that claims and swallows every touch at its own
// priority while touch is on, keeps its page index, and whose observers go with it.
class GangPage : public eng::Layer {
public:
    ~GangPage() override;
    bool touchBegan(eng::Touch* touch) override { return true; }
    void touchMoved(eng::Touch* touch) override {}
    void touchEnded(eng::Touch* touch) override {}
    void registerWithTouchDispatcher() override;
    int pageIndex() const { return m_nIndex; }
    int priority() const { return m_nPriority; }

protected:
    GangPage() = default;
    bool initPage(eng::Size size, int priority, int index);
    void createTips(std::string_view text, int mode = 0) { gang_kit::showTip(this, text, m_nPriority); }

    eng::Size m_size;
    int m_nPriority = 0;
    int m_nIndex = 0;
};
