/*
 * Checks the way from a sheet's property list to the picture a sprite shows. Sheets enter the
 * shared SpriteFrameCache from XML text written to the test package or from a list of names and
 * sizes; Animation then looks its frames up there by name, and Animate swaps them on a sprite as
 * test time advances. A sheet's picture needs a registered size before its property list is
 * loaded, or the load yields no frames. Time is given in microseconds, 16667 being about one frame
 * at 60 per second, and the end of a frame also decides who still holds a new sprite frame.
 */
#include "engine/sprites/Animation.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "engine/actions/Actions.h"
#include "engine/platform/FileUtils.h"
#include "engine/scene/Scene.h"
#include "engine/sprites/Sprite.h"
#include "engine/sprites/SpriteFrameCache.h"
#include "engine/sprites/TextureCache.h"
#include "engine/RunningScene.h"
#include "support/LogCapture.h"

namespace {

using eng::Animate;
using eng::Animation;
using eng::Rect;
using eng::Size;
using eng::SpriteFrameCache;

// Both ends are included: names("a_ajts_%02d", 1, 10) gives ten names, a_ajts_01 to a_ajts_10, and
// a first above last gives none. The format must take exactly one int, and a result longer than 63
// characters would be cut to fit the buffer.
std::vector<std::string> names(const char* fmt, int first, int last) {
    std::vector<std::string> out;
    for (int i = first; i <= last; ++i) {
        char buf[64];
        std::snprintf(buf, sizeof buf, fmt, i);
        out.emplace_back(buf);
    }
    return out;
}

class FrameTest : public engine_test::RunningSceneTest {
protected:
    static SpriteFrameCache& frames() { return SpriteFrameCache::shared(); }
    // A sheet of frames named by `fmt` for each index, all 10 × 10.
    static void sheet(const char* sheetName, const std::vector<std::string>& frameNames) {
        // Names and sizes are all that is passed on; where each frame lies in the picture is left
        // to addTestSheet, so tests built on this helper compare frames by name and not by
        // position.
        std::vector<std::pair<std::string, Size>> list;
        for (const auto& n : frameNames) list.emplace_back(n, Size(10, 10));
        frames().addTestSheet(sheetName, std::string(sheetName) + ".png", list);
    }
    // Which frame of the list the sprite shows, or -1.
    static int shown(const eng::Sprite* s, const std::vector<std::string>& frameNames) {
        // The sprite is compared with the cache's present frame for each name, so the answer is an
        // index into frameNames and depends on those names still being cached. The first match
        // wins.
        for (std::size_t i = 0; i < frameNames.size(); ++i)
            if (s->isFrameDisplayed(frames().spriteFrameByName(frameNames[i]))) return static_cast<int>(i);
        return -1;
    }
};

// Three frames for three cases: the first gives all the keys, the second gives its rectangle alone
// and has to fall back on defaults, and the third has a rectangle without a size, which cannot be
// read. The picture is named without a folder and is looked for beside the property list.
const char kSheet[] = R"(<?xml version="1.0" encoding="UTF-8"?>
<plist version="1.0"><dict>
  <key>frames</key><dict>
    <key>a_hsn_01.png</key><dict>
      <key>frame</key><string>{{2,4},{30,40}}</string>
      <key>offset</key><string>{1,-1}</string>
      <key>rotated</key><true/>
      <key>sourceSize</key><string>{32,44}</string>
    </dict>
    <key>a_hsn_02.png</key><dict>
      <key>frame</key><string>{{40,4},{30,40}}</string>
    </dict>
    <key>broken.png</key><dict>
      <key>frame</key><string>{{1,2}}</string>
    </dict>
  </dict>
  <key>metadata</key><dict><key>textureFileName</key><string>hsn_sheet.png</string></dict>
</dict></plist>)";

