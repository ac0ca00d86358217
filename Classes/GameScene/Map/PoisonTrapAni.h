#pragma once
// The poison-trap guide scene (guide step 17012); see PlotAni.h.

#include <string>

#include "GameScene/Map/CutScene.h"

class PoisonTrapAni : public CutScene {
public:
    static constexpr int kMapId = 520001;

    static PoisonTrapAni* create();
    ~PoisonTrapAni() override;
    bool init() override;

    bool touchBegan(eng::Touch*) override { return true; }
    void touchEnded(eng::Touch*) override;

    void aniStart();
    // "x,y": frames "a_duyan_30.png" onwards (at most to 100) in the map picture.
    void runSkillPoisonTrapAni(const std::string& xy);
    void skipAni() { endScene(); }
    void onSkip(eng::Ref*) { skipAni(); }

protected:
    PoisonTrapAni();
};
