# Shared part of the Debian cross toolchains (toolchain-armhf.cmake, toolchain-arm64.cmake).
# The including file sets GAME_CROSS_TRIPLET, GAME_CROSS_DEBARCH, GAME_CROSS_QEMU and the
# processor. Compilers are Debian's crossbuild-essential-<arch>; libraries are the multiarch -dev
# packages in /usr/lib/<triplet>, found through their own pkg-config files; test programs run
# through qemu-user. scripts/install-deps --abi <arch> installs all of it.
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_C_COMPILER ${GAME_CROSS_TRIPLET}-gcc)
set(CMAKE_CXX_COMPILER ${GAME_CROSS_TRIPLET}-g++)
set(CMAKE_LIBRARY_ARCHITECTURE ${GAME_CROSS_TRIPLET})

# Only the target's .pc files: the host's would hand out x86-64 libraries.
set(ENV{PKG_CONFIG_LIBDIR} "/usr/lib/${GAME_CROSS_TRIPLET}/pkgconfig:/usr/share/pkgconfig")
set(ENV{PKG_CONFIG_PATH} "")

# The multiarch folder is searched through CMAKE_LIBRARY_ARCHITECTURE; the host's is never.
# Programs (tolua++, javac, python) are the host's.
set(CMAKE_IGNORE_PATH /usr/lib/x86_64-linux-gnu /usr/lib/jvm/java-17-openjdk-amd64/lib/server)
# tolua++'s -dev package is not multiarch (it installs to /usr/lib beside its generator), so
# install-deps unpacks the target's static library to /opt/game-cross/<arch>.
set(TOLUA_LIBRARY /opt/game-cross/${GAME_CROSS_DEBARCH}/lib/libtolua++5.1.a CACHE FILEPATH "")
set(TOLUA_EXECUTABLE /usr/bin/tolua++5.1 CACHE FILEPATH "")
# The JVM the suites load is the target's JDK, when installed (openjdk-17-jre-headless:<arch>).
set(GAME_TARGET_JAVA_HOME /usr/lib/jvm/java-17-openjdk-${GAME_CROSS_DEBARCH})

# ctest (and every add_test) runs the target's programs through the emulator. The target's
# libraries and loader are in the multiarch folders, where qemu finds them without a prefix.
find_program(GAME_CROSS_QEMU_PROGRAM ${GAME_CROSS_QEMU} REQUIRED)
set(CMAKE_CROSSCOMPILING_EMULATOR ${GAME_CROSS_QEMU_PROGRAM})
