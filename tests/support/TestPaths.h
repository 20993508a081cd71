// Paths the build hands to every test: the source tree, the build tree, the fixture files.
#pragma once

namespace testing_paths {
inline const char* sourceDir() {
    return GAME_SOURCE_DIR;
}
inline const char* binaryDir() {
    return GAME_BINARY_DIR;
}
inline const char* dataDir() {
    return GAME_TEST_DATA_DIR;
}
inline const char* javaClasses() {
    return GAME_JAVA_CLASSES;
}
}  // namespace testing_paths
