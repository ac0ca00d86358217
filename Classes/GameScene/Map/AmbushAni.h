#pragma once
// The ambush scene, complete but started by nothing; see PlotAni.h. Unit 16008 is outside the stage's
// cast slots: the scene keeps its own reference.

#include <string>

#include "GameScene/Map/CutScene.h"

class AmbushAni : public CutScene {
public:
    static constexpr int kMapId = 520001;
    static constexpr int kGuardId = 16008;
    static constexpr int kStunTag = 10;

    static AmbushAni* create();
    ~AmbushAni() override;
    bool init() override;

    bool touchBegan(eng::Touch*) override { return true; }
    void touchEnded(eng::Touch*) override;

    void hlAppears();
    void hlAttacks();
    void playerFightBack();
    void skipAni() { endScene(); }
    void onSkip(eng::Ref*) { skipAni(); }

    void runXuanYunBuff(eng::Node* unit);
    void removeStun();
    void runClawAni(const std::string& xy);
    void runMeteorAni(const std::string& xy);
    void runCycloneAni(int unitId);
    void runMryDirectionChangeFunc(const std::string& unitDirection);

    eng::Node* guard() const { return m_guard.get(); }

protected:
    AmbushAni();

private:
    void buildCast();

    eng::RefPtr<eng::Node> m_guard;
};
