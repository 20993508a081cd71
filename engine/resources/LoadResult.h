// How loading a file went. Loaders given a place for it write no log line: the caller, which
// knows what the file was for, writes the one line about a failure (or none, where silence is
// the rule).
#pragma once

namespace engine {

enum class LoadResult {
    Loaded,
    Missing,     // no such file in the search paths
    Unreadable,  // it exists but cannot be read
    Broken,      // it was read but is not what it should be (not an image, for example)
};

}  // namespace engine