TEST_F(FrameTest, SheetFramesLoadFromTheirPropertyListAndUnloadWithIt) {
    package.write("scene/role_mgr/hsn.plist", kSheet);
    // The picture is known to the texture cache by its size alone. At 128 × 64 it holds both
    // readable frames: the rotated one reaches x 2 + 40 = 42, the upright one x 40 + 30 = 70 and y
    // 4 + 40 = 44.
    eng::TextureCache::shared().registerPictureSize("scene/role_mgr/hsn_sheet.png", 128, 64);
    ASSERT_TRUE(frames().addSpriteFramesWithFile("scene/role_mgr/hsn.plist"));
    eng::SpriteFrame* f = frames().spriteFrameByName("a_hsn_01.png");
    ASSERT_NE(f, nullptr);
    // A rotated frame keeps its upright size here, 30 × 40, although it takes up 40 × 30 in the
    // picture; the turn is told by isRotated alone.
    EXPECT_EQ(f->rect(), Rect(2, 4, 30, 40));
    EXPECT_EQ(f->offset(), eng::Vec2(1, -1));
    EXPECT_TRUE(f->isRotated());
    EXPECT_EQ(f->originalSize(), Size(32, 44));
    EXPECT_EQ(f->texture()->key(), "scene/role_mgr/hsn_sheet.png");
    eng::SpriteFrame* g = frames().spriteFrameByName("a_hsn_02.png");
    ASSERT_NE(g, nullptr);
    // Without a sourceSize the frame counts as untrimmed, so its original size is that of its
    // rectangle.
    EXPECT_EQ(g->originalSize(), Size(30, 40));
    EXPECT_FALSE(g->isRotated());
    // One unreadable frame is left out without failing the load, which is why the count below is 2
    // and not 3.
    EXPECT_EQ(frames().spriteFrameByName("broken.png"), nullptr);
    EXPECT_EQ(frames().frameCount(), 2u);

    // This frame shares the sheet's texture but was added by hand. Unloading goes by the property
    // list a frame came from, not by its texture, so own.png has to outlive the sheet.
    frames().addSpriteFrame(eng::SpriteFrame::create(f->texture(), Rect(0, 0, 1, 1)), "own.png");
    frames().removeSpriteFramesFromFile("scene/role_mgr/hsn.plist");
    EXPECT_EQ(frames().spriteFrameByName("a_hsn_01.png"), nullptr);
    EXPECT_NE(frames().spriteFrameByName("own.png"), nullptr);
}

TEST_F(FrameTest, SheetPictureDefaultsToThePropertyListNameOrIsGiven) {
    std::string noMeta = kSheet;
    // Cuts from the metadata key up to the tags that close the document, so the frames stay and
    // the XML is still well formed, but no picture is named any more.
    noMeta.erase(noMeta.find("<key>metadata"), noMeta.find("</dict></plist>") - noMeta.find("<key>metadata"));
    package.write("scene/tasksys/task.plist", noMeta);
    EXPECT_FALSE(frames().addSpriteFramesWithFile("scene/tasksys/task.plist"));  // no picture: no frames
    EXPECT_EQ(frames().frameCount(), 0u);
    // The same property list that has just failed loads once its picture is known, so a failed
    // load must not mark the sheet as done. The default picture is the list's own path with .png
    // in place of .plist.
    eng::TextureCache::shared().registerPictureSize("scene/tasksys/task.png", 128, 64);
    ASSERT_TRUE(frames().addSpriteFramesWithFile("scene/tasksys/task.plist"));
    EXPECT_EQ(frames().spriteFrameByName("a_hsn_01.png")->texture()->key(), "scene/tasksys/task.png");

    // With the cache emptied, a_hsn_02.png can come from the next load alone, so its texture key
    // tells which picture that load used. A picture given by the caller is taken as it stands,
    // without the property list's folder in front.
    frames().removeSpriteFrames();
    eng::TextureCache::shared().registerPictureSize("other.png", 128, 64);
    ASSERT_TRUE(frames().addSpriteFramesWithFile("scene/tasksys/task.plist", "other.png"));
    EXPECT_EQ(frames().spriteFrameByName("a_hsn_02.png")->texture()->key(), "other.png");
    EXPECT_FALSE(frames().addSpriteFramesWithFile("scene/none.plist"));
}

