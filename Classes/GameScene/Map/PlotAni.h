#pragma once
// The guide scenes on map 520001 and the touch shield.
//
// PlotAni (guide step 17005): five attackers teleport in, five dialogue lines, they run and leap off,
// and the scene ends. PoisonTrapAni (17012): a poisoner lays four traps, one line, the end.
// AmbushAni: an ambush scene nothing starts. TransparentLayer: swallows every touch and draws nothing.
// Each scene's skip button ends it at once: the chains stop, the fade runs and the scene removes
// itself with its children.

#include <string>

#include "GameScene/Map/CutScene.h"

class PlotAni : public CutScene {
public:
    static constexpr int kMapId = 520001;

    static PlotAni* create();
    ~PlotAni() override;
    bool init() override;

    bool touchBegan(eng::Touch*) override { return true; }
    void touchEnded(eng::Touch*) override;

    void runMonstersTpAni();
    void runMonsterHideAni();
    void skipAni() { endScene(); }
    void onSkip(eng::Ref*) { skipAni(); }

protected:
    PlotAni();

private:
    void buildCast();
};
