/*
 * Holds the settings of an emitter and passes the emitter itself to the renderer, which reads them
 * through the getters. createWithPreset fills in a preset through the same setters that callers
 * use later, so whichever call comes last wins. Setters store values as given, with no range
 * check, and none of them recomputes another setting.
 */
#pragma once
// A particle emitter that keeps its settings without simulating: a preset gives the starting values,
// setters override them, and each frame draws one command with the emitter's texture.

#include <string>
#include <string_view>

#include "engine/render/Renderer.h"
#include "engine/scene/Node.h"

namespace eng {

class Texture;

class ParticleSystem : public Node {
public:
    // Presets: "snow". Nothing for an unknown name.
    static ParticleSystem* createWithPreset(std::string_view preset);

    const std::string& preset() const { return preset_; }
    int totalParticles() const { return totalParticles_; }
    void setTotalParticles(int n) { totalParticles_ = n; }
    // Seconds; −1 emits for ever.
    float duration() const { return duration_; }
    void setDuration(float s) { duration_ = s; }
    float life() const { return life_; }
    void setLife(float s) { life_ = s; }
    float lifeVar() const { return lifeVar_; }
    void setLifeVar(float s) { lifeVar_ = s; }
    Vec2 gravity() const { return gravity_; }
    void setGravity(Vec2 g) { gravity_ = g; }
    float speed() const { return speed_; }
    void setSpeed(float v) { speed_ = v; }
    float speedVar() const { return speedVar_; }
    void setSpeedVar(float v) { speedVar_ = v; }
    Color4F startColor() const { return startColor_; }
    void setStartColor(Color4F c) { startColor_ = c; }
    Color4F startColorVar() const { return startColorVar_; }
    void setStartColorVar(Color4F c) { startColorVar_ = c; }
    Color4F endColor() const { return endColor_; }
    void setEndColor(Color4F c) { endColor_ = c; }
    Color4F endColorVar() const { return endColorVar_; }
    void setEndColorVar(Color4F c) { endColorVar_ = c; }
    // Particles per second.
    float emissionRate() const { return emissionRate_; }
    // The snow preset derives this once, as 240 / 4.5, about 53.3 a second. A later change of the
    // particle count or the life leaves it as it was, so set it again if the two should stay in
    // step.
    void setEmissionRate(float r) { emissionRate_ = r; }
    BlendFunc blendFunc() const { return blend_; }
    void setBlendFunc(BlendFunc b) { blend_ = b; }
    Texture* texture() const { return texture_.get(); }
    // The emitter shares ownership of the texture. Until one is set, draw passes a null texture.
    void setTexture(Texture* t) { texture_ = t; }

    void draw(Renderer& renderer) override;

private:
    ParticleSystem() = default;

    std::string preset_;
    int totalParticles_ = 0;
    float duration_ = -1;
    float life_ = 0, lifeVar_ = 0;
    Vec2 gravity_;
    float speed_ = 0, speedVar_ = 0;
    // The variances are spelled out as zeros, so colours do not vary unless a setter asks for it.
    Color4F startColor_, startColorVar_{0, 0, 0, 0}, endColor_, endColorVar_{0, 0, 0, 0};
    float emissionRate_ = 0;
    BlendFunc blend_;
    RefPtr<Texture> texture_;
};

}  // namespace eng
