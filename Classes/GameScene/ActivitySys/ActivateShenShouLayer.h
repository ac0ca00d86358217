#pragma once
#include "GameScene/ActivitySys/ShenShouDialog.h"

// The activation dialog: the beast's level, HP and defence (always the first level's), and the start
// of the fight by the gang leader.
class ActivateShenShouLayer : public ShenShouDialog {
public:
    static constexpr uint16_t kWaveRequest = 0x0515;
    static constexpr uint16_t kActivateRequest = 0x0513;

    static ActivateShenShouLayer* create(int priority);
    void ActivateShenShou(eng::Ref* sender);

private:
    ActivateShenShouLayer() = default;
    bool init(int priority);
    void InitLabel(int level);
};
