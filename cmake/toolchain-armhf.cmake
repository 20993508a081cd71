# 32-bit ARM (armeabi-v7a on a phone; Debian's armhf: ARMv7, hard float, Thumb-2).
set(CMAKE_SYSTEM_PROCESSOR armv7l)
set(GAME_CROSS_TRIPLET arm-linux-gnueabihf)
set(GAME_CROSS_DEBARCH armhf)
set(GAME_CROSS_QEMU qemu-arm)
# GCC notes at every std::map of a struct that its argument passing changed in GCC 7.1: nothing of
# ours is built with an older compiler.
set(CMAKE_CXX_FLAGS_INIT -Wno-psabi)
include(${CMAKE_CURRENT_LIST_DIR}/toolchains/DebianCross.cmake)
