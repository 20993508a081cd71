// The login scene: desktop, update window, close confirmation on the back and menu keys.
#include "GameClient/shell/CLoginScene.h"

#include "GameClient/shell/CGlobalClient.h"
#include "GameClient/shell/JniTestHelper.h"
#include "GameClient/ui/WindowConstants.h"
#include "GameClient/ui/XDesktop.h"
#include "engine/base/Log.h"
#include "engine/scene/Scene.h"

namespace {
const char* const kTag = "shell";
}

engine::Scene* CLoginScene::scene() {
    engine::Scene* scene = engine::Scene::create();
    if (!scene) return nullptr;
    // The update window joins the desktop while the layer initialises: the desktop comes first.
    // It is autoreleased, so a failed layer leaves nothing behind.
    XDesktop* desktop = __CreateDestop();
    if (!desktop) {
        ENGINE_LOGE(kTag, "CLoginScene: the desktop cannot be made");
        return nullptr;
    }
    CLoginScene* layer = create();
    if (!layer) return nullptr;
    layer->setPosition(0.0f, 0.0f);
    scene->addChild(layer);
    scene->addChild(desktop);
    return scene;
}

CLoginScene* CLoginScene::create() {
    auto* layer = new CLoginScene();
    if (!layer->init()) {
        layer->release();
        return nullptr;
    }
    layer->autorelease();
    return layer;
}

bool CLoginScene::init() {
    if (!engine::Layer::init()) return false;
    if (!__CreateWnd()) {
        ENGINE_LOGE(kTag, "CLoginScene: window %u cannot be made", WND_UPDATE);
        return false;
    }
    setKeypadEnabled(true);
    return true;
}

void CLoginScene::keyBackClicked() {
    showTipDialog("提示", "是否关闭程序");
}

void CLoginScene::keyMenuClicked() {
    showTipDialog("提示", "是否关闭程序");
}

XDesktop* CLoginScene::__CreateDestop() {
    return g_GlobalClient.GetWndMgr()->CreateDesktop();
}

bool CLoginScene::__CreateWnd() {
    return g_GlobalClient.GetWndMgr()->CreateWnd(WND_UPDATE) != nullptr;
}

void CLoginScene::__CloseWnd() {
    g_GlobalClient.GetWndMgr()->CloseWnd(WND_UPDATE);
    if (XDesktop* desktop = g_GlobalClient.GetWndMgr()->GetDesktop())
        desktop->removeFromParentAndCleanup(true);
}
