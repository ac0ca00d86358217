// The unit sheets: the player models, the monsters, the NPCs (one sheet for all of them) and the
// pets, each frame named "<model>_<motion>_<facing>_<nn>.png" with the motions w, r, a, d, s and the
// drawn facings d, t, r (the left facing mirrors r); the shadow "_y_y" and, for players and monsters,
// the blood bar "_bg" and "_bar".

#include "Parts.h"

#include <algorithm>
#include <cstdio>
#include <map>
#include <set>

#include "Figure.h"
#include "Tables.h"

namespace sample_art {
namespace {

// How many frames each motion has (the game takes the ones that exist, up to 20).
struct Motion {
    char letter;
    int frames;
};
constexpr Motion kMotions[] = {{'w', 4}, {'r', 6}, {'a', 5}, {'d', 4}, {'s', 2}};
constexpr char kFacings[] = {'d', 't', 'r'};

// A model as its frames are laid out: the feet `shadow` pixels above the frame's bottom edge (the
// body's anchor height), the figure `height` pixels tall, both in the frame's own pixels.
struct Model {
    std::string name;
    FigureLook look;
    int shadow = 10;
    int height = 100;
    // Shown below the figure, at the unit's scale: the shadow's and the blood bar's sizes.
    int shadowWidth = 44;
};

// The player models by sex and job, with the anchor heights and head heights the player unit sets
// for them (shown at scale 0.38, so the frames are drawn at height / 0.38).
struct PlayerModel {
    const char* name;
    int shadow;
    int headShown;
    bool female;
};
constexpr PlayerModel kPlayers[] = {
    {"hsnan_36_2", 88, 90, false}, {"rysnan_30_2", 65, 75, false}, {"hyfnan_25_1", 20, 90, false},
    {"hsnv_37_2", 83, 85, true},   {"rysnv_31_2", 83, 85, true},   {"hyfnv_26_1", 20, 85, true},
    {"hsnan_36_1", 28, 90, false},
};
constexpr double kPlayerScale = 0.38, kPetScale = 0.4;

std::string frameName(const std::string& model, char motion, char facing, int number) {
    char name[160];
    std::snprintf(name, sizeof name, "%s_%c_%c_%02d.png", model.c_str(), motion, facing, number);
    return name;
}

// Every motion in every facing, at one source size so that the anchor stays put.
void addBody(std::vector<SheetFrame>& frames, const Model& m) {
    const int top = m.height / 8 + 12;
    const int width = 2 * m.height + 24, height = m.shadow + m.height + top;
    // Each frame is painted on the part of the source its figure can reach: up to its height on either
    // side for a fall, half its height otherwise.
    for (const Motion& motion : kMotions) {
        const int reach = motion.letter == 'd' ? m.height + 12 : m.height * 3 / 5 + 12;
        const int x0 = std::max(0, width / 2 - reach), x1 = std::min(width, width / 2 + reach);
        const FigurePlace place{width / 2 - x0, height - m.shadow, m.height};
        for (char facing : kFacings)
            for (int i = 0; i < motion.frames; ++i) {
                Canvas c(x1 - x0, height);
                paintFigure(c, m.look, place, motion.letter, facing, i, motion.frames);
                frames.push_back({frameName(m.name, motion.letter, facing, i + 1), std::move(c), width, height, x0, 0});
            }
    }
}

Canvas shadowPicture(int width) {
    const int height = std::max(6, width * 2 / 5);
    Canvas c(width, height);
    c.ellipse(width / 2, height / 2, width / 2 - 1, height / 2 - 1, {0, 0, 0, 90});
    c.ellipse(width / 2, height / 2, width / 3, height / 3, {0, 0, 0, 50});
    return c;
}

void addBloodBar(std::vector<SheetFrame>& frames, const std::string& model) {
    Canvas bg(64, 10, {20, 16, 16, 220});
    bg.outline(0, 0, 64, 10, 1, {240, 230, 200, 255});
    Canvas bar(60, 6);
    bar.gradient(0, 0, 60, 6, {250, 80, 70, 255}, {170, 20, 20, 255});
    frames.push_back({model + "_bg.png", std::move(bg)});
    frames.push_back({model + "_bar.png", std::move(bar)});
}

// The orange-equipment aura, in the player's own sheet (it stands in the body's batch node): level 1
// a ring on the ground, levels 2 and 3 a glow about the body, "<model>_0<level>_<n>.png".
void addAura(std::vector<SheetFrame>& frames, const std::string& model) {
    constexpr int kFrames = 8;
    for (int level = 1; level <= 3; ++level)
        for (int i = 0; i < kFrames; ++i) {
            const bool ground = level == 1;
            const int w = ground ? 120 : 100, h = ground ? 56 : 130;
            Canvas c(w, h);
            const int grow = (i % 4) * 2;
            const Rgba tone = level == 3 ? Rgba{255, 120, 40, 150} : Rgba{255, 176, 60, 130};
            if (ground)
                c.ring(w / 2, h / 2, w / 2 - 8 + grow, h / 2 - 6 + grow / 2, 4, tone);
            else
                for (int k = 3; k >= 1; --k) c.ellipse(w / 2, h / 2, (w / 2 - 10 + grow) * k / 3, (h / 2 - 8 + grow) * k / 3, withAlpha(tone, 50));
            char name[160];
            std::snprintf(name, sizeof name, "%s_%02d_%d.png", model.c_str(), level, i);
            frames.push_back({name, std::move(c)});
        }
}

Sheet unitSheet(const std::string& folder, const Model& m, bool bloodBar) {
    Sheet sheet{folder + m.name + ".plist", m.name + ".pvr.ccz", {}};
    addBody(sheet.frames, m);
    sheet.frames.push_back({m.name + "_y_y.png", shadowPicture(m.shadowWidth)});
    if (bloodBar) addBloodBar(sheet.frames, m.name);
    return sheet;
}

FigureLook lookOf(const std::string& model, BodyPlan plan, bool armed) {
    return {plan, toneOf(model, 120), toneOf(model + "#", 170), armed};
}

}  // namespace

void writeUnits(Art& art) {
    std::set<std::string> worldModels;
    for (const PlayerModel& p : kPlayers) {
        const int height = static_cast<int>(p.headShown / kPlayerScale);
        Model m{p.name, lookOf(p.name, BodyPlan::Biped, true), p.shadow, height, 44};
        if (p.female) m.look.accent = {226, 120, 150, 255};
        Sheet sheet = unitSheet("animation/actor_animate/", m, true);
        addAura(sheet.frames, p.name);
        art.sheet(sheet);
        worldModels.insert(p.name);
    }

    // Monsters with a sheet: a "monster_wait" model and a type other than 2; the anchor and head
    // heights of the monster table, in the frame's pixels (monsters are shown unscaled).
    Table monsters(art.data(), "MonsterBase.csv");
    std::set<std::string> done;
    for (int r = 0; r < monsters.rows(); ++r) {
        const std::string wait = monsters.text(r, "monster_wait");
        if (wait.empty() || monsters.number(r, "monster_type") == 2 || !done.insert(wait).second) continue;
        const int shadow = std::max(0, monsters.number(r, "monster_axis", 10));
        const int height = std::max(40, monsters.number(r, "monster_maxis", 110) - shadow);
        Model m{wait, lookOf(wait, BodyPlan::Biped, true), shadow, height, std::max(40, height / 2)};
        art.sheet(unitSheet("animation/monsteraction/", m, true));
        worldModels.insert(wait);
    }

    // Every NPC model in one sheet on one texture, with the shared shadow (NPCs are shown at 0.666 of
    // their frames: the head height is in the frames' own pixels).
    Table npcs(art.data(), "NPC_BaseInfo.csv");
    Sheet npcSheet{"animation/NPCAnimate.plist", "NPCAnimate.pvr.ccz", {}};
    std::set<std::string> npcModels;
    for (int r = 0; r < npcs.rows(); ++r) {
        const std::string model = npcs.text(r, "npc_icon1");
        if (model.empty() || !npcModels.insert(model).second) continue;
        const int shadow = std::max(0, npcs.number(r, "npc_shadow_y_axis", 10));
        const int height = std::max(40, npcs.number(r, "npc_maxis", 120) - shadow);
        addBody(npcSheet.frames, {model, lookOf(model, BodyPlan::Biped, false), shadow, height, 44});
        worldModels.insert(model);
    }
    npcSheet.frames.push_back({"NPCAnimate_y_y.png", shadowPicture(40)});
    art.sheet(npcSheet);

    // Pets: the pet face table's appearances, shown at scale 0.4 with the name at "waiguan_name1".
    Table pets(art.data(), "pet_face.csv");
    std::set<std::string> petModels;
    for (int r = 0; r < pets.rows(); ++r) {
        const std::string model = pets.text(r, "waiguan_picture");
        if (model.empty() || !petModels.insert(model).second) continue;
        const int shadow = std::max(0, pets.number(r, "waiguan_yiny", 10));
        // The name floats a little above the figure.
        const int height = static_cast<int>(std::max(30, pets.number(r, "waiguan_name1", 100) - shadow) * 0.7 / kPetScale);
        Model m{model, lookOf(model, BodyPlan::Quadruped, false), shadow, height, 36};
        art.sheet(unitSheet("animation/pet_animate/", m, false));
    }

    // The cut-scenes' own casts. A sheet named after a model of the world's sheets stays empty: its
    // frames are the world sheet's, and a second copy on another texture would take their names.
    for (const char* stem : {"NPCnan8", "NPCbeicou_55_1", "NPCryszhangmen_32_1", "NPCshitai_73_1", "NPCtxh009", "tm003",
                             "txh001", "tm005", "txh005", "tm002"}) {
        Sheet sheet{std::string("animation/cutScene/") + stem + ".plist", std::string(stem) + ".pvr.ccz", {}};
        if (!worldModels.contains(stem)) addBody(sheet.frames, {stem, lookOf(stem, BodyPlan::Biped, true), 10, 110, 44});
        art.sheet(sheet);
    }
}

}  // namespace sample_art
