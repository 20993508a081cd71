# The Debian packages installed by scripts/install-deps, found once for every target.
find_package(PkgConfig REQUIRED)
find_package(Threads REQUIRED)
pkg_check_modules(SDL2 REQUIRED IMPORTED_TARGET sdl2)
pkg_check_modules(SDL2_IMAGE REQUIRED IMPORTED_TARGET SDL2_image)
pkg_check_modules(SDL2_TTF REQUIRED IMPORTED_TARGET SDL2_ttf)
if(CMAKE_CROSSCOMPILING)
    # libsdl2-mixer-dev:<arch> cannot be installed beside the host's (its MIDI dependencies pull a
    # second audio stack), so a cross build links the target's runtime library and uses the host's
    # header, which is the same on every processor.
    pkg_check_modules(SDL2_MIXER QUIET IMPORTED_TARGET SDL2_mixer)
    if(NOT SDL2_MIXER_FOUND)
        find_library(SDL2_MIXER_RUNTIME NAMES libSDL2_mixer-2.0.so.0 REQUIRED NO_CMAKE_SYSTEM_PATH
            PATHS /usr/lib/${CMAKE_LIBRARY_ARCHITECTURE})
        find_path(SDL2_MIXER_HEADER_DIR SDL_mixer.h PATH_SUFFIXES SDL2 REQUIRED)
        add_library(PkgConfig::SDL2_MIXER INTERFACE IMPORTED)
        set_target_properties(PkgConfig::SDL2_MIXER PROPERTIES
            INTERFACE_INCLUDE_DIRECTORIES ${SDL2_MIXER_HEADER_DIR}
            INTERFACE_LINK_LIBRARIES "${SDL2_MIXER_RUNTIME};PkgConfig::SDL2")
    endif()
else()
    pkg_check_modules(SDL2_MIXER REQUIRED IMPORTED_TARGET SDL2_mixer)
endif()
pkg_check_modules(LUA51 REQUIRED IMPORTED_TARGET lua5.1)
pkg_check_modules(TINYXML REQUIRED IMPORTED_TARGET tinyxml)
pkg_check_modules(CURL REQUIRED IMPORTED_TARGET libcurl)
pkg_check_modules(ZLIB REQUIRED IMPORTED_TARGET zlib)
pkg_check_modules(MINIZIP REQUIRED IMPORTED_TARGET minizip)
# Ed25519 signatures of update archives (libssl-dev; the same OpenSSL libcurl is built on).
pkg_check_modules(LIBCRYPTO REQUIRED IMPORTED_TARGET libcrypto)

find_library(TOLUA_LIBRARY NAMES tolua++5.1 REQUIRED)
find_path(TOLUA_INCLUDE_DIR tolua++.h REQUIRED)
find_program(TOLUA_EXECUTABLE tolua++5.1 REQUIRED)
add_library(tolua STATIC IMPORTED GLOBAL)
set_target_properties(tolua PROPERTIES IMPORTED_LOCATION ${TOLUA_LIBRARY}
    INTERFACE_INCLUDE_DIRECTORIES ${TOLUA_INCLUDE_DIR}
    INTERFACE_LINK_LIBRARIES PkgConfig::LUA51)

# The JDK is the one javac belongs to (Debian's openjdk-17), whatever else is installed.
find_program(JAVAC_EXECUTABLE javac REQUIRED)
file(REAL_PATH ${JAVAC_EXECUTABLE} _javac_real)
get_filename_component(_jdk_bin ${_javac_real} DIRECTORY)
get_filename_component(GAME_JAVA_HOME ${_jdk_bin} DIRECTORY)
set(JAVA_HOME ${GAME_JAVA_HOME})
find_path(JNI_INCLUDE_DIR jni.h PATHS ${GAME_JAVA_HOME}/include NO_DEFAULT_PATH REQUIRED)
find_path(JNI_MD_INCLUDE_DIR jni_md.h PATHS ${GAME_JAVA_HOME}/include/linux NO_DEFAULT_PATH REQUIRED)
add_library(jni_headers INTERFACE)
target_include_directories(jni_headers SYSTEM INTERFACE ${JNI_INCLUDE_DIR} ${JNI_MD_INCLUDE_DIR})
# Only the host and the JVM tests create a VM; libgame.so is loaded by one and never links libjvm.
# A cross build loads the target's JVM (GAME_TARGET_JAVA_HOME, from the toolchain file) and goes
# without the JVM suites where that JDK is not installed. The headers above are the host's: jni.h
# and jni_md.h are the same on every Linux processor.
if(CMAKE_CROSSCOMPILING)
    find_library(JVM_LIBRARY jvm PATHS ${GAME_TARGET_JAVA_HOME}/lib/server NO_DEFAULT_PATH)
else()
    find_library(JVM_LIBRARY jvm PATHS ${GAME_JAVA_HOME}/lib/server NO_DEFAULT_PATH REQUIRED)
endif()
if(JVM_LIBRARY)
    add_library(jvm SHARED IMPORTED GLOBAL)
    set_target_properties(jvm PROPERTIES IMPORTED_LOCATION ${JVM_LIBRARY})
    get_filename_component(GAME_JVM_DIR ${JVM_LIBRARY} DIRECTORY)
else()
    message(STATUS "No JVM for ${CMAKE_SYSTEM_PROCESSOR}: the JVM suites are left out")
endif()
