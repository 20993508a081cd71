// The channel login scene's layer and the scripts' platform wrappers.
#include "GameClient/sdk/UCWorld.h"

#include "GameClient/sdk/VLSdk.h"
#include "GameClient/sdk/VelmorSdk.h"
#include "GameClient/shell/CGlobalClient.h"
#include "GameClient/ui/WindowConstants.h"
#include "GameClient/ui/XDesktop.h"
#include "engine/base/Log.h"
#include "engine/base/RefPtr.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"

using velmorasdk::VelmorSdk;

namespace {
// Builds the channel login scene and passes the scripts' platform requests on to VelmorSdk.
// scene() makes the desktop first, then the layer, whose init() opens the login window on that
// desktop and marks the channel login as pending. The wrappers keep no state of their own: those
// that need a ready platform test VLSdk::s_inited, which VelmorCallback::init_callback sets, and
// the others forward at once. Null texts become empty strings on the way.
const char* const kTag = "sdk";
const char* const kLoginPicture = "download/login.jpg";

// Script texts are never null through the binding; native callers may pass null.
inline std::string text(const char* value) {
    // Constructing a std::string from a null pointer is undefined behaviour, so null has to be
    // replaced before the conversion.
    return value ? value : "";
}
}  // namespace

engine::Scene* UCWorld::scene() {
    engine::Scene* scene = engine::Scene::create();
    if (!scene) return nullptr;
    // The desktop is autoreleased: when the layer fails it goes with the pool.
    XDesktop* desktop = g_GlobalClient.GetWndMgr()->CreateDesktop();
    if (!desktop) {
        ENGINE_LOGE(kTag, "UCWorld::scene: the desktop cannot be made");
        return nullptr;
    }
    // The desktop must already exist here, because init() makes its window on the current desktop.
    UCWorld* layer = create();
    if (!layer) return nullptr;
    layer->setPosition(0.0f, 0.0f);
    // Added before the desktop, so the picture lies under the windows.
    scene->addChild(layer);
    scene->addChild(desktop);
    return scene;
}

UCWorld* UCWorld::create() {
    auto* layer = new UCWorld();
    if (!layer->init()) {
        // Drops the reference that new gave; on success autorelease() hands it to the pool
        // instead, so a caller that keeps the layer must retain it or add it to a parent.
        layer->release();
        return nullptr;
    }
    layer->autorelease();
    return layer;
}

bool UCWorld::init() {
    if (!engine::Layer::init()) return false;
    if (!g_GlobalClient.GetWndMgr()->CreateWnd(WND_LOGIN_UC)) {
        ENGINE_LOGE(kTag,
                    "UCWorld->CreateWnd(WND_LOGIN_UC)_____FALSE______"
                    "————————————————————------------------————————————————— ");
        return false;
    }
    if (engine::Sprite* picture = engine::Sprite::create(kLoginPicture)) {
        picture->setAnchorPoint(engine::Point(0.0f, 0.0f));
        addChild(picture);
    } else {
        ENGINE_LOGW(kTag, "UCWorld: login picture %s not found, the scene has no background", kLoginPicture);
    }
    // Set last, so a failed init() leaves the channel state as it was.
    g_GlobalClient.setChannelState(true);
    return true;
}

void UCWorld::menuSdkInit() {
    // Not gated: s_inited becomes true only through the result of this very call.
    VelmorSdk::initSDK();
}

void UCWorld::menuSdkLogin() {
    if (VLSdk::s_inited) VelmorSdk::login(false);
}

void UCWorld::initSDK() {
    if (VLSdk::s_inited) VelmorSdk::initSDK();
}

void UCWorld::login(bool b) {
    if (VLSdk::s_inited) VelmorSdk::login(b);
}

void UCWorld::logout() {
    if (VLSdk::s_inited) VelmorSdk::logout();
}

void UCWorld::exitSDK() {
    if (VLSdk::s_inited) VelmorSdk::destroy();
}

void UCWorld::destroy() {
    if (VLSdk::s_inited) VelmorSdk::destroy();
}

void UCWorld::pay(bool, float amount, int, const char* a, const char*, const char*, const char*) {
    // Only the amount and the first text survive, and that text moves to second place: pay(true,
    // 6.0f, 1, "x", "y", "z", "w") becomes doPay(6.0f, "", "x", "").
    if (VLSdk::s_inited) VelmorSdk::doPay(amount, "", text(a), "");
}

void UCWorld::doPay(float amount, const char* a, const char* b, const char* c) {
    if (VLSdk::s_inited) VelmorSdk::doPay(amount, text(a), text(b), text(c));
}

std::string UCWorld::getSessionId() {
    return VLSdk::s_inited ? VelmorSdk::getSessionId() : std::string();
}

void UCWorld::createFloatButton() {
    if (VLSdk::s_inited) VelmorSdk::createFloatButton();
}

void UCWorld::showFloatButton(float, float, bool visible) {
    // The readiness test is made in the one-argument overload.
    showFloatButton(visible);
}

void UCWorld::showFloatButton(bool visible) {
    if (VLSdk::s_inited) VelmorSdk::showFloatButton(visible);
}

void UCWorld::destroyFloatButton() {
    if (VLSdk::s_inited) VelmorSdk::destroyFloatButton();
}

void UCWorld::destoryFloat() {
    destroyFloatButton();
}

void UCWorld::notifyZone(const char* a, const char* b, const char* c) {
    if (VLSdk::s_inited) VelmorSdk::notifyZone(text(a), text(b), text(c));
}

std::string UCWorld::getDefinedInfo(const char* key) {
    return VelmorSdk::getDefinedInfo(text(key));
}

void UCWorld::setDefinedInfo(const char* key, const char* value) {
    VelmorSdk::setDefinedInfo(text(key), text(value));
}

void UCWorld::enforceUpadte(const char* a, const char* b) {
    VelmorSdk::enforceUpadte(text(a), text(b));
}

void UCWorld::quit() {
    VelmorSdk::quit();
}

void UCWorld::openWeb(const char* url) {
    VelmorSdk::openWeb(text(url));
}
