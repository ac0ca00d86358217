#include "engine/sprites/ParticleSystem.h"

#include "engine/sprites/Texture.h"

namespace eng {

namespace {

// Slow, long-lived white flakes falling from a line across the top of the screen.
void applySnow(ParticleSystem& p) {
    p.setTotalParticles(240);
    p.setLife(4.5f);
    p.setLifeVar(1.0f);
    p.setGravity({0, -1});
    p.setSpeed(5);
    p.setSpeedVar(1);
    p.setStartColor({1, 1, 1, 1});
    p.setEndColor({1, 1, 1, 0});
    p.setEmissionRate(p.totalParticles() / p.life());
}

}  // namespace

ParticleSystem* ParticleSystem::createWithPreset(std::string_view preset) {
    if (preset != "snow") return nullptr;
    auto* p = new ParticleSystem;
    p->preset_ = preset;
    applySnow(*p);
    return autoreleased(p);
}

void ParticleSystem::draw(Renderer& renderer) { renderer.drawParticles(this, texture_.get(), blend_); }

}  // namespace eng
