#pragma once
// The scene the visit benchmarks draw: a map's worth of sprites (20 layers of 100, mixed z orders,
// sub-rectangles, flips, some turned a quarter and every other layer scaled).

#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "engine/sprites/Sprite.h"

namespace bench_scene {

constexpr int kSprites = 2000;
constexpr const char* kTiles = "scene/map/tiles.png";  // 1024 × 1024
constexpr const char* kItems = "icon/items.png";       // 512 × 512

inline eng::Scene* spriteScene() {
    eng::Director& d = eng::Director::instance();
    eng::Scene* scene = eng::Scene::create();
    d.runWithScene(scene);
    d.step(0);
    for (int g = 0; g < 20; ++g) {
        eng::Node* layer = eng::Node::create();
        layer->setPosition(static_cast<float>(g * 10), 0);
        layer->setScale(g % 2 ? 0.86f : 1.0f);
        scene->addChild(layer, g % 4);
        for (int i = 0; i < 100; ++i) {
            const char* file = i % 3 ? kTiles : kItems;
            eng::Sprite* s = eng::Sprite::create(file, eng::Rect((i % 8) * 64.0f, (i / 8) * 32.0f, 64, 32));
            s->setPosition(static_cast<float>(i * 8), static_cast<float>(g * 24));
            s->setFlipX(i % 5 == 0);
            s->setRotation(i % 7 == 0 ? 90.0f : 0.0f);
            layer->addChild(s, i % 3 - 1);
        }
    }
    return scene;
}

}  // namespace bench_scene
