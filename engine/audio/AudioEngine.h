// Background music and sound effects for the game (one shared instance). File names are resolved
// through the file utilities; a file that does not exist gives one log line and no sound. The
// driver is chosen on first use (see AudioBackend): the host picks the silent one when headless,
// so nothing fails without a sound card. Main thread only.
#pragma once

#include <memory>
#include <string>

#include "engine/audio/AudioDriver.h"

namespace engine {

class AudioEngine {
public:
    static AudioEngine& instance();

    // Chooses the backend; takes effect at once (the current driver is closed). Default: Auto.
    void setBackend(AudioBackend backend);
    AudioBackend getBackend() const { return m_backend; }
    // The driver in use ("sdl_mixer" or "silent"); opens it when needed.
    const char* getDriverName();

    void preloadBackgroundMusic(const std::string& path);
    // Plays `path` from the start (replacing what plays); loops forever when `loop`.
    void playBackgroundMusic(const std::string& path, bool loop = false);
    void stopBackgroundMusic(bool releaseData = false);
    void pauseBackgroundMusic();
    void resumeBackgroundMusic();
    void rewindBackgroundMusic();
    // True after playBackgroundMusic() was asked for (even if nothing is heard yet).
    bool willPlayBackgroundMusic() const { return m_musicPath.size() > 0; }
    // Music was started, is not paused or stopped, and (for a non-looping piece) has not ended.
    bool isBackgroundMusicPlaying();
    bool isBackgroundMusicPaused() const { return m_musicState == MusicState::Paused; }
    // The music file last given to play (full path), empty when none.
    const std::string& getBackgroundMusicPath() const { return m_musicPath; }
    // 0..1 (clamped).
    float getBackgroundMusicVolume() const { return m_musicVolume; }
    void setBackgroundMusicVolume(float volume);

    // Plays an effect; returns its id (nonzero) or 0 when the file is missing or cannot play.
    unsigned playEffect(const std::string& path, bool loop = false);
    void pauseEffect(unsigned id);
    void resumeEffect(unsigned id);
    void stopEffect(unsigned id);
    void pauseAllEffects();
    void resumeAllEffects();
    void stopAllEffects();
    void preloadEffect(const std::string& path);
    void unloadEffect(const std::string& path);
    float getEffectsVolume() const { return m_effectsVolume; }
    void setEffectsVolume(float volume);

    // Stops everything and closes the driver (reopened on next use). Volumes are kept.
    void end();

private:
    enum class MusicState { Stopped, Playing, Paused };

    AudioEngine() = default;
    AudioDriver& driver();
    // The full path of an existing file, or empty (and a log line naming `path`).
    std::string locate(const std::string& path, const char* what);

    AudioBackend m_backend = AudioBackend::Auto;
    std::unique_ptr<AudioDriver> m_driver;
    MusicState m_musicState = MusicState::Stopped;
    std::string m_musicPath;
    float m_musicVolume = 1;
    float m_effectsVolume = 1;
};

}  // namespace engine
