// The application object and its one-time launch.
#include "engine/platform/Application.h"

namespace engine {
namespace {
// Keeps one current application object and launches it at most once.
Application* s_shared = nullptr;
}

Application::Application() {
    s_shared = this;
}

Application::~Application() {
    // An older instance must not unregister a newer one.
    if (s_shared == this) s_shared = nullptr;
}

Application* Application::shared() {
    return s_shared;
}

int Application::run() {
    if (!m_launched) {
        // Set first, so a nested run() does not launch again.
        m_launched = true;
        m_launchResult = applicationDidFinishLaunching() ? 0 : 1;
    }
    return m_launchResult;
}

}  // namespace engine
