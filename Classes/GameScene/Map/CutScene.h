#pragma once
// The stage of the scripted scenes: a private copy of a map picture with its own cast of unit sprites,
// frame-animated effects, light-body jumps with afterimages, letterbox bars and a dialogue box. It shows
// nothing of the live map and sends nothing. A scene is a chain of actions run on the map picture whose
// call steps invoke the operations below; subclasses drive the dialogue from their touch handlers.

#include <array>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "engine/actions/Action.h"
#include "engine/base/Array.h"
#include "engine/base/Geometry.h"
#include "engine/scene/Layer.h"
#include "engine/sprites/Sprite.h"
#include "engine/sprites/SpriteFrame.h"
#include "engine/ui/MenuItem.h"

struct csv_s;
class XMLParser;

class CutScene : public eng::Layer {
public:
    static constexpr int kDialogLineCount = 9;
    // A unit node's children.
    static constexpr int kShadowTag = 0;
    static constexpr int kBodyTag = 1;
    // Children of the layer while a line is shown: the portrait, then one label per display line.
    static constexpr int kPortraitTag = 10;
    static constexpr int kFirstLabelTag = 11;
    // The moving shadow of a light-body jump, in the map picture.
    static constexpr int kJumpShadowTag = 10;
    static constexpr float kPortraitWidth = 156;
    static constexpr float kWalkSpeed = 130;  // pixels per second
    static constexpr int kTileSize = 1024;
    // Tiles per axis built at most: the map size comes from a table cell.
    static constexpr int kMaxTilesPerAxis = 32;
    static constexpr size_t kMaxDialogBytes = 1024;

    static constexpr const char* kShadowPicture = "scene/cutScene/s_openning_yinying.png";
    static constexpr const char* kLetterboxPicture = "scene/tasksys/task_dialog_bk_head.png";
    static constexpr const char* kFont = "DFYuanW7-GB2312.ttf";

    ~CutScene() override;
    bool init() override;

    // --- cast ---
    // The node in the unit's slot (0 the own player), or nothing for an id outside the cast.
    eng::Node* findNpcSpriteById(int id) const;
    static bool isCastId(int id);
    // Frame-name prefix of a unit: NPC ids 16001..19999 from the NPC table, ids above 20000 from the
    // monster table, -1 the own player's model; "" for every other id or a missing cell.
    std::string findNpcAniFramesNameById(int id) const;
    // The frames prefix + "01.png", "02.png", ... up to the first missing one or `max`.
    static std::vector<eng::SpriteFrame*> gatherFrames(std::string_view prefix, int max);
    // The frames prefix + number formatted by `numberFormat` ("%02d.png", "%d.png") from `first` to
    // `last`, up to the first missing one.
    static std::vector<eng::SpriteFrame*> gatherFrames(std::string_view prefix, const char* numberFormat, int first,
                                                       int last);

    // --- set-up ---
    void InitMapSprite(float width, float height, std::string_view resource, eng::Node* mapPicture);
    eng::Node* initPlayer(int facing);
    eng::Node* initNpc(int unitId, int scaleMode, int facing);
    eng::Node* runBuffAni(int kind);
    void initDialogBg();

    // --- steps (text arguments are comma-separated decimal fields) ---
    void runNpcWaitAni(const std::string& unitDirection);
    void runNpcAckAni(const std::string& unitDirection);
    void runNpcDeadAni(const std::string& unitDirection);
    void runNpcRunAni(const std::string& unitXYDirection);
    void runQingKungAni(const std::string& unitXYHeightSeconds);
    void runTeleportAni(const std::string& unitXY);
    void showSpriteById(int unitId);
    void runPlayerWaitAni(int facing);
    void runPlayerRunAni(const std::string& xyFacing);
    void runPlayerAttackAni(int facing);
    void runNpcChatAni();
    void clearNpcIconSprite();
    void closeLayer();
    // The end every scene takes: a black layer in the scene's parent (z 1000) fades in over 1.5 s, the
    // close step runs (closeLayer when none is given), the layer fades out over 1.5 s and removes itself.
    void runEnding(eng::IntervalAction* closeStep = nullptr);
    void onSkillFinished(eng::Node* node);
    void onTpAniFinished(eng::Node* node);
    void onColorLayerFinished(eng::Node* node);
    void onQingkungFinished(eng::Node* unit);
    void qingkungSchedule(float dt);
    eng::Vec2 getPlayerQkAnchorPointX(int facing) const;

