// Entry points of the library for desktop tools that run without a JVM (the host's
// --check-layout). Plain C symbols, looked up with dlsym.
#include <cstdio>
#include <string>

#include "GameClient/ui/LayoutChecker.h"
#include "engine/resources/FileUtils.h"

// Checks the layout file `path` with `resourceRoot` as the root of the search paths (null: the
// current ones); problems go to stdout. Returns 0 when there is none, 1 otherwise.
extern "C" __attribute__((visibility("default"))) int gameclient_check_layout(const char* path,
                                                                              const char* resourceRoot) {
    if (resourceRoot && *resourceRoot) {
        engine::FileUtils::instance().setDefaultResourceRootPath(resourceRoot);
        engine::FileUtils::instance().setSearchPaths({""});
    }
    int status = checkLayoutFile(path, stdout);
    std::fflush(stdout);
    return status;
}
