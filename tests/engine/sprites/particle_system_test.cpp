// The particle emitter keeps its preset and overrides and draws one command per frame.

#include "engine/sprites/ParticleSystem.h"

#include <gtest/gtest.h>

#include "engine/render/RecordingRenderer.h"
#include "engine/scene/Scene.h"
#include "engine/sprites/TextureCache.h"
#include "support/EngineTest.h"

namespace {

using eng::Color4F;
using eng::ParticleSystem;

class ParticleSystemTest : public testing_support::EngineTest {};

TEST_F(ParticleSystemTest, SnowPresetWithTheCutSceneOverrides) {
    // An unknown preset name gives null, not an emitter with default values.
    EXPECT_EQ(ParticleSystem::createWithPreset("rain"), nullptr);
    ParticleSystem* snow = ParticleSystem::createWithPreset("snow");
    ASSERT_NE(snow, nullptr);
    EXPECT_GT(snow->totalParticles(), 0);

    snow->setLife(3);
    snow->setLifeVar(1);
    snow->setGravity({0, -10});
    snow->setSpeed(130);
    snow->setSpeedVar(30);
    snow->setStartColor({0.9f, 0.9f, 0.9f, 1});
    snow->setStartColorVar({0, 0, 0.1f, 0});
    // Has to follow setLife, since it reads the life in force now: the rate becomes the total
    // divided by 3 s, which lets new particles replace those that expire after an average life.
    snow->setEmissionRate(snow->totalParticles() / snow->life());
    // The size must be registered before addImage, or there would be no texture to set.
    eng::TextureCache::shared().registerPictureSize("scene/openningAni/s_openningAni_xueha.png", 16, 16);
    snow->setTexture(eng::TextureCache::shared().addImage("scene/openningAni/s_openningAni_xueha.png"));
    ASSERT_NE(snow->texture(), nullptr);

    EXPECT_FLOAT_EQ(snow->life(), 3);
    EXPECT_EQ(snow->gravity(), eng::Vec2(0, -10));
    EXPECT_FLOAT_EQ(snow->speedVar(), 30);
    EXPECT_EQ(snow->startColorVar(), (Color4F{0, 0, 0.1f, 0}));
    EXPECT_FLOAT_EQ(snow->emissionRate(), snow->totalParticles() / 3.0f);

    eng::Scene* scene = eng::Scene::create();
    scene->addChild(snow);
    director().runWithScene(scene);
    advance(3 * 16667);
    const auto& cmds = director().recorder()->lastFrame();
    // The whole emitter is a single command however many particles are alive, so the test needs no
    // particle count.
    ASSERT_EQ(cmds.size(), 1u);
    EXPECT_EQ(cmds[0].kind, eng::DrawCommand::Kind::Particles);
    EXPECT_EQ(cmds[0].texture, snow->texture());
}

}  // namespace
