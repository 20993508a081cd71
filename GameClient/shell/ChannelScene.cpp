// The channel splash scene: picture, fade, logo animation, then the login scene.
#include "GameClient/shell/ChannelScene.h"

#include "GameClient/anim/CAnimateParser.h"
#include "GameClient/anim/CAnimation.h"
#include "GameClient/shell/CLoginScene.h"
#include "GameClient/shell/CStartupStages.h"
#include "GameClient/shell/JniTestHelper.h"
#include "engine/actions/CallFunc.h"
#include "engine/actions/DelayTime.h"
#include "engine/actions/FadeIn.h"
#include "engine/actions/Sequence.h"
#include "engine/base/Log.h"
#include "engine/platform/Director.h"
#include "engine/resources/FileUtils.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"

// Plays the splash as a chain of actions, each step starting the next. init shows the picture and
// queues callback01, which hides it and starts the logo; callback02 follows the logo and replaces
// this scene with the login scene. A missing picture or logo shortens what is seen but not the
// chain, so the login step is still reached. m_pSprite is null throughout when there is no
// picture.
const char* const ChannelScene::kSplashPicture = "download/uc1024x768.png";
const char* const ChannelScene::kLogoAnimation = "download/tqlogo.anim";

namespace {
const char* const kTag = "shell";
}

engine::Scene* ChannelScene::scene() {
    engine::Scene* scene = engine::Scene::create();
    if (!scene) return nullptr;
    ChannelScene* layer = create();
    if (!layer) return nullptr;
    scene->addChild(layer);
    return scene;
}

ChannelScene* ChannelScene::create() {
    auto* layer = new ChannelScene();
    if (!layer->init()) {
        // A layer that failed to initialise is released here; a good one is autoreleased, so the
        // caller has to add it to a scene, as scene() does.
        layer->release();
        return nullptr;
    }
    layer->autorelease();
    return layer;
}

bool ChannelScene::init() {
    if (!engine::Layer::init()) return false;
    m_winSize = engine::Director::instance().getWinSize();
    const bool found = engine::FileUtils::instance().isFileExist(
        engine::FileUtils::instance().fullPathForFilename(kSplashPicture));
    m_pSprite = found ? engine::Sprite::create(kSplashPicture) : nullptr;
    if (!m_pSprite) {
        // Without the picture the splash keeps its time on an empty screen, then the logo follows.
        ENGINE_LOGW(kTag, "splash picture %s not found", kSplashPicture);
        CStartupStages::reach("splash");
        // The layer runs the sequence as there is no sprite to do it. The 1.5 seconds equal the
        // 0.5 fade plus 1.0 hold of the path with a picture.
        runAction(engine::Sequence::create(
            engine::DelayTime::create(1.5f),
            engine::CallFunc::create(this, callfunc_selector(ChannelScene::callback01)), nullptr));
        return true;
    }
    m_pSprite->setPosition(640.0f, 360.0f);
    addChild(m_pSprite);
    m_pSprite->setOpacity(255);
    // Stretches only the width: a picture 1024 wide becomes 1280, which is centred on x = 640. The
    // position is fixed and does not follow m_winSize.
    m_pSprite->setScaleX(1.25f);
    // __Shown sits between fade and hold, so the "splash" milestone is recorded once the picture
    // is fully visible. The closing nullptr ends the argument list.
    m_pSprite->runAction(engine::Sequence::create(
        engine::FadeIn::create(0.5f),
        engine::CallFunc::create(this, callfunc_selector(ChannelScene::__Shown)),
        engine::DelayTime::create(1.0f),
        engine::CallFunc::create(this, callfunc_selector(ChannelScene::callback01)), nullptr));
    return true;
}

void ChannelScene::__Shown() {
    CStartupStages::reach("splash");
}

void ChannelScene::callback01() {
    if (m_pSprite) m_pSprite->setVisible(false);
    CStartupStages::reach("logo");
    // Built before the logo because both outcomes need it: the layer runs it directly when the
    // logo fails, otherwise the logo receives it through playWithdAction.
    engine::Sequence* next = engine::Sequence::create(
        engine::CallFunc::create(this, callfunc_selector(ChannelScene::callback02)), nullptr);
    CAnimateParser* logo = CAnimateParser::create();
    if (logo) {
        logo->parseFile(kLogoAnimation);
        logo->setAnimation("Animation");
    }
    // The result of parseFile is not looked at; getAnimation returning null is what tells that
    // there is nothing to play.
    if (!logo || !logo->getAnimation()) {
        ENGINE_LOGW(kTag, "logo animation %s cannot be played: the login scene follows at once",
                    kLogoAnimation);
        runAction(next);
        return;
    }
    // Centred horizontally and 50 below the middle: a window 720 high gives y = 310.
    logo->setPosition(m_winSize.width / 2, m_winSize.height / 2 - 50);
    logo->play();
    logo->playWithdAction(next, 1);
    addChild(logo);
}

void ChannelScene::callback02() {
    engine::Scene* next = CLoginScene::scene();
    // The return below keeps a null scene from reaching replaceScene.
    if (!next) {
        // Without the update window the client cannot go on: say so and end cleanly.
        ENGINE_LOGE(kTag, "the login scene cannot be made: the client stops");
        showTipDialog("错误", "无法打开更新窗口");
        engine::Director::instance().end();
        return;
    }
    engine::Director::instance().replaceScene(next);
}

void ChannelScene::changeScene(float) {
    // A scheduled selector keeps firing until it is removed, so it is taken off first and the
    // scene is popped once.
    unschedule(schedule_selector(ChannelScene::changeScene));
    engine::Director::instance().popScene();
}

void ChannelScene::menuCloseCallback(engine::Ref*) {
    engine::Director::instance().popScene();
}
