#pragma once
// What the award windows share: labels and captioned picture buttons, the floating tip and the item
// tips on the window's parent, the looping glow and quality-glow frames, award-table cells read as
// integers, goods icons through the resource-path check, and the reward cells of the gift tabs.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "Common/SoundPlayer.h"
#include "Common/field_desc.h"
#include "engine/base/Geometry.h"
#include "engine/base/Selector.h"
#include "engine/scene/Layer.h"

struct csv_s;
struct player_subset;
struct active_res_s;
struct liveness_res_s;
namespace eng {
class MenuItemSprite;
class Node;
class Ref;
class Sprite;
class Texture;
class TextLabel;
}  // namespace eng

namespace activity_kit {

inline constexpr const char* kFont = "DFYuanW7-GB2312.ttf";
inline constexpr const char* kAwardSound = "music/effect/lingqujiangli.mp3";
inline constexpr eng::Color3B kWhite{255, 255, 255};
inline constexpr eng::Color3B kYellow{255, 255, 0};
inline constexpr eng::Color3B kGreen{0, 255, 0};
inline constexpr eng::Color3B kRed{255, 0, 0};
inline constexpr eng::Color3B kCaptionBlue{0, 255, 228};
inline constexpr eng::Size kTipSize{324, 41};
inline constexpr eng::Size kPropTipSize{266, 387};
inline constexpr int kTipZ = 100;
inline constexpr int kGlowTag = 5;
inline constexpr float kFrameDelay = 0.1f;

player_subset* player();
active_res_s* activeRecord();
liveness_res_s* livenessRecord();
// The text of a key of the text table, "" when it is missing.
const char* text(std::string_view key);

void playEffect(const char* path);
// Sends a request record through the one connection.
void sendRecord(uint16_t cmd, const void* record, const field_desc_s* table, int n);
template <size_t N>
void send(uint16_t cmd, const void* record, const field_desc_s (&table)[N]) {
    sendRecord(cmd, record, table, static_cast<int>(N));
}
// A request whose one field is the own role id.
void sendRoleId(uint16_t cmd);
void post(const char* name, int value);

eng::TextLabel* label(std::string_view text, float size, eng::Vec2 anchor, eng::Vec2 at,
                      eng::Color3B colour = kWhite);
// A picture with its anchor at a point; nothing when the picture is missing.
eng::Sprite* placed(const char* picture, eng::Vec2 anchor, eng::Vec2 at);
// A picture button whose pressed image is the same picture at pressedScale, centred; nothing when the
// picture is missing.
eng::MenuItemSprite* button(const char* picture, float pressedScale, eng::Ref* target, eng::ObjectSel action);
// The caption centred on both images (z 3 unless given), one size smaller on the pressed one unless
// sizes are given.
void caption(eng::MenuItemSprite* item, std::string_view text, float normalSize, float pressedSize, int z = 3);

// The floating tip of the award windows: 324 × 41, at the screen centre in the parent's space, on the
// parent at z 100 (so that it outlives the window), moved by `shift` in screen points. Nothing when the
// node has no parent.
void showTip(eng::Node* owner, std::string_view text, int value, int priority, eng::Vec2 shift = {});
// The item tips of a reward icon: 266 × 387, mode 0, at the screen centre lowered by 25.
void showPropTips(eng::Node* owner, int itemId, int priority, eng::Vec2 anchor = {0.5f, 0.5f});
// The centre of the screen in the node's space.
eng::Vec2 screenCentreIn(const eng::Node* node);

// Frames named by format with the numbers first..last from the sprite-frame cache, up to the first
// missing one, 0.1 s each, on a new sprite at `at`: looping forever, or played once and then handed
// to (target, done) when a target is given.
eng::Sprite* frameSprite(const char* format, const char* prefix, int first, int last, eng::Vec2 at,
                         bool forever, eng::Ref* target = nullptr, eng::NodeSel done = nullptr);

// Frames named by format with the numbers first..last (up to the first missing one), `delay` each,
// looping forever on `sprite` (a new empty sprite when none is given); the sprite, or nothing.
eng::Sprite* loopFrames(const char* format, const char* prefix, int first, int last, float delay,
                        eng::Sprite* sprite = nullptr);

// An award-table cell as a decimal integer: 0 when the table, row or cell is missing.
int cellInt(const csv_s* table, int row, const char* column);
// "icon/" + the goods' "prop_icon" cell, or "" when it is missing or refused by the path check.
std::string goodsIcon(int itemId);
// The goods' "prop_quality", 0 when missing.
int goodsQuality(int itemId);
// The quality glow (tag 5, z 10) on an icon for qualities 3, 4 and 5 (prefixes "a_zbpz_l_", "_z_",
// "_c_" with frames 0 to 10).
void addQualityGlow(eng::Node* icon, int quality);

// One reward of a gift row: id 0 silver, 1 yuanbao, any other an item of the goods table.
struct Reward {
    int id;
    int count;
};
inline constexpr int kSilverId = 0;
inline constexpr int kYuanbaoId = 1;

// Draws a reward of the gift tabs in slot `slot` (x = 75·slot + 28, y 50) on the container: silver and
// yuanbao as pictures, an item as an icon button (tag = item id) in its own menu at menuPriority.
// Slots above maxSlot draw nothing; so do items without icon. vipSlot (0: none) marks the slot whose
// item carries the VIP icon. Whether anything was drawn: an item without icon takes no slot.
bool drawGiftReward(eng::Node* container, const Reward& reward, int slot, int maxSlot, int menuPriority,
                    eng::Ref* target, eng::ObjectSel action, int vipSlot = 0);
inline constexpr int kNoSlotLimit = 1 << 20;
// The rewards in order, absent ones (count 0) left out, each in its slot from 1.
void drawGiftRewards(eng::Node* container, const std::vector<Reward>& rewards, int maxSlot, int menuPriority,
                     eng::Ref* target, eng::ObjectSel action, int vipSlot = 0);

// The seven columns of the login and level rows: 107 + 87.9·i less a small correction, and the
// uncorrected place of the gift icons.
float columnX(int index);
float giftX(int index);
// The claim button of the gift tabs: picture, caption (20 and 21), pressed image at 1.1, at (600, 90)
// in its own menu at priority, on the owner at z 2 with tag 10; the glow first removed and the old
// button with it.
eng::MenuItemSprite* claimButton(eng::Node* owner, const char* picture, std::string_view caption, int priority,
                                 eng::Ref* target, eng::ObjectSel action);
inline constexpr int kClaimButtonTag = 10;
inline constexpr eng::Vec2 kClaimAt{600, 90};
// The "a_lqjl_" glow of a claim button, looping, on the owner at z 5 with tag 5.
void addClaimGlow(eng::Node* owner, eng::Vec2 at, int first, int last);

// A progress ball (anchor centre, z 3) on the owner.
eng::Sprite* addBall(eng::Node* owner, const char* picture, eng::Vec2 at);

// Sixteen binary digits, highest bit first.
std::string bits16(uint16_t value);

// The notice of the dialogs drawn at 800 × 480: the warning picture at (400, 240) on the owner (z 10)
// with the text (size 20) centred on it, rising 50 over `seconds`, then gone. Several may stand at once.
eng::Node* risingNotice(eng::Node* owner, std::string_view text, float seconds, int z = 10);

// The type of the current map (3: a game copy), 0 before the world has a map.
int currentMapType();
// The entry point of a map of the map table ("map_portalx", "map_portaly"), (0, 0) without a row.
struct MapPortal {
    uint16_t x;
    uint16_t y;
};
MapPortal mapPortal(uint32_t mapId);
// Posts "replace_map_req" for the own player to a map at a point.
void postMapChange(uint16_t x, uint16_t y, uint32_t mapId);

// A table a window reads itself, from the writable folder through the resource manager's absolute
// path, owned with the text its cells point into.
class OwnedTable {
public:
    // False when the file is missing or does not parse (the table then finds nothing).
    bool load(const char* name);
    const csv_s* get() const { return m_table.get(); }

private:
    struct Free {
        void operator()(csv_s* table) const;
        void operator()(char* text) const;
    };
    std::unique_ptr<char, Free> m_text;
    std::unique_ptr<csv_s, Free> m_table;
};

}  // namespace activity_kit

// What the rewards window and its tabs have in common: a modal layer of its size whose touch
// handler at its own priority claims and swallows every touch (logging "window window window"),
// whose observers go with it, and whose tips and item tips go on its parent.
class AwardLayer : public eng::Layer {
public:
    ~AwardLayer() override;
    bool touchBegan(eng::Touch* touch) override;
    void touchMoved(eng::Touch* touch) override {}
    void touchEnded(eng::Touch* touch) override {}
    void registerWithTouchDispatcher() override;
    // Reward icons: the item tips ten steps above the layer.
    void ShowPropDetailInfo(eng::Ref* sender);

protected:
    AwardLayer() = default;
    bool initAwardLayer(eng::Size size, int priority);
    void CreateTips(const char* text, int kind = 1);
    // Once: the close sound (none for nullptr), the observers gone, the children and the layer taken away.
    void closeWindow(const char* sound = SoundPlayer::kCloseSound);
    bool closed() const { return m_bClosed; }

    eng::Size m_size;
    int m_nPriority = 0;

private:
    bool m_bClosed = false;
};
