// CAttackScene: a frozen, dimmed picture of the game (the sprite of a render texture) shown for
// about one second, after which the previous scene returns.
#pragma once

#include "engine/scene/Layer.h"

namespace engine {
class RenderTexture;
class Scene;
}  // namespace engine

class CAttackScene : public engine::Layer {
public:
    // The seconds the picture stays.
    static constexpr float kShowSeconds = 1.0f;

    // An autoreleased scene with the picture (flipped vertically when `flip`) tinted grey and the
    // layer; null without a texture.
    static engine::Scene* scene(engine::RenderTexture* texture, bool flip);
    static CAttackScene* create();
    bool init() override;

    void changeScene(float dt);
    void menuCloseCallback(engine::Ref* sender);
};
