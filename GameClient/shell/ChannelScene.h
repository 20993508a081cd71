// ChannelScene: the channel splash scene, the first scene of the client. It fades the channel's
// splash picture in, then plays the game logo animation once; the animation's end (not a timer)
// replaces the scene with the login scene. A missing picture or animation is logged and skipped.
#pragma once

#include "engine/math/Size.h"
#include "engine/scene/Layer.h"

namespace engine {
class Scene;
class Sprite;
}  // namespace engine

class ChannelScene : public engine::Layer {
public:
    static const char* const kSplashPicture;  // "download/uc1024x768.png"
    static const char* const kLogoAnimation;  // "download/tqlogo.anim"

    // An autoreleased scene holding one splash layer; null when it cannot be made.
    static engine::Scene* scene();
    static ChannelScene* create();
    bool init() override;

    void callback01();
    void callback02();
    void changeScene(float dt);
    void menuCloseCallback(engine::Ref* sender);

    engine::Sprite* splash() const { return m_pSprite; }

private:
    // The picture has faded in.
    void __Shown();

    engine::Sprite* m_pSprite = nullptr;  // a child of the layer
    engine::Size m_winSize;
};
