// --gallery: the library's gameclient_gallery entry, called with the host's options.
#include "Gallery.h"

#include <dlfcn.h>

#include "HostLog.h"
#include "HostOptions.h"

// Resolves the gallery entry by name at run time and forwards the options as plain C strings and
// ints; the signature in the alias must match the library's function exactly, since the cast
// checks nothing.
int runGallery(const HostOptions& options) {
    // RTLD_NOW makes an unresolved symbol fail here, with a dlerror message, rather than during
    // drawing.
    void* library = dlopen(options.library.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!library) {
        hostLog('E', "cannot load %s: %s", options.library.c_str(), dlerror());
        return 1;
    }
    using Gallery = int (*)(const char*, const char*, int, int, const char*);
    auto gallery = reinterpret_cast<Gallery>(dlsym(library, "gameclient_gallery"));
    if (!gallery) {
        hostLog('E', "%s has no screen gallery", options.library.c_str());
        return 1;
    }
    return gallery(options.gallery.c_str(), options.resources.c_str(), options.width, options.height,
                   options.galleryOut.c_str());
}
