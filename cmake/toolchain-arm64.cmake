# 64-bit ARM (arm64-v8a on a phone; Debian's arm64).
set(CMAKE_SYSTEM_PROCESSOR aarch64)
set(GAME_CROSS_TRIPLET aarch64-linux-gnu)
set(GAME_CROSS_DEBARCH arm64)
set(GAME_CROSS_QEMU qemu-aarch64)
include(${CMAKE_CURRENT_LIST_DIR}/toolchains/DebianCross.cmake)
