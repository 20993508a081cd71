// AnimateFileChecker: checks an animation file and its sprite sheet without building anything, and
// reports each problem with the file and line it was found at: unreadable or malformed files, a
// missing spriteSheet or sheet image, an unusable zoom, animations without name or cells, names
// used twice and sprite placements the sheet does not hold. Used by the layout checker for
// `animate` elements and by the animation previewer.
#pragma once

#include <functional>
#include <string>
#include <vector>

class AnimateFileChecker {
public:
    // file, line (0: the file as a whole), message.
    using Report = std::function<void(const std::string&, int, const std::string&)>;
    // True when the image (a path through the search paths) loads.
    using ImageTest = std::function<bool(const std::string&)>;

    // At most this many problems are reported per file; one more line says how many were left out.
    static constexpr int kMaxReports = 100;

    // Checks `path` (resolved through the search paths); returns the number of problems. The names
    // of the file's animations, in file order, go to `animations` when it is not null.
    static int check(const std::string& path, const Report& report, const ImageTest& imageLoads,
                     std::vector<std::string>* animations = nullptr);
};
