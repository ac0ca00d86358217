#pragma once
// Fixture for tests of what is drawn and touched: a clean engine with a running scene, a package folder
// of its own for files, and the frame just drawn.

#include <vector>

#include "engine/events/TouchDispatcher.h"
#include "engine/platform/FileUtils.h"
#include "engine/render/RecordingRenderer.h"
#include "engine/scene/Scene.h"
#include "support/EngineTest.h"
#include "support/TempDir.h"

namespace engine_test {

class RunningSceneTest : public testing_support::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        eng::FileUtils::shared().setPackageRoot(package.str());
        director().runWithScene(eng::Scene::create());
        advance(16667);
    }
    static eng::Node* scene() { return director().runningScene(); }
    static eng::TouchDispatcher& td() { return director().touchDispatcher(); }
    // Steps one frame and returns what it drew.
    static const std::vector<eng::DrawCommand>& drawn() {
        advance(16667);
        return director().recorder()->lastFrame();
    }
    testing_support::TempDir package;
};

}  // namespace engine_test