// One frame written in each sheet format's keys: all read alike.
TEST_F(FrameTest, FrameKeysOfEverySheetFormat) {
    // The first four frames spell one layout in different keys, including a negative original
    // height that must read as 44. The metadata declares format 3 for the whole sheet, yet the
    // frames with other keys are read too. The last two test the bounds: outside.png reaches x 100
    // + 40 = 140, and nowhere.png starts at x -1.
    const char kFormats[] = R"(<?xml version="1.0" encoding="UTF-8"?>
<plist version="1.0"><dict>
  <key>frames</key><dict>
    <key>format0.png</key><dict>
      <key>x</key><integer>2</integer><key>y</key><integer>4</integer>
      <key>width</key><integer>30</integer><key>height</key><integer>40</integer>
      <key>offsetX</key><real>1.5</real><key>offsetY</key><real>-1</real>
      <key>originalWidth</key><integer>34</integer><key>originalHeight</key><integer>-44</integer>
    </dict>
    <key>format1.png</key><dict>
      <key>frame</key><string>{{2,4},{30,40}}</string>
      <key>offset</key><string>{1.5,-1}</string>
      <key>sourceSize</key><string>{34,44}</string>
    </dict>
    <key>format2.png</key><dict>
      <key>frame</key><string>{{50,4},{30,40}}</string>
      <key>offset</key><string>{1.5,-1}</string>
      <key>rotated</key><true/>
      <key>sourceSize</key><string>{34,44}</string>
    </dict>
    <key>format3.png</key><dict>
      <key>spriteSize</key><string>{30,40}</string>
      <key>spriteOffset</key><string>{1.5,-1}</string>
      <key>spriteSourceSize</key><string>{34,44}</string>
      <key>textureRect</key><string>{{50,4},{30,40}}</string>
      <key>textureRotated</key><true/>
    </dict>
    <key>outside.png</key><dict>
      <key>frame</key><string>{{100,4},{30,40}}</string>
      <key>rotated</key><true/>
    </dict>
    <key>nowhere.png</key><dict>
      <key>frame</key><string>{{-1,4},{30,40}}</string>
    </dict>
  </dict>
  <key>metadata</key><dict><key>format</key><integer>3</integer><key>textureFileName</key><string>formats.pvr.ccz</string></dict>
</dict></plist>)";
    package.write("animation/formats.plist", kFormats);
    // 30 × 40 upright at (2, 4); 40 across and 30 down when rotated at (50, 4): 90 × 44 holds both, and
    // the rotated frame at x 100 lies outside.
    eng::TextureCache::shared().registerPictureSize("animation/formats.pvr.ccz", 120, 44);
    // Capturing starts before the load, since the message about dropped frames is logged during
    // it.
    testing_support::LogCapture log;
    ASSERT_TRUE(frames().addSpriteFramesWithFile("animation/formats.plist"));
    for (const char* name : {"format0.png", "format1.png", "format2.png", "format3.png"}) {
        SCOPED_TRACE(name);
        eng::SpriteFrame* f = frames().spriteFrameByName(name);
        ASSERT_NE(f, nullptr);
        // Character 6 of the name is the format's digit. Formats 2 and 3 can mark a frame as
        // rotated, and those two entries sit at x 50 instead of 2.
        const bool rotated = name[6] >= '2';
        EXPECT_EQ(f->rect(), Rect(rotated ? 50 : 2, 4, 30, 40));
        EXPECT_EQ(f->isRotated(), rotated);
        EXPECT_EQ(f->offset(), eng::Vec2(1.5f, -1));
        EXPECT_EQ(f->originalSize(), Size(34, 44));
        EXPECT_EQ(f->texture()->key(), "animation/formats.pvr.ccz");
    }
    EXPECT_EQ(frames().spriteFrameByName("outside.png"), nullptr);
    EXPECT_EQ(frames().spriteFrameByName("nowhere.png"), nullptr);
    // Both dropped frames share one message with a count, so a bad sheet does not fill the log
    // with a line per frame.
    EXPECT_EQ(log.lines().size(), 1u);
    EXPECT_TRUE(log.contains("animation/formats.plist: 2 frames unreadable or outside its 120x44 picture dropped")) << log.lines()[0];
}

