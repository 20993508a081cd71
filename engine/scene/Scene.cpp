// The scene: a window-sized root node.
#include "engine/scene/Scene.h"

#include "engine/platform/Director.h"

namespace engine {

// Builds window-sized root nodes in two steps, the constructor setting the anchor and init() the
// size, and hands a successful one to the autorelease pool.
Scene* Scene::create() {
    Scene* scene = new Scene();
    if (!scene->init()) {
        scene->release();
        return nullptr;
    }
    scene->autorelease();
    return scene;
}

Scene::Scene() {
    m_ignoreAnchorPointForPosition = true;
    setAnchorPoint(Point(0.5f, 0.5f));
}

bool Scene::init() {
    setContentSize(Director::instance().getWinSize());
    return true;
}

}  // namespace engine