    // --- call steps for the chains; the scene is reached through a weak handle ---
    // A step that calls op(arg) on the scene (or a subclass) when the chain reaches it.
    template <class T, class Arg>
    eng::IntervalAction* callStep(void (T::*op)(Arg), std::decay_t<Arg> arg) {
        static_assert(std::is_base_of_v<CutScene, T>);
        return makeStep([op, arg](CutScene& s) { (static_cast<T&>(s).*op)(arg); });
    }
    template <class T>
    eng::IntervalAction* callStep(void (T::*op)()) {
        static_assert(std::is_base_of_v<CutScene, T>);
        return makeStep([op](CutScene& s) { (static_cast<T&>(s).*op)(); });
    }
    eng::IntervalAction* makeStep(std::function<void(CutScene&)> body);

    // --- dialogue state ---
    // Copied bounded; an index outside the nine lines is refused.
    void setDialogLine(int index, std::string_view text);
    const std::string& dialogLine(int index) const;
    // Lines 0..count-1 from the text-table keys prefix + "0", prefix + "1", ...; a missing key gives "".
    void loadDialogLines(std::string_view keyPrefix, int count);
    int curLine() const { return curLine_; }
    int lastLine() const { return lastLine_; }
    void setCurLine(int line) { curLine_ = line; }
    void setLastLine(int line) { lastLine_ = line; }

    // --- what the stage holds ---
    eng::Node* mapPicture() const { return mapPicture_.get(); }
    int playerFacing() const { return playerFacing_; }
    const eng::Array& jumpers() const { return *jumpers_; }
    int playerSex() const { return playerSex_; }
    int playerJob() const { return playerJob_; }
    float anchorHeight() const { return anchorHeight_; }
    float anchorRatio() const { return anchorRatio_; }
    eng::Size windowSize() const { return winSize_; }
    eng::Size visibleSize() const { return visibleSize_; }
    static std::string playerModel(int sex, int job);
    static float anchorHeightFor(int sex, int job);

    static constexpr int kScenePriority = -147;
    static constexpr const char* kSkipPicture = "ui/public/ui_btn_blue2.png";
    static constexpr const char* kSkipText = "跳过";
    static constexpr float kSkipRightInset = 150;
    static constexpr float kSkipY = 410;
    bool isEnding() const { return ending_; }
    eng::MenuItem* skipButton() const { return skipButton_.get(); }

protected:
    CutScene();
    // The two bars and the black fade of the letterbox; the bars follow a wider visible area when asked.
    void buildLetterbox(bool stretchToVisibleWidth);
    void setVisibleSize(eng::Size s) { visibleSize_ = s; }

    // --- what the scripted scenes share ---
    // Every touch claimed at the scenes' priority and swallowed.
    void enableSceneTouch();
    // The map picture of a map-info row at (x, y): its size from "map_x"/"map_y" (0 × 0 without
    // "map_x"), its tiles from "map_resource". False, with nothing built, when the resource is
    // required and missing.
    bool buildMapFromInfo(int mapId, eng::Vec2 at, bool requireResource);
    // "跳过" on the blue button, centred at (visible width − 150, 410), z 1, in a menu at the scenes'
    // priority; left out when its picture is missing.
    template <class T>
    void addSkipButton(void (T::*onSkip)(eng::Ref*)) {
        static_assert(std::is_base_of_v<CutScene, T>);
        addSkipButton(static_cast<T*>(this), eng::sel(onSkip));
    }
    void addSkipButton(eng::Ref* target, eng::ObjectSel selector);
    // The tap rule of a dialogue stretch: advance while lines remain (`beforeAdvance` sees the line
    // being left); true when the stretch is over, the current line set back to the last one, and the
    // part that follows is due. Nothing moves while no portrait is shown.
    bool advanceStretch(const std::function<void(int line)>& beforeAdvance = {});
    // The end, once: the chains on the map picture stop and runEnding takes its course.
    void endScene(eng::IntervalAction* closeStep = nullptr);