TEST_F(FrameTest, UnusedFramesGoButOnesInUseStay) {
    sheet("s", {"a", "b"});
    advance(16667);  // the end of the frame: only the cache holds them now
    // Taken after the frame has ended, this reference is the one thing that sets "a" apart: it has
    // a second holder while "b" has none, so the clean-up may drop "b" alone.
    eng::RefPtr<eng::SpriteFrame> held(frames().spriteFrameByName("a"));
    frames().removeUnusedSpriteFrames();
    EXPECT_NE(frames().spriteFrameByName("a"), nullptr);
    EXPECT_EQ(frames().spriteFrameByName("b"), nullptr);
}

// A window that drops unused frames and loads its sheet again on its next opening gets them back.
TEST_F(FrameTest, ASheetWhoseFramesWereDroppedIsReadAgain) {
    package.write("scene/role_mgr/hsn.plist", kSheet);
    eng::TextureCache::shared().registerPictureSize("scene/role_mgr/hsn_sheet.png", 128, 64);
    const char kPlist[] = "scene/role_mgr/hsn.plist";
    ASSERT_TRUE(frames().addSpriteFramesWithFile(kPlist));
    // Without this step the new frames could still have a holder besides the cache, and the
    // clean-up would keep them.
    advance(16667);
    frames().removeUnusedSpriteFrames();
    ASSERT_EQ(frames().spriteFrameByName("a_hsn_01.png"), nullptr);
    // The cache must not take the sheet as loaded just because its property list was read before;
    // what counts is whether its frames are still there.
    ASSERT_TRUE(frames().addSpriteFramesWithFile(kPlist));
    EXPECT_NE(frames().spriteFrameByName("a_hsn_01.png"), nullptr);

    // Now just one frame of the sheet is gone. Loading again has to fill that gap without counting
    // the surviving frame twice, so the total comes back to 2.
    frames().removeSpriteFrameByName("a_hsn_02.png");
    ASSERT_TRUE(frames().addSpriteFramesWithFile(kPlist));
    EXPECT_NE(frames().spriteFrameByName("a_hsn_02.png"), nullptr);
    EXPECT_EQ(frames().frameCount(), 2u);
    // Unloading after a reload still takes every frame of the sheet.
    frames().removeSpriteFramesFromFile(kPlist);
    EXPECT_EQ(frames().frameCount(), 0u);
}

TEST_F(FrameTest, FrameAnimationStopsAtTheFirstMissingFrameOrSkipsMissingOnes) {
    std::vector<std::string> all = names("a_ajts_%02d", 1, 10);
    // Leaves out a_ajts_10, so the list asks for ten frames and the sheet has nine. StopAtFirst
    // then behaves like a count of the frames that exist.
    std::vector<std::string> present(all.begin(), all.begin() + 9);
    sheet("ajts", present);
    Animation* stop = Animation::createWithFrameNames(all, 0.1f, Animation::Missing::StopAtFirst);
    EXPECT_EQ(stop->frames().size(), 9u);

    // A gap in the middle separates the two modes: StopAtFirst keeps 01 and 02, while Skip keeps
    // the 8 that remain of the nine.
    frames().removeSpriteFrameByName("a_ajts_03");
    EXPECT_EQ(Animation::createWithFrameNames(all, 0.1f, Animation::Missing::StopAtFirst)->frames().size(), 2u);
    EXPECT_EQ(Animation::createWithFrameNames(all, 0.1f, Animation::Missing::Skip)->frames().size(), 8u);
    // Every name missing: an animation with no frames, which completes at once.
    Animation* none = Animation::createWithFrameNames(names("x_%02d", 1, 3), 0.1f, Animation::Missing::StopAtFirst);
    EXPECT_TRUE(none->frames().empty());
    eng::Sprite* s = eng::Sprite::create();
    scene()->addChild(s);
    eng::Action* a = s->runAction(Animate::create(none));
    advance(16667);
    // Either outcome is accepted: no action was started, or it was over after one frame. The
    // pointer is merely compared with null, because a finished action may already have been
    // released.
    EXPECT_TRUE(a == nullptr || s->numberOfRunningActions() == 0);
}

