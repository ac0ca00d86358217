// The effect, mark and small-picture sheets: every sheet the game loads besides the unit sheets, with
// the frames the game asks of it. A run is a numbered series ("a_djtx_%02d.png", 1..20) or one frame;
// how many frames a series has is this table's choice where the game takes those that exist.

#include "Parts.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>
#include <set>

#include "Figure.h"
#include "Paint.h"
#include "Tables.h"

namespace sample_art {
namespace {

constexpr double kPi = 3.14159265358979323846;

enum class Look {
    Ring,     // an ellipse under a unit, pulsing
    Ripple,   // a ring spreading and fading (a tap)
    Glow,     // a soft disc, breathing
    Sparkle,  // four-pointed stars turning about the centre
    Burst,    // rays growing and fading
    Swirl,    // arcs turning (skills)
    Arrow,    // an arrow bobbing downwards
    Finger,   // a pointing hand bobbing
    Mark,     // a task sign on an NPC's head, bouncing
    Glyph,    // the end of the frame's name as a big coloured sign (fight digits)
    Badge,    // a rounded badge with the series' name, a light running through it
    Figure,   // a person standing, for the character and ranking windows
    Die,      // a die's face (the number of the frame), tumbling
    Tree,     // the money tree
    Panel,    // a flat window picture kept in a sheet
    Cell,     // an icon slot kept in a sheet
    Icon,     // an icon kept in a sheet
};

// One row of the table, which addRun turns into frames. Both ends count, so 1 to 10 is ten frames;
// the pattern goes to snprintf with the number as its one argument, which is why it may hold a
// single integer conversion and no other.
struct Run {
    // The conversion fixes the padding and with it the name: for 10, "a_hsn_%02d.png" gives
    // a_hsn_10.png while "a_hsn_0%d.png" gives a_hsn_010.png, so the two rows make different
    // frames.
    const char* pattern;  // one %d conversion for the number, or none for a single frame
    int first, last;
    int w, h;
    Look look;
};

struct EffectSheet {
    const char* plist;
    const char* texture;  // "" for the plist's name with ".pvr.ccz"
    std::vector<Run> runs;
};

// The sheets and what they hold. Sizes are the frames' own pixels; effects on units are sized to
// the figures (players about 90 points tall, monsters about 100), HUD effects to the buttons or
// icons they sit on.
const std::vector<EffectSheet>& sheets() {
    // Built on the first call and kept for the rest of the program, so the reference handed out
    // stays good.
    static const std::vector<EffectSheet> kSheets = {
        // Fight numbers and words over units, in the batch node on this texture.
        {"object_other.plist", "object_other.pvr.ccz",
         {{"red_%d.png", 0, 9, 22, 30, Look::Glyph},
          {"red_cut.png", 0, 0, 22, 30, Look::Glyph},
          {"green_%d.png", 0, 9, 22, 30, Look::Glyph},
          {"green_plus.png", 0, 0, 22, 30, Look::Glyph},
          {"dodge.png", 0, 0, 90, 32, Look::Badge},
          {"knocking.png", 0, 0, 90, 32, Look::Badge},
          {"wreck.png", 0, 0, 90, 32, Look::Badge},
          {"parry.png", 0, 0, 90, 32, Look::Badge}}},
        // The tap marker and the selection rings under NPCs, monsters and players.
        {"animation/click_ring.plist", "",
         {{"a_djtx_%02d.png", 1, 10, 80, 40, Look::Ripple},
          {"a_xz_01_%02d.png", 1, 8, 96, 44, Look::Ring},
          {"a_xz_02_%02d.png", 1, 8, 110, 50, Look::Ring},
          {"a_xz_03_%02d.png", 1, 8, 96, 44, Look::Ring}}},
        {"animation/skill/a_xuanyun.plist", "",
         {{"a_xuanyun_%02d.png", 1, 10, 70, 40, Look::Sparkle}, {"a_xuanyun_%d.png", 0, 9, 70, 40, Look::Sparkle}}},
        {"animation/skill/a_dingshen.plist", "", {{"a_dingshen_%d.png", 1, 10, 90, 60, Look::Ring}}},
        // Task signs over NPCs and the tracker's marks.
        {"scene/tasksys/task_rwkjs_status.plist", "", {{"rwkj_%02d.png", 1, 6, 36, 52, Look::Mark}}},
        {"scene/tasksys/task_rwjxs_status.plist", "", {{"rwjxz_%02d.png", 1, 6, 36, 52, Look::Mark}}},
        {"scene/tasksys/task_rwkejies_status.plist", "", {{"rwkj_1_%02d.png", 1, 6, 36, 52, Look::Mark}}},
        {"scene/tasksys/task_talk_tip_icon.plist", "", {{"ui_task_takl_%02d.png", 1, 11, 36, 36, Look::Arrow}}},
        {"scene/tasksys/task_auto_find_path.plist", "", {{"a_zdxl_%02d.png", 1, 12, 180, 44, Look::Badge}}},
        {"scene/tasksys/task_accept_action.plist", "", {{"a_jsrw_%02d.png", 1, 9, 300, 90, Look::Badge}}},
        {"scene/tasksys/task_submit_action.plist", "", {{"a_ktjrw_%02d.png", 1, 10, 300, 90, Look::Badge}}},
        {"scene/tasksys/task_finish_action.plist", "", {{"a_wcrw_%02d.png", 1, 10, 300, 90, Look::Badge}}},
        {"scene/tasksys/task_item_selected.plist", "", {{"a_rwts_%02d.png", 1, 14, 200, 44, Look::Glow}}},
        {"scene/tasksys/task_open_func_action.plist", "", {{"a_xgnkq_%02d.png", 21, 33, 110, 110, Look::Sparkle}}},
        {"scene/tasksys/task_guide_arrow_action.plist", "", {{"task_guide_arrow_%02d.png", 1, 20, 50, 70, Look::Arrow}}},
        {"scene/tasksys/task_use_good_action.plist", "", {{"a_syk_%02d.png", 20, 33, 130, 56, Look::Glow}}},
        {"scene/tasksys/task_guide_opening_fun_action.plist", "",
         {{"a_xgnkqtx__%02d.png", 20, 31, 100, 100, Look::Sparkle}}},
        {"finger_action.plist", "", {{"a_ajts_%02d.png", 1, 10, 80, 80, Look::Finger}}},
        // The loading screen's spark and the notice screen's wait wheel.
        {"animation/a_jdt.plist", "", {{"a_jdt_%02d.png", 1, 10, 40, 40, Look::Sparkle}}},
        {"animation/loading_wait.plist", "", {{"Loading_wait_%02d.png", 1, 12, 64, 64, Look::Swirl}}},
        // Level up and practice.
        {"animation/player_up/level_up_1.plist", "", {{"a_shengji_%02d.png", 1, 8, 140, 180, Look::Burst}}},
        {"animation/player_up/level_up_2.plist", "", {{"a_shengji_%02d.png", 9, 15, 140, 180, Look::Burst}}},
        {"animation/actor_animate/a_xiulian.plist", "",
         {{"a_xiulian_02_%d.png", 0, 9, 120, 90, Look::Sparkle}, {"a_xiulian_03_%d.png", 0, 9, 110, 70, Look::Glow}}},
        // The village's scene effects (map 520001).
        {"animation/lihuacun_scene_special.plist", "",
         {{"a_yangguang_%02d.png", 1, 10, 240, 240, Look::Burst},
          {"star_light_%02d.png", 1, 10, 60, 60, Look::Sparkle},
          {"star_light_gold_%02d.png", 1, 10, 60, 60, Look::Sparkle},
          {"star_light_blue_%02d.png", 1, 10, 60, 60, Look::Sparkle},
          {"fallen_leaves_%02d.png", 1, 12, 120, 120, Look::Sparkle},
          {"fallen_leaves_red_%02d.png", 1, 12, 120, 120, Look::Sparkle},
          {"a_dengguang_%02d.png", 1, 8, 60, 60, Look::Glow}}},
        // Meridians, attributes and the quality glows of equipment cells.
        {"animation/jmSys/jm_blue.plist", "", {{"jm_0%d.png", 1, 12, 60, 60, Look::Glow}}},
        {"animation/jmSys/jm_purple.plist", "", {{"jmh_0%d.png", 1, 12, 60, 60, Look::Glow}}},
        {"animation/sj_attr_num/attr_num.plist", "", {{"attr_num_%d.png", 0, 9, 18, 24, Look::Glyph}}},
        {"animation/equipe/a_zbpz_l.plist", "", {{"a_zbpz_l_%d.png", 0, 10, 70, 70, Look::Glow}}},
        {"animation/equipe/a_zbpz_z.plist", "", {{"a_zbpz_z_%d.png", 0, 10, 70, 70, Look::Glow}}},
        {"animation/equipe/a_zbpz_c.plist", "", {{"a_zbpz_c_%d.png", 0, 10, 70, 70, Look::Glow}}},
        // Award glows, the money tree, the arena's award and the dice.
        {"animation/getEnable_a_lqjl.plist", "", {{"a_lqjl_%d.png", 0, 15, 90, 90, Look::Sparkle}}},
        {"animation/online_a_hdj1.plist", "", {{"a_hdjl_%d.png", 16, 31, 90, 90, Look::Sparkle}}},
        {"animation/money_tree_16.plist", "", {{"a_yqs_%02d.png", 1, 19, 260, 280, Look::Tree}}},
        {"animation/competive_award_16.plist", "", {{"a_ljls_%02d.png", 1, 12, 120, 60, Look::Glow}}},
        {"animation/mig_shake_dice_32.plist", "", {{"a_shuaizi_%d.png", 0, 11, 90, 90, Look::Die}}},
        // Pets' window effects.
        {"animation/petSys/pet_levelUp_up.plist", "", {{"pet_levelUp_up_%02d.png", 1, 8, 160, 160, Look::Burst}}},
        {"animation/petSys/pet_levelUp_down.plist", "", {{"pet_levelUp_down_%02d.png", 1, 8, 160, 80, Look::Ring}}},
        {"animation/petSys/pet_a_bjlb_16.plist", "", {{"a_bjlb_%02d.png", 1, 9, 160, 70, Look::Badge}}},
        {"animation/petSys/pet_a_bjsb_16.plist", "", {{"a_bjsb_%02d.png", 1, 9, 160, 70, Look::Badge}}},
        // The workshop's effects.
        {"animation/enhance/frameAni.plist", "", {{"a_qhxsk_%02d.png", 12, 19, 84, 84, Look::Glow}}},
        {"animation/enhance/enhanceSuccessAni.plist", "", {{"a_qhcg_%d.png", 25, 38, 240, 120, Look::Burst}}},
        {"animation/eq_upgrade/eq_upgrade.plist", "", {{"a_sjcg_%02d.png", 1, 15, 240, 120, Look::Burst}}},
        {"animation/refine/stars_n.plist", "", {{"a_star_n_0%d.png", 1, 7, 30, 30, Look::Sparkle}}},
        {"animation/refine/refine_success.plist", "", {{"a_jlcg_%02d.png", 1, 12, 240, 120, Look::Burst}}},
        {"animation/compound/compound_success.plist", "", {{"a_hch_%02d.png", 20, 30, 200, 200, Look::Burst}}},
        {"animation/compound/shortLine.plist", "", {{"a_hecheng_02_%02d.png", 1, 8, 120, 20, Look::Glow}}},
        {"animation/compound/LongLine.plist", "", {{"a_hecheng_01_%02d.png", 1, 8, 200, 20, Look::Glow}}},
        {"animation/eq_orange/eqOrangeIconFrameAni.plist", "", {{"a_czk_%d.png", 0, 19, 84, 84, Look::Glow}}},
        {"animation/eq_orange/eq_forge_success_ani.plist", "", {{"a_czdz_%d.png", 0, 19, 200, 200, Look::Burst}}},
        {"animation/skill/skill_upgrade.plist", "", {{"a_jnsj_%d.png", 0, 8, 120, 120, Look::Burst}}},
        {"animation/talentAni/talentAni.plist", "", {{"a_tfjh_%02d.png", 1, 10, 90, 90, Look::Sparkle}}},
        // Gathering.
        {"scene/collect/collect_object_action.plist", "", {{"1000%d.png", 1, 6, 60, 60, Look::Glow}}},
        {"scene/collect/collect_word.plist", "", {{"collect_word_%02d.png", 1, 10, 120, 36, Look::Badge}}},
        // Role creation.
        {"scene/role_mgr/role_action/role_action1.plist", "",
         {{"a_hsn_%02d.png", 1, 10, 200, 300, Look::Figure}, {"a_hsnv_%02d.png", 1, 10, 200, 300, Look::Figure},
          {"a_hsn_0%d.png", 10, 10, 200, 300, Look::Figure}, {"a_hsnv_0%d.png", 10, 10, 200, 300, Look::Figure}}},
        {"scene/role_mgr/role_action/role_action2.plist", "",
         {{"a_ryn_%02d.png", 1, 10, 200, 300, Look::Figure}, {"a_rynv_%02d.png", 1, 10, 200, 300, Look::Figure},
          {"a_ryn_0%d.png", 10, 10, 200, 300, Look::Figure}, {"a_rynv_0%d.png", 10, 10, 200, 300, Look::Figure},
          {"a_rydj_02_%02d.png", 1, 10, 200, 300, Look::Figure}}},
        {"scene/role_mgr/selectEffect.plist", "selectEffect.pvr.ccz", {{"a_xzrwk_%02d.png", 1, 14, 240, 80, Look::Ring}}},
        {"scene/role_mgr/centerEffect.plist", "", {{"a_qiliu_%02d.png", 1, 14, 300, 120, Look::Swirl}}},
        {"scene/role_mgr/tiexiao1.plist", "", {{"a_zxm_%02d.png", 30, 44, 200, 200, Look::Sparkle}}},
        {"scene/role_mgr/tiexiao2.plist", "", {{"a_rek_%02d.png", 20, 29, 200, 200, Look::Burst}}},
        // The cut-scenes' effects (their units are the unit sheets').
        {"animation/cutScene/skill_tp.plist", "", {{"skill_tp_%02d.png", 1, 11, 160, 200, Look::Swirl}}},
        {"animation/cutScene/skill_cyclone.plist", "", {{"skill_cyclone_%02d.png", 1, 13, 200, 200, Look::Swirl}}},
        {"animation/cutScene/skill_ball.plist", "", {{"skill_ball_%02d.png", 1, 14, 140, 140, Look::Glow}}},
        {"animation/cutScene/skill_meteor_1.plist", "", {{"skill_meteor_%02d.png", 1, 8, 240, 240, Look::Burst}}},
        {"animation/cutScene/skill_meteor_2.plist", "", {{"skill_meteor_%02d.png", 9, 16, 240, 240, Look::Burst}}},
        {"animation/cutScene/skill_claw.plist", "", {{"skill_claw_%02d.png", 1, 15, 160, 160, Look::Burst}}},
        {"animation/cutScene/skill_buff.plist", "", {{"skill_buff_%02d.png", 1, 16, 160, 200, Look::Glow}}},
        {"animation/cutScene/buff_ani_red.plist", "", {{"buff_ani_red_%02d.png", 1, 14, 140, 160, Look::Glow}}},
        {"animation/cutScene/buff_ani_yellow.plist", "", {{"buff_ani_yellow_%02d.png", 1, 14, 140, 160, Look::Glow}}},
        {"animation/cutScene/buff_xuanyun.plist", "", {{"a_xuanyun_%d.png", 0, 9, 70, 40, Look::Sparkle}}},
        {"animation/cutScene/skill_poisonTrap.plist", "", {{"a_duyan_%02d.png", 30, 100, 180, 120, Look::Swirl}}},
        {"animation/cutScene/skill_tgds_self.plist", "", {{"a_tgds_self_%02d.png", 1, 10, 200, 200, Look::Burst}}},
        {"animation/cutScene/skill_tgds_target_1.plist", "", {{"a_tgds_gw_old_%02d.png", 1, 4, 200, 200, Look::Burst}}},
        {"animation/cutScene/skill_tgds_target_2.plist", "", {{"a_tgds_gw_old_%02d.png", 5, 8, 200, 200, Look::Burst}}},
        {"animation/cutScene/skill_tgds_target_3.plist", "", {{"a_tgds_gw_old_%02d.png", 9, 12, 200, 200, Look::Burst}}},
        {"animation/cutScene/skill_tgds_target_4.plist", "", {{"a_tgds_gw_old_%02d.png", 13, 16, 200, 200, Look::Burst}}},
        {"animation/cutScene/skill_tgds_target_5.plist", "", {{"a_tgds_gw_old_%02d.png", 17, 18, 200, 200, Look::Burst}}},
        {"animation/cutScene/skill_tgds_target_6.plist", "", {{"a_tgds_gw_old_%02d.png", 19, 20, 200, 200, Look::Burst}}},
    };
    return kSheets;
}

// Opacity for a progress t: 255 at 0, 0 at 1, and 76 at 0.7. The clamp comes before the cast
// because converting an out-of-range double to uint8_t is undefined.
uint8_t fade(double t) { return static_cast<uint8_t>(std::clamp(255.0 * (1 - t), 0.0, 255.0)); }

// One frame of a series (the pattern's text before its number), t running over [0, 1) through it.
void paintEffect(Canvas& c, const std::string& series, const std::string& name, Look look, double t, int frameIndex) {
    const int w = c.width(), h = c.height(), cx = w / 2, cy = h / 2;
    // The colour hangs on the series and not on the frame's name, so it stays the same through a
    // run and does not flicker between frames.
    const Rgba tone = toneOf(series, 170);
    // One sine wave over the run: 0.5 at t = 0, 1 at a quarter, 0 at three quarters. The value at
    // t = 1 would equal that at 0, so looks moved by it loop without a jump.
    const double pulse = 0.5 + 0.5 * std::sin(2 * kPi * t);
    // There is no default: a Look added to the enum without a case here leaves the frame as the
    // canvas began, fully transparent.
    switch (look) {
        case Look::Ring: {
            // The radii swing between 80 and 98 per cent of half the frame, less one pixel, so the
            // ring never reaches the border. A 96 pixel wide frame gets an rx from 37 to 46.
            const int rx = static_cast<int>(w / 2 * (0.8 + 0.18 * pulse)) - 1, ry = static_cast<int>(h / 2 * (0.8 + 0.18 * pulse)) - 1;
            c.ring(cx, cy, rx, ry, std::max(2, h / 10), withAlpha(tone, 220));
            // A fainter one-pixel line inside the main ring, set in by about an eighth of the
            // height sideways and a tenth up and down; the minimums keep the two apart in low
            // frames.
            c.ring(cx, cy, rx - std::max(3, h / 8), ry - std::max(2, h / 10), 1, withAlpha(tone, 140));
            break;
        }
        case Look::Ripple: {
            // Grows one way, from a quarter of the half size towards 98 per cent. With ten frames
            // in an 80 pixel wide picture rx runs from 10 to 36, since t ends at 0.9.
            const int rx = std::max(3, static_cast<int>(w / 2 * (0.25 + 0.73 * t))), ry = std::max(2, static_cast<int>(h / 2 * (0.25 + 0.73 * t)));
            // Scaling t by 0.8 keeps the last frame visible: at t = 0.9 the opacity is still 71.
            c.ring(cx, cy, rx, ry, std::max(2, h / 12), withAlpha(tone, fade(t * 0.8)));
            break;
        }
        case Look::Glow: {
            const int rx = std::max(2, static_cast<int>(w / 2 * (0.6 + 0.35 * pulse))), ry = std::max(2, static_cast<int>(h / 2 * (0.6 + 0.35 * pulse)));
            // Four discs from the largest to the smallest, so that the smaller ones land on top.
            // The outer one (k = 4) has the plain tone at opacity 40, the innermost (k = 1) is a
            // quarter of the size, 60 steps lighter and at opacity 70.
            for (int k = 4; k >= 1; --k)
                c.ellipse(cx, cy, rx * k / 4, ry * k / 4, withAlpha(shade(tone, 20 * (4 - k)), static_cast<uint8_t>(40 + 10 * (4 - k))));
            break;
        }
        case Look::Sparkle: {
            for (int s = 0; s < 4; ++s) {
                // The stars sit a quarter turn apart and make one full turn over the run, so the
                // frame after the last is the first again.
                const double a = 2 * kPi * (t + s / 4.0);
                const int x = cx + static_cast<int>(std::cos(a) * w * 0.3), y = cy + static_cast<int>(std::sin(a) * h * 0.3);
                // Odd stars are smaller than even ones: in a 90 by 90 frame the radius is 12
                // against 18.
                const int r = std::max(2, std::min(w, h) / (s % 2 ? 7 : 5));
                // A star is two thin diamonds crossed, a pale upright one and a toned flat one
                // over it. Each lists its corners in order round the shape, as polygon requires.
                c.polygon({{x, y - r}, {x + r / 3, y}, {x, y + r}, {x - r / 3, y}}, withAlpha({255, 250, 220, 255}, 230));
                c.polygon({{x - r, y}, {x, y - r / 3}, {x + r, y}, {x, y + r / 3}}, withAlpha(tone, 230));
            }
            break;
        }
        case Look::Burst: {
            // Starts at 30 per cent so that the first frame already shows rays.
            const double grow = 0.3 + 0.7 * t;
            for (int k = 0; k < 12; ++k) {
                // Twelve rays 30 degrees apart. Adding t turns the whole burst slowly, by less
                // than one radian over the run.
                const double a = 2 * kPi * k / 12 + t;
                // At full growth a ray reaches 0.48 of the width or height from the centre, just
                // short of the border at 0.5.
                const int x = cx + static_cast<int>(std::cos(a) * w * 0.48 * grow), y = cy + static_cast<int>(std::sin(a) * h * 0.48 * grow);
                c.line(cx, cy, x, y, std::max(2, std::min(w, h) / 24), withAlpha(tone, fade(t * 0.7)));
            }
            // The core is painted after the rays to cover the point where they all meet, and it
            // fades a little more slowly than they do.
            c.ellipse(cx, cy, std::max(2, static_cast<int>(w * 0.18 * grow)), std::max(2, static_cast<int>(h * 0.18 * grow)),
                      withAlpha({255, 250, 225, 255}, fade(t * 0.6)));
            break;
        }
        case Look::Swirl: {
            for (int k = 0; k < 3; ++k) {
                // Three arms a third of a turn apart, each going round once over the run.
                const double a0 = 2 * kPi * (t + k / 3.0);
                // An arm is ten dots, each 0.12 radians further round and slightly nearer the
                // centre than the one before, from 0.42 of the frame down to about 0.31. They
                // shrink and fade along the way; the last has opacity 230 - 9 * 18 = 68, so more
                // than twelve further dots would take the cast below zero.
                for (int s = 0; s < 10; ++s) {
                    const double a = a0 + s * 0.12;
                    const double r = 0.42 - s * 0.012;
                    c.ellipse(cx + static_cast<int>(std::cos(a) * w * r), cy + static_cast<int>(std::sin(a) * h * r),
                              std::max(1, w / 16 - s / 3), std::max(1, h / 16 - s / 3), withAlpha(tone, static_cast<uint8_t>(230 - s * 18)));
                }
            }
            break;
        }
        case Look::Arrow: {
            // The arrow takes three quarters of the height and drops by at most 15 per cent, so
            // its lowest position ends at 90 per cent and is not clipped.
            const int drop = static_cast<int>(h * 0.15 * pulse);
            Canvas arrowPicture = paintPicture(name, w - 4, h * 3 / 4, Kind::Arrow, name);
            // The picture is four pixels narrower than the frame, so x = 2 leaves an equal margin
            // on both sides.
            c.paste(arrowPicture, 2, drop);
            break;
        }
        case Look::Finger: {
            // The same offset is added to x and y, so the hand slides along the diagonal in which
            // its finger points, up and to the left.
            const int d = static_cast<int>(w * 0.12 * pulse);
            // The dark shape goes down first and a smaller skin-coloured one over it, which leaves
            // the rim. The finger is made the same way: 8 pixels dark and 5 pixels skin in an 80
            // pixel wide frame.
            c.ellipse(cx + d, cy + d, w / 5, h / 5, {40, 30, 26, 255});
            c.ellipse(cx + d, cy + d, w / 5 - 2, h / 5 - 2, {240, 210, 180, 255});
            c.line(cx + d, cy + d, cx - w / 3 + d, cy - h / 3 + d, std::max(3, w / 10), {40, 30, 26, 255});
            c.line(cx + d, cy + d, cx - w / 3 + d, cy - h / 3 + d, std::max(1, w / 10 - 3), {240, 210, 180, 255});
            break;
        }
        case Look::Mark: {
            const int bounce = static_cast<int>(h * 0.12 * pulse);
            const char* sign = name.starts_with("rwjxz") ? "?" : "!";
            // The test for "rwkj_1" tells the series rwkj_1_01 from rwkj_01 only while the plain
            // series stays below number 10, because rwkj_10.png would begin with the same text and
            // turn green.
            const Rgba colour = name.starts_with("rwkj_1") ? Rgba{120, 230, 120, 255} : name.starts_with("rwjxz") ? Rgba{200, 200, 200, 255} : Rgba{255, 220, 60, 255};
            // Moving the disc down by an eighth of the height makes room for the bounce. In a 36
            // by 52 frame the radius is 17 and the centre goes from y = 32 up to 26, so the disc
            // stays between rows 9 and 49.
            c.ellipse(cx, cy - bounce + h / 8, w / 2 - 1, w / 2 - 1, {40, 30, 26, 230});
            c.ellipse(cx, cy - bounce + h / 8, w / 2 - 3, w / 2 - 3, colour);
            const int scale = std::max(2, w / 8);
            if (*sign == '!') {
                // Stroke and dot are placed from the disc's centre. With a scale of 4 the stroke
                // covers -10 to 2 and the dot 6 to 12, which leaves a gap of 4 pixels between
                // them.
                c.fill(cx - scale / 2 - 1, cy - bounce + h / 8 - 2 * scale - 2, scale + 2, 3 * scale, {40, 30, 26, 255});
                c.fill(cx - scale / 2 - 1, cy - bounce + h / 8 + 2 * scale - 2, scale + 2, scale + 2, {40, 30, 26, 255});
            } else {
                // The question mark is simplified to a ring with a square dot under it.
                c.ring(cx, cy - bounce + h / 8 - scale, scale * 3 / 2, scale * 3 / 2, scale, {40, 30, 26, 255});
                c.fill(cx - scale / 2, cy - bounce + h / 8 + scale, scale, scale, {40, 30, 26, 255});
            }
            break;
        }
        case Look::Glyph: {
            // Takes what follows the last underscore. Without an underscore rfind gives npos, and
            // npos + 1 wraps to 0, so the whole short name becomes the sign.
            std::string sign = shortName(name).substr(shortName(name).rfind('_') + 1);
            sign = sign == "cut" ? "-" : sign == "plus" ? "+" : sign;
            const Rgba colour = name.starts_with("red") ? Rgba{255, 70, 50, 255} : name.starts_with("green") ? Rgba{90, 235, 90, 255} : Rgba{255, 230, 120, 255};
            // The largest whole scale at which a face of 3 by 5 dots fits with four pixels to
            // spare. A 22 by 30 frame gives the smaller of 18 / 3 = 6 and 26 / 5 = 5, so the digit
            // is 25 pixels tall.
            const int scale = std::max(1, std::min((w - 4) / 3, (h - 4) / 5));
            const int x = (w - Canvas::textWidth(sign, scale)) / 2, y = (h - 5 * scale) / 2;
            // Four dark copies shifted by two pixels make the outline. They must come before the
            // coloured text, which would otherwise be covered, and the spare pixels above are what
            // they need.
            for (const auto& [dx, dy] : {std::pair{-2, 0}, {2, 0}, {0, -2}, {0, 2}}) c.text(x + dx, y + dy, sign, scale, {40, 20, 10, 255});
            c.text(x, y, sign, scale, colour);
            break;
        }
        case Look::Badge: {
            // Half the height as corner radius gives round ends; the second, smaller shape leaves
            // a two pixel dark rim.
            c.roundRect(0, 0, w, h, h / 2, {40, 30, 26, 220});
            c.roundRect(2, 2, w - 4, h - 4, h / 2 - 2, withAlpha(shade(tone, -30), 230));
            // The light travels 20 pixels beyond each end. On the left its position is held at 0,
            // so it rests at the edge until lightX passes 8 and a single frame (t = 0) shows it
            // there; on the right the canvas clips it.
            const int lightX = static_cast<int>((w + 40) * t) - 20;
            c.fill(std::max(0, lightX - 8), 3, 16, h - 6, withAlpha({255, 255, 255, 255}, 60));
            std::string word = series;
            // Makes the label from the series: "a_zdxl_" loses its trailing underscore and then
            // the "a_", leaving "zdxl". A name without a number still has its ending, so
            // "dodge.png" passes this step unchanged and loses ".png" below.
            const std::size_t cut = word.find_last_not_of("_0123456789");
            word = cut == std::string::npos ? word : word.substr(0, cut + 1);
            if (word.starts_with("a_")) word = word.substr(2);
            if (word.ends_with(".png")) word.resize(word.size() - 4);
            // The height limits the text to about half the badge, the width allows four dots a
            // letter. For "zdxl" in 180 by 44 that is the smaller of 36 / 10 = 3 and 168 / 16 =
            // 10. The inner maximum prevents a division by zero for an empty word.
            const int scale = std::max(1, std::min((h - 8) / 10, (w - 12) / std::max(1, 4 * static_cast<int>(word.size()))));
            c.text((w - Canvas::textWidth(word, scale)) / 2, (h - 5 * scale) / 2, word, scale, {255, 250, 230, 255});
            break;
        }
        case Look::Figure: {
            // Tells a_hsnv_ and a_rynv_ from a_hsn_ and a_ryn_. The search covers the whole name,
            // so "nv" anywhere in a new series selects this colour too.
            const bool female = name.find("nv") != std::string::npos;
            // The added "#" makes a different name for toneOf, so the second colour is picked
            // apart from the body's yet stays the same in each frame.
            const FigureLook look{BodyPlan::Biped, toneOf(series, 120), female ? Rgba{226, 120, 150, 255} : toneOf(series + "#", 170), true};
            // Motion 'w' only bobs the body, and 't' is neither the side nor the back view, so the
            // figure faces the viewer. The 10 is the length of the bob's cycle and matches the
            // runs of ten frames; a longer run would begin the cycle again.
            paintFigure(c, look, {w / 2, h - 8, h - 30}, 'w', 't', frameIndex, 10);
            break;
        }
        case Look::Die: {
            const double a = 2 * kPi * t;
            // The die circles the centre by 5 per cent of the frame. At 90 by 90 it reaches at
            // most 45 + 4 + 36 = 85 and stays inside.
            const int r = std::min(w, h) * 2 / 5, ox = static_cast<int>(std::cos(a) * w * 0.05), oy = static_cast<int>(std::sin(a) * h * 0.05);
            c.roundRect(cx - r + ox, cy - r + oy, 2 * r, 2 * r, r / 4, {40, 30, 26, 255});
            c.roundRect(cx - r + 2 + ox, cy - r + 2 + oy, 2 * r - 4, 2 * r - 4, r / 4, {250, 246, 236, 255});
            // Faces follow the frame's place in the run, not its number: twelve frames show 1 to 6
            // twice.
            const int face = frameIndex % 6 + 1, pip = std::max(2, r / 6);
            // Pip positions by face, in steps of half the die's r from its centre. Rows with fewer
            // than six pips are filled up with zeros, so the loop below must stop at the face's
            // own count or it would add pips in the middle.
            static const int kPips[6][6][2] = {{{0, 0}}, {{-1, -1}, {1, 1}}, {{-1, -1}, {0, 0}, {1, 1}},
                                                {{-1, -1}, {1, -1}, {-1, 1}, {1, 1}}, {{-1, -1}, {1, -1}, {0, 0}, {-1, 1}, {1, 1}},
                                                {{-1, -1}, {1, -1}, {-1, 0}, {1, 0}, {-1, 1}, {1, 1}}};
            for (int p = 0; p < face; ++p)
                c.ellipse(cx + ox + kPips[face - 1][p][0] * r / 2, cy + oy + kPips[face - 1][p][1] * r / 2, pip, pip,
                          face == 1 ? Rgba{220, 40, 40, 255} : Rgba{40, 30, 26, 255});
            break;
        }
        case Look::Tree: {
            // Only the crown and the coins get the sway; the trunk stands still.
            const int sway = static_cast<int>(w * 0.03 * std::sin(2 * kPi * t));
            // The trunk is painted first and starts at 55 per cent of the height, while the crown
            // hangs down to 70, so the crown hides its top at every sway.
            c.fill(cx - w / 16, h * 11 / 20, w / 8, h * 9 / 20, {110, 76, 44, 255});
            c.ellipse(cx + sway, h * 2 / 5, w * 2 / 5, h * 3 / 10, {52, 120, 60, 255});
            c.ellipse(cx + sway - w / 6, h / 3, w / 5, h / 6, {70, 150, 76, 255});
            // The two unrelated factors scatter the seven coins without random numbers, so each
            // build paints the same tree. Their reach of 0.28 by 0.2 lies inside the crown's 0.4
            // by 0.3 even on the diagonal. Only x depends on t, so a coin drifts sideways.
            for (int k = 0; k < 7; ++k) {
                const int x = cx + sway + static_cast<int>(std::cos(k * 1.7 + t) * w * 0.28), y = h * 2 / 5 + static_cast<int>(std::sin(k * 2.3) * h * 0.2);
                c.ellipse(x, y, std::max(3, w / 26), std::max(3, w / 26), {250, 206, 60, 255});
            }
            break;
        }
        case Look::Panel: c.paste(paintPicture(name, w, h, Kind::Panel, name), 0, 0); break;
        case Look::Cell: c.paste(paintPicture(name, w, h, Kind::Cell, name), 0, 0); break;
        case Look::Icon: c.paste(paintPicture(name, w, h, Kind::Icon, name), 0, 0); break;
    }
}

// Paints a run's frames and appends them to the sheet in number order. The set holds the names the
// sheet already has and is extended here, so the caller passes the same one for all runs of a
// table entry.
void addRun(Sheet& sheet, std::set<std::string>& names, const Run& run) {
    const bool numbered = std::string_view(run.pattern).find('%') != std::string_view::npos;
    const int count = run.last - run.first + 1;
    for (int i = run.first; i <= run.last; ++i) {
        // A name longer than 191 characters would be cut by snprintf, not written past the end.
        char name[192];
        if (numbered)
            std::snprintf(name, sizeof name, run.pattern, i);
        else
            std::snprintf(name, sizeof name, "%s", run.pattern);
        // The first run to use a name keeps it; a later one skips that frame without painting it,
        // so a sheet does not hold two frames of one name.
        if (!names.insert(name).second) continue;
        Canvas c(run.w, run.h);
        // The series is the pattern up to its '%', "a_djtx_" for "a_djtx_%02d.png", or the whole
        // pattern when there is no number.
        const std::string series(run.pattern, std::string_view(run.pattern).find('%') == std::string_view::npos
                                                  ? std::string_view(run.pattern).size()
                                                  : std::string_view(run.pattern).find('%'));
        // Dividing by the count and not by count - 1 keeps t below 1, as the looping looks need.
        // For 21 to 33 there are 13 frames and t ends at 12/13; the index passed along starts from
        // 0, not 21.
        paintEffect(c, series, name, run.look, static_cast<double>(i - run.first) / std::max(1, count), i - run.first);
        sheet.frames.push_back({name, std::move(c)});
        // A pattern without a number names one frame, whatever its last number says.
        if (!numbered) break;
    }
}

// A texture named in the table wins. Otherwise the name is built from the plist's, and the six
// characters of ".plist" are cut only if they are still there after shortName.
std::string textureOf(const EffectSheet& s) {
    if (*s.texture) return s.texture;
    std::string stem = shortName(s.plist);
    if (stem.ends_with(".plist")) stem.resize(stem.size() - 6);
    return stem + ".pvr.ccz";
}

// The skills' effects, by the names the skill table gives: on the attacker ("<b>_d", "<b>_t", "<b>_r"),
// on the target ("<a>") and on the ground under it ("<a>_map"), in the sheets of the skill's job.
void addSkillEffects(Art& art, std::map<std::string, Sheet>& bySheet) {
    Table skills(art.data(), "skill_system.csv");
    for (int r = 0; r < skills.rows(); ++r) {
        const int job = skills.number(r, "skill_job");
        const std::string a = skills.text(r, "skill_effect_a"), b = skills.text(r, "skill_effect_b");
        // Job 2 has its own pair of sheets; every other job number goes to the huashan pair.
        const char* school = job == 2 ? "rysj" : "huashan";
        // The key must match one of the plists that writeEffects prepares, since a sheet first
        // created here would have no plist or texture name. Taking the second reference does not
        // disturb the first, because inserting into a std::map leaves its elements in place.
        Sheet& attack = bySheet[std::string("animation/skill/") + school + "_skill1.plist"];
        Sheet& hit = bySheet[std::string("animation/skill/") + school + "_skill2.plist"];
        // Collects the names already in the sheet before each run, so skills that share an effect
        // name get its frames once, from the first skill's row.
        auto add = [](Sheet& sheet, const std::string& prefix, Look look, int w, int h) {
            std::set<std::string> names;
            for (const SheetFrame& f : sheet.frames) names.insert(f.name);
            // Held in a local because Run keeps only a pointer to the text, which must live until
            // addRun returns.
            const std::string pattern = prefix + "_%02d.png";
            addRun(sheet, names, {pattern.c_str(), 1, 8, w, h, look});
        };
        // An empty cell adds nothing. A filled one makes three runs of eight here, so "x" gives
        // x_d_01.png to x_r_08.png, 24 frames.
        if (!b.empty())
            for (const char* facing : {"_d", "_t", "_r"}) add(attack, b + facing, Look::Swirl, 120, 120);
        if (!a.empty()) {
            add(hit, a, Look::Burst, 140, 140);
            add(hit, a + "_map", Look::Ripple, 160, 80);
        }
    }
}

}  // namespace

void writeEffects(Art& art) {
    // Collects every sheet under its plist before anything is handed on, since the skill sheets
    // are filled row by row. The map's order also makes the order of output depend on the names
    // alone.
    std::map<std::string, Sheet> bySheet;
    for (const EffectSheet& s : sheets()) {
        Sheet& sheet = bySheet[s.plist];
        sheet.plist = s.plist;
        sheet.texture = textureOf(s);
        std::set<std::string> names;
        for (const Run& run : s.runs) addRun(sheet, names, run);
    }
    // The four skill sheets get their names before addSkillEffects fills them, and they are handed
    // on even if no skill puts a frame in them.
    for (const char* skill : {"animation/skill/huashan_skill1.plist", "animation/skill/huashan_skill2.plist",
                              "animation/skill/rysj_skill1.plist", "animation/skill/rysj_skill2.plist"}) {
        Sheet& sheet = bySheet[skill];
        sheet.plist = skill;
        sheet.texture = textureOf({skill, "", {}});
    }
    addSkillEffects(art, bySheet);
    // Comes last: each sheet is passed on once, with all its frames in place.
    for (auto& [plist, sheet] : bySheet) art.sheet(sheet);
}

}  // namespace sample_art