    // --- chain pieces ---
    static eng::IntervalAction* delay(float seconds);
    static eng::IntervalAction* together(std::initializer_list<eng::IntervalAction*> members);
    static eng::IntervalAction* inOrder(std::initializer_list<eng::IntervalAction*> steps);
    // Moves the map picture (the camera) when run on it; moves running at once add up.
    static eng::IntervalAction* mapTo(float x, float y, float seconds);
    static eng::IntervalAction* mapBy(float dx, float dy, float seconds);
    eng::IntervalAction* jumpStep(std::string arg) { return callStep(&CutScene::runQingKungAni, std::move(arg)); }
    eng::IntervalAction* runStep(std::string arg) { return callStep(&CutScene::runNpcRunAni, std::move(arg)); }
    eng::IntervalAction* attackStep(std::string arg) { return callStep(&CutScene::runNpcAckAni, std::move(arg)); }
    eng::IntervalAction* waitStep(std::string arg) { return callStep(&CutScene::runNpcWaitAni, std::move(arg)); }
    eng::IntervalAction* deathStep(std::string arg) { return callStep(&CutScene::runNpcDeadAni, std::move(arg)); }
    eng::IntervalAction* teleportStep(std::string arg) { return callStep(&CutScene::runTeleportAni, std::move(arg)); }
    eng::IntervalAction* showLineStep() { return callStep(&CutScene::runNpcChatAni); }
    // Runs a chain on the map picture.
    void runChain(std::initializer_list<eng::IntervalAction*> steps);
    // Adds a unit built by initNpc to the map picture; false when it could not be built.
    bool placeUnit(eng::Node* unit, eng::Vec2 at, int z, bool visible = true);
    // A run of frames played once on a new sprite, which then removes itself; nothing without frames.
    eng::Sprite* playEffectOnce(std::string_view prefix, int max, eng::Vec2 anchor, eng::Node* parent, eng::Vec2 at,
                                int z, int tag = eng::Node::kInvalidTag);
    // Loads the sheets; unloadSheets drops those loaded, except the ones `keep` accepts.
    void loadSheets(std::initializer_list<const char*> sheets);
    void unloadSheets(const std::function<bool(const std::string&)>& keep = {});

    eng::Size winSize_;
    eng::Size visibleSize_;
    csv_s* npcTable_ = nullptr;
    csv_s* monsterTable_ = nullptr;
    XMLParser* strXml_ = nullptr;

    // The body (tag 1) of a unit node.
    eng::Sprite* bodyOf(const eng::Node* unit) const;
    // Comma-separated decimal fields; a trailing letter such as the f of "0.5f" is ignored. False when a
    // field is missing or malformed.
    static bool parseArgs(const std::string& text, float* out, size_t count);

private:
    void storeInSlot(int id, eng::Node* unit);
    // Loops (no `then`) or plays once a unit's frames for an action letter and a direction code; false
    // when nothing runs.
    bool playNpcFrames(int unitId, char action, int direction, int max, float delay, bool stopUnit,
                       eng::IntervalAction* then);
    void runNpcFramesStep(const std::string& unitDirection, char action, float delay, bool once);
    void playPlayerFrames(char action, int facing, int max, eng::IntervalAction* then);
    void runDialog(int speaker, const std::string& text);

    std::array<std::string, kDialogLineCount> dialogLines_;
    int curLine_ = 0;
    int lastLine_ = 0;
    int playerFacing_ = 3;
    eng::RefPtr<eng::Array> jumpers_;
    std::map<int, eng::RefPtr<eng::Node>> slots_;
    eng::RefPtr<eng::Node> mapPicture_;
    int playerSex_ = 0;
    int playerJob_ = 0;
    float modelHeight_ = 0;
    float anchorHeight_ = 0;
    float anchorRatio_ = 0;
    int shownLabels_ = 0;
    bool ending_ = false;
    eng::WeakHandle<eng::MenuItem> skipButton_;
    std::vector<std::string> sheets_;
};
