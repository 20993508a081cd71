// CLoginScene: the login scene, the window desktop with the update window (window 800) on it. The
// back and menu keys ask the Android side to confirm closing the program; the update goes on.
#pragma once

#include "engine/scene/Layer.h"

namespace engine {
class Scene;
}
class XDesktop;

class CLoginScene : public engine::Layer {
public:
    // An autoreleased scene holding the layer and a new desktop; null (desktop released) when the
    // desktop or window 800 cannot be made.
    static engine::Scene* scene();
    static CLoginScene* create();
    bool init() override;

    void keyBackClicked() override;
    void keyMenuClicked() override;

    static XDesktop* __CreateDestop();
    bool __CreateWnd();
    void __CloseWnd();
};
