// The library's entry point for the host's --preview-anim: a plain C symbol looked up with dlsym,
// so the preview runs without a JVM.
#include "GameClient/anim/AnimPreviewer.h"
#include "engine/resources/FileUtils.h"

// Previews `file`; `keepGoing` (may be null) is polled once per windowed frame and ends the
// preview by returning 0. Problems and the summary go to stdout. Returns 0 on success, 1 otherwise.
extern "C" __attribute__((visibility("default"))) int gameclient_preview_anim(
    const char* file, const char* animation, int loops, int headless, const char* outDir,
    const char* resourceRoot, int (*keepGoing)()) {
    if (!file) return 1;
    if (resourceRoot && *resourceRoot) {
        engine::FileUtils::instance().setDefaultResourceRootPath(resourceRoot);
        engine::FileUtils::instance().setSearchPaths({""});
    }
    AnimPreviewer::Options options;
    options.file = file;
    options.animation = animation ? animation : "";
    options.loops = loops;
    options.headless = headless != 0;
    options.outDir = outDir ? outDir : "";
    const int status =
        AnimPreviewer::run(options, stdout, [keepGoing] { return !keepGoing || keepGoing() != 0; });
    std::fflush(stdout);
    return status;
}
