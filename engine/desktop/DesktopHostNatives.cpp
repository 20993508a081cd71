// The natives of com/velmora/engine/DesktopHost, the desktop host's additions to the Java side:
// the surface a phone's GL view would provide (a window or headless renderer, the resource and
// writable folders, the log level), running a Lua file in the running client, a PNG of the last
// frame, and what the host's frame loop needs to know. Desktop only: a phone build leaves this
// file out with the SDL backends.
#include <jni.h>

#include <memory>
#include <string>

#include "engine/audio/AudioEngine.h"
#include "engine/base/Log.h"
#include "engine/base/ScriptSupport.h"
#include "engine/jni/JniHelper.h"
#include "engine/platform/Director.h"
#include "engine/render/Renderer.h"
#include "engine/resources/FileUtils.h"
#include "engine/script/LuaEngine.h"

using engine::JniHelper;

namespace {

const char* const kTag = "desktop";

// The surface's renderer, kept for the life of the process like a phone's GL surface.
std::unique_ptr<engine::Renderer>& surfaceRenderer() {
    static auto* renderer = new std::unique_ptr<engine::Renderer>();
    return *renderer;
}

}  // namespace

extern "C" {

JNIEXPORT jboolean JNICALL Java_com_velmora_engine_DesktopHost_nativeConfigure(JNIEnv*, jclass,
                                                                               jboolean headless, jint width,
                                                                               jint height, jstring resources,
                                                                               jstring writable,
                                                                               jint logPriority) {
    if (logPriority >= static_cast<jint>(engine::LogPriority::Verbose) &&
        logPriority <= static_cast<jint>(engine::LogPriority::Error)) {
        engine::setLogMinimumPriority(static_cast<engine::LogPriority>(logPriority));
    } else {
        ENGINE_LOGW(kTag, "log priority %d is not 2..6: left as it is", static_cast<int>(logPriority));
    }
    if (width < 1 || height < 1 || width > 16384 || height > 16384) {
        ENGINE_LOGE(kTag, "frame size %dx%d refused", static_cast<int>(width), static_cast<int>(height));
        return JNI_FALSE;
    }
    std::string resourceRoot = JniHelper::jstring2string(resources);
    std::string writablePath = JniHelper::jstring2string(writable);
    engine::FileUtils& files = engine::FileUtils::instance();
    if (!resourceRoot.empty()) files.setDefaultResourceRootPath(resourceRoot);
    if (!writablePath.empty()) {
        if (!files.createDirectory(writablePath)) {
            ENGINE_LOGE(kTag, "writable folder %s cannot be created", writablePath.c_str());
            return JNI_FALSE;
        }
        files.setWritablePath(writablePath);
    }
    // Headless runs are silent, so they need no sound device.
    engine::AudioEngine::instance().setBackend(headless ? engine::AudioBackend::Silent
                                                        : engine::AudioBackend::Auto);
    auto kind = headless ? engine::RendererKind::Headless : engine::RendererKind::Window;
    std::unique_ptr<engine::Renderer> renderer = engine::createRenderer(kind, width, height, "gameclient");
    if (!renderer) {
        ENGINE_LOGE(kTag, "no %s renderer of %dx%d", headless ? "headless" : "window",
                    static_cast<int>(width), static_cast<int>(height));
        return JNI_FALSE;
    }
    engine::Director::instance().setRenderer(renderer.get());
    surfaceRenderer() = std::move(renderer);
    ENGINE_LOGI(kTag, "%s surface %dx%d, resources %s, writable %s", headless ? "headless" : "window",
                static_cast<int>(width), static_cast<int>(height), resourceRoot.c_str(),
                writablePath.c_str());
    return JNI_TRUE;
}

JNIEXPORT jboolean JNICALL Java_com_velmora_engine_DesktopHost_nativeRunLuaFile(JNIEnv*, jclass,
                                                                                jstring path) {
    std::string name = JniHelper::jstring2string(path);
    engine::FileUtils& files = engine::FileUtils::instance();
    std::string fullPath = files.fullPathForFilename(name);
    if (name.empty() || !files.isFileExist(fullPath)) {
        ENGINE_LOGE(kTag, "Lua file %s not found", name.c_str());
        return JNI_FALSE;
    }
    engine::ScriptEngineManager& manager = engine::ScriptEngineManager::instance();
    engine::ScriptEngineProtocol* scripts = manager.getScriptEngine();
    if (!scripts) {
        // The client normally installs the script engine at launch; a bare launch gets Lua here.
        scripts = engine::LuaEngine::instance();
        manager.setScriptEngine(scripts);
    }
    int status = scripts->executeScriptFile(fullPath.c_str());
    if (status != 0) {
        ENGINE_LOGE(kTag, "Lua file %s failed (status %d)", fullPath.c_str(), status);
        return JNI_FALSE;
    }
    return JNI_TRUE;
}

JNIEXPORT jboolean JNICALL Java_com_velmora_engine_DesktopHost_nativeSaveScreenshot(JNIEnv*, jclass,
                                                                                    jstring path) {
    std::string file = JniHelper::jstring2string(path);
    engine::Renderer* renderer = engine::Director::instance().getRenderer();
    if (!renderer) {
        ENGINE_LOGE(kTag, "screenshot %s: no renderer", file.c_str());
        return JNI_FALSE;
    }
    if (file.empty() || !renderer->savePNG(file)) {
        ENGINE_LOGE(kTag, "screenshot %s could not be written", file.c_str());
        return JNI_FALSE;
    }
    return JNI_TRUE;
}

JNIEXPORT jdouble JNICALL Java_com_velmora_engine_DesktopHost_nativeGetAnimationInterval(JNIEnv*, jclass) {
    return engine::Director::instance().getAnimationInterval();
}

JNIEXPORT jboolean JNICALL Java_com_velmora_engine_DesktopHost_nativeIsRunning(JNIEnv*, jclass) {
    return engine::Director::instance().getRunningScene() ? JNI_TRUE : JNI_FALSE;
}

}  // extern "C"
