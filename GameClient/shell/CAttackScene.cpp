// The dimmed-picture scene.
#include "GameClient/shell/CAttackScene.h"

#include "engine/base/Log.h"
#include "engine/platform/Director.h"
#include "engine/scene/RenderTexture.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"

namespace {
// Shows a tinted picture of a render texture as a scene of its own, then goes back. scene
// assembles the picture and the layer, the layer's init starts the timer, and changeScene pops the
// scene. Because it leaves through popScene, it has to be pushed on top of the scene that should
// return.
const char* const kTag = "shell";
}

engine::Scene* CAttackScene::scene(engine::RenderTexture* texture, bool flip) {
    engine::Sprite* source = texture ? texture->getSprite() : nullptr;
    if (!source || !source->getTexture()) {
        ENGINE_LOGE(kTag, "CAttackScene: no picture to show");
        return nullptr;
    }
    engine::Scene* scene = engine::Scene::create();
    engine::Sprite* picture = engine::Sprite::createWithTexture(source->getTexture());
    CAttackScene* layer = picture ? create() : nullptr;
    if (!scene || !layer) return nullptr;
    const engine::Size size = engine::Director::instance().getWinSize();
    picture->setPosition(size.width / 2, size.height / 2);
    if (flip) picture->setFlipY(true);
    // The tint multiplies each colour channel by 166/255, about 0.65, so white appears as 166.
    picture->setColor(engine::Color3B(166, 166, 166));
    scene->addChild(picture);
    scene->addChild(layer);
    return scene;
}

CAttackScene* CAttackScene::create() {
    auto* layer = new CAttackScene();
    if (!layer->init()) {
        // release gives up the reference that new created; on success autorelease hands it to the
        // pool instead, so the caller must add the layer to a parent or retain it.
        layer->release();
        return nullptr;
    }
    layer->autorelease();
    return layer;
}

bool CAttackScene::init() {
    if (!engine::Layer::init()) return false;
    schedule(schedule_selector(CAttackScene::changeScene), kShowSeconds, 1, kShowSeconds);
    return true;
}

void CAttackScene::changeScene(float) {
    // The timer was scheduled with a repeat; stopping it first keeps a second firing from popping
    // another scene.
    unschedule(schedule_selector(CAttackScene::changeScene));
    engine::Director::instance().popScene();
}

void CAttackScene::menuCloseCallback(engine::Ref*) {
    engine::Director::instance().popScene();
}
