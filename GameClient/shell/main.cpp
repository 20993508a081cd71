// The library's native entry points: JNI_OnLoad and JNI_OnUnload, and the renderer
// initialisation the Java renderer calls each time its GL surface is created.
#include <jni.h>

#include "GameClient/sdk/talkingdata/TDCCTalkingDataGA.h"
#include "GameClient/shell/AppDelegate.h"
#include "engine/base/Log.h"
#include "engine/jni/JniHelper.h"
#include "engine/platform/Application.h"
#include "engine/platform/GLView.h"
#include "engine/platform/NotificationCenter.h"
#include "engine/resources/TextureCache.h"
#include "engine/scene/DrawPrimitives.h"

extern "C" {

JNIEXPORT jint JNICALL JNI_OnLoad(JavaVM* vm, void*) {
    engine::JniHelper::setJavaVM(vm);
    TDCCTalkingDataGA::setJavaVM(vm);
    return JNI_VERSION_1_4;
}

JNIEXPORT void JNICALL JNI_OnUnload(JavaVM*, void*) {
    engine::logPrint(engine::LogPriority::Debug, "main", "JNI_OnUnload");
    TDCCTalkingDataGA::onKill();
}

JNIEXPORT void JNICALL Java_com_velmora_engine_GameRenderer_nativeInit(JNIEnv*, jclass, jint width,
                                                                       jint height) {
    // First start: no application object yet. (The director always has the shared GL view here,
    // so its view cannot tell a first start from a recreated context.)
    if (!engine::Application::shared()) {
        engine::GLView* view = engine::GLView::shared();
        view->setFrameSize(static_cast<float>(width), static_cast<float>(height));
        // The application object lives for the rest of the process.
        static AppDelegate* s_application = new AppDelegate();
        (void)s_application;
        engine::Application::shared()->run();
    } else {
        // The GL context was recreated: everything held by the renderer has to be made again. The
        // SDL renderers keep no shaders or state cache of their own, so the drawing primitives'
        // state and the textures are all there is to rebuild.
        engine::DrawPrimitives::init();
        engine::TextureCache::instance().reloadAllTextures();
        engine::NotificationCenter::instance().postNotification("event_come_to_foreground", nullptr);
    }
}

}  // extern "C"