TEST_F(FrameTest, AnimateShowsFrameIFromITimesTheDelayAndRestoresTheOriginal) {
    std::vector<std::string> list = names("Loading_wait_%02d", 1, 4);
    sheet("wait", list);
    // The sprite starts on index 3, so the first sample, which must be 0, shows that the animation
    // took over from its first step.
    eng::Sprite* s = eng::Sprite::createWithSpriteFrameName(list[3]);
    scene()->addChild(s);
    Animation* anim = Animation::createWithFrameNames(list, 0.1f, Animation::Missing::StopAtFirst);
    anim->setRestoreOriginalFrame(true);
    // Four frames of 0.1 s each; the last frame gets its full delay too.
    EXPECT_FLOAT_EQ(anim->duration(), 0.4f);
    s->runAction(Animate::create(anim));
    std::vector<int> seen;
    // Stops at 390 ms, one step short of the end, because the step that reaches 400 ms finishes
    // the action and is checked on its own. Sample k is taken at (k + 1) × 10 ms: k = 8 is at 90
    // ms and shows frame 0, k = 9 is at 100 ms and already shows frame 1.
    for (int ms = 10; ms <= 390; ms += 10) {
        advance(10000, 10000);
        seen.push_back(shown(s, list));
    }
    // 10 ms steps: frame i for elapsed in [i × 100, (i + 1) × 100).
    for (int k = 0; k < static_cast<int>(seen.size()); ++k) EXPECT_EQ(seen[k], (k + 1) / 10) << "at " << (k + 1) * 10;
    advance(10000, 10000);  // done at 0.4 s: back to the original (the fourth) frame
    EXPECT_EQ(s->numberOfRunningActions(), 0u);
    EXPECT_EQ(shown(s, list), 3);
}

TEST_F(FrameTest, AnimationIsReplayableLoopsAndRunsForever) {
    std::vector<std::string> list = names("f%d", 1, 2);
    sheet("f", list);
    // Two frames of 0.05 s played twice last 0.2 s. The test keeps its own reference because the
    // animation is used across many frames and again by a second sprite.
    eng::RefPtr<Animation> anim(Animation::createWithFrameNames(list, 0.05f, Animation::Missing::Skip, 2));
    eng::AnimationCache::shared().addAnimation(anim.get(), "walk");
    // The cache hands back the same object, not a copy.
    EXPECT_EQ(eng::AnimationCache::shared().animationByName("walk"), anim.get());
    eng::Sprite* s = eng::Sprite::create();
    scene()->addChild(s);
    s->runAction(Animate::create(anim.get()));
    std::vector<int> seen;
    // Four steps of 50 ms cover the 0.2 s exactly. They end on frame 1, on frame 0 of the second
    // round, on frame 1 again, and at the finish, where the last frame stays because no restoring
    // was asked for.
    for (int i = 0; i < 4; ++i) {
        advance(50000, 50000);
        seen.push_back(shown(s, list));
    }
    // Steps land on frame boundaries: each step shows the frame that begins at its end.
    EXPECT_EQ(seen, (std::vector<int>{1, 0, 1, 1}));
    EXPECT_EQ(s->numberOfRunningActions(), 0u);

    eng::Sprite* loop = eng::Sprite::create();
    scene()->addChild(loop);
    // Runs the animation that has already finished on the first sprite, so playing it must leave
    // no progress behind in it. One second is five full plays of 0.2 s, and the action is still
    // running afterwards.
    loop->runAction(eng::RepeatForever::create(Animate::create(anim.get())));
    advance(1000000);
    EXPECT_EQ(loop->numberOfRunningActions(), 1u);
    EXPECT_NE(shown(loop, list), -1);
}

}  // namespace
