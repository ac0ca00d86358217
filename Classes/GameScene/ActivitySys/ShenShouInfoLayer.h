#pragma once
#include "GameScene/ActivitySys/ShenShouDialog.h"

class GridView;

// The rules window: the rules column beside the beast's picture, and the way onto the beast's map.
class ShenShouInfoLayer : public ShenShouDialog {
public:
    static constexpr eng::Size kColumnView{305, 375};

    static ShenShouInfoLayer* create(int priority);
    void EnterShenShouMap(eng::Ref* sender);

    // Seen by tests.
    GridView* rulesGrid() const { return m_pRules; }

private:
    ShenShouInfoLayer() = default;
    bool init(int priority);
    void ShenShouRuleInfo();

    GridView* m_pRules = nullptr;
};
