// The audio engine over its driver: file names resolved through the search paths, volumes kept.
#include "engine/audio/AudioEngine.h"

#include <algorithm>
#include <cmath>

#include "engine/base/Log.h"
#include "engine/resources/FileUtils.h"

namespace engine {
namespace {
// Sits between the game and a driver that is opened lazily. Calls that need sound go through
// driver(), which creates the backend and hands it the stored volumes; calls that merely stop or
// adjust something test m_driver first, so they do not open a device for nothing. Music state is
// tracked here and decides which pause, resume and rewind requests reach the driver.
const char* kTag = "audio";

float clampVolume(float v) {
    // NaN and both infinities become full volume; NaN has to be caught before the comparisons
    // below, which cannot order it.
    if (!std::isfinite(v)) return 1;
    return std::min(1.0f, std::max(0.0f, v));
}

bool fileExists(const std::string& path) {
    return FileUtils::instance().isFileExist(path);
}

std::string fullPathOf(const std::string& path) {
    return FileUtils::instance().fullPathForFilename(path);
}
}  // namespace

AudioEngine& AudioEngine::instance() {
    static AudioEngine engine;
    return engine;
}

void AudioEngine::setBackend(AudioBackend backend) {
    // Closing the old driver is enough: the next call that needs one opens the new backend with
    // the kept volumes.
    end();
    m_backend = backend;
}

AudioDriver& AudioEngine::driver() {
    if (!m_driver) {
        m_driver = createAudioDriver(m_backend);
        // A new driver knows nothing of volumes set before it existed or kept across end().
        m_driver->setMusicVolume(m_musicVolume);
        m_driver->setEffectsVolume(m_effectsVolume);
    }
    return *m_driver;
}

const char* AudioEngine::getDriverName() {
    return driver().name();
}

std::string AudioEngine::locate(const std::string& path, const char* what) {
    if (path.empty()) {
        ENGINE_LOGE(kTag, "no %s file given", what);
        return std::string();
    }
    std::string full = fullPathOf(path);
    if (!fileExists(full)) {
        ENGINE_LOGE(kTag, "%s file \"%s\" not found", what, path.c_str());
        return std::string();
    }
    return full;
}

void AudioEngine::preloadBackgroundMusic(const std::string& path) {
    std::string full = locate(path, "music");
    if (!full.empty()) driver().preloadMusic(full);
}

void AudioEngine::playBackgroundMusic(const std::string& path, bool loop) {
    std::string full = locate(path, "music");
    // A missing file changes nothing: music already playing goes on, with its path and state.
    if (full.empty()) return;
    // Stored before the driver is asked, so the path stays set even when playback fails and the
    // state becomes Stopped.
    m_musicPath = full;
    if (driver().playMusic(full, loop)) {
        m_musicState = MusicState::Playing;
    } else {
        m_musicState = MusicState::Stopped;
    }
}

void AudioEngine::stopBackgroundMusic(bool releaseData) {
    if (m_driver) m_driver->stopMusic(releaseData);
    m_musicState = MusicState::Stopped;
    // Without releaseData the path stays, and willPlayBackgroundMusic() keeps answering true after
    // the stop.
    if (releaseData) m_musicPath.clear();
}

void AudioEngine::pauseBackgroundMusic() {
    if (m_musicState != MusicState::Playing) return;
    driver().pauseMusic();
    m_musicState = MusicState::Paused;
}

void AudioEngine::resumeBackgroundMusic() {
    // Resuming works from Paused alone, so it cannot restart music that was stopped.
    if (m_musicState != MusicState::Paused) return;
    driver().resumeMusic();
    m_musicState = MusicState::Playing;
}

void AudioEngine::rewindBackgroundMusic() {
    if (m_musicState == MusicState::Stopped) return;
    driver().rewindMusic();
}

bool AudioEngine::isBackgroundMusicPlaying() {
    // Paused music is ruled out here because a driver may still report it as audible.
    if (m_musicState != MusicState::Playing) return false;
    return driver().isMusicAudible();
}

void AudioEngine::setBackgroundMusicVolume(float volume) {
    m_musicVolume = clampVolume(volume);
    if (m_driver) m_driver->setMusicVolume(m_musicVolume);
}

unsigned AudioEngine::playEffect(const std::string& path, bool loop) {
    std::string full = locate(path, "effect");
    if (full.empty()) return 0;
    return driver().playEffect(full, loop);
}

void AudioEngine::pauseEffect(unsigned id) {
    // Id 0 is what playEffect() returns on failure, so callers may pass that result on unchecked;
    // it must not reach a driver that uses 0 to mark a free channel.
    if (m_driver && id) m_driver->pauseEffect(id);
}
void AudioEngine::resumeEffect(unsigned id) {
    if (m_driver && id) m_driver->resumeEffect(id);
}
void AudioEngine::stopEffect(unsigned id) {
    if (m_driver && id) m_driver->stopEffect(id);
}
void AudioEngine::pauseAllEffects() {
    if (m_driver) m_driver->pauseAllEffects();
}
void AudioEngine::resumeAllEffects() {
    if (m_driver) m_driver->resumeAllEffects();
}
void AudioEngine::stopAllEffects() {
    if (m_driver) m_driver->stopAllEffects();
}

void AudioEngine::preloadEffect(const std::string& path) {
    std::string full = locate(path, "effect");
    if (!full.empty()) driver().preloadEffect(full);
}

void AudioEngine::unloadEffect(const std::string& path) {
    // The name is resolved as it was for loading, because the driver finds effects by full path.
    if (m_driver && !path.empty()) m_driver->unloadEffect(fullPathOf(path));
}

void AudioEngine::setEffectsVolume(float volume) {
    m_effectsVolume = clampVolume(volume);
    if (m_driver) m_driver->setEffectsVolume(m_effectsVolume);
}

void AudioEngine::end() {
    if (m_driver) {
        // Sounds are stopped while the driver still exists; the reset below then destroys it.
        m_driver->stopAllEffects();
        m_driver->stopMusic(true);
    }
    m_driver.reset();
    m_musicState = MusicState::Stopped;
    m_musicPath.clear();
}

}  // namespace engine
