// --preview-anim: the library's previewer, looked up with dlsym (see the header).
#include "AnimPreview.h"

#include <SDL.h>
#include <dlfcn.h>

#include <filesystem>
#include <string>

#include "HostLog.h"
#include "HostOptions.h"

namespace {

// Ends the windowed preview when the window is closed or Escape is pressed.
int keepGoing() {
    SDL_Event event;
    while (SDL_PollEvent(&event)) {
        if (event.type == SDL_QUIT) return 0;
        if (event.type == SDL_WINDOWEVENT && event.window.event == SDL_WINDOWEVENT_CLOSE) return 0;
        if (event.type == SDL_KEYDOWN && event.key.keysym.sym == SDLK_ESCAPE) return 0;
    }
    return 1;
}

}  // namespace

int runAnimPreview(const HostOptions& options) {
    if (options.headless && options.outDir.empty()) {
        hostLog('E', "--preview-anim with --headless needs --out DIR");
        return 2;
    }
    void* library = dlopen(options.library.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!library) {
        hostLog('E', "cannot load %s: %s", options.library.c_str(), dlerror());
        return 1;
    }
    using Preview = int (*)(const char*, const char*, int, int, const char*, const char*, int (*)());
    auto preview = reinterpret_cast<Preview>(dlsym(library, "gameclient_preview_anim"));
    if (!preview) {
        hostLog('E', "%s has no animation previewer", options.library.c_str());
        return 1;
    }
    // The output folder is meant from the current folder, not from the resources.
    std::string out = options.outDir;
    if (!out.empty()) {
        std::error_code ec;
        std::filesystem::create_directories(out, ec);
        out = std::filesystem::absolute(out, ec).string();
    }
    return preview(options.previewAnim.c_str(), options.previewAnimation.c_str(), options.previewLoops,
                   options.headless ? 1 : 0, out.c_str(), options.resources.c_str(), &keepGoing);
}
