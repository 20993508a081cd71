// The interface a sound backend implements for the audio engine: one background music stream and
// any number of short effects. Paths given to a driver are full paths of existing files. The audio
// engine keeps the state that must not depend on the backend (what plays, volumes); drivers only
// make (or do not make) the sound. Main thread only.
#pragma once

#include <memory>
#include <string>

namespace engine {

enum class AudioBackend {
    Auto,    // SDL_mixer, or silence when no audio device opens
    Sdl,     // SDL_mixer only (silence when it cannot open, with a log line)
    Silent,  // no sound at all (headless runs)
};

class AudioDriver {
public:
    virtual ~AudioDriver() = default;
    // "sdl_mixer" or "silent".
    virtual const char* name() const = 0;

    // Loads (and for playMusic starts) the music file. False + log line when it cannot be decoded.
    virtual bool preloadMusic(const std::string& fullPath) = 0;
    virtual bool playMusic(const std::string& fullPath, bool loop) = 0;
    virtual void pauseMusic() = 0;
    virtual void resumeMusic() = 0;
    // Stops the music; with releaseData the decoded stream is freed too.
    virtual void stopMusic(bool releaseData) = 0;
    virtual void rewindMusic() = 0;
    // False once a non-looping piece has ended (drivers that cannot tell keep answering true).
    virtual bool isMusicAudible() const = 0;
    // 0..1.
    virtual void setMusicVolume(float volume) = 0;

    virtual bool preloadEffect(const std::string& fullPath) = 0;
    virtual void unloadEffect(const std::string& fullPath) = 0;
    // Starts an effect and returns a new nonzero id, or 0 (+ log line) when it cannot be played.
    virtual unsigned playEffect(const std::string& fullPath, bool loop) = 0;
    virtual void pauseEffect(unsigned id) = 0;
    virtual void resumeEffect(unsigned id) = 0;
    virtual void stopEffect(unsigned id) = 0;
    virtual void pauseAllEffects() = 0;
    virtual void resumeAllEffects() = 0;
    virtual void stopAllEffects() = 0;
    // 0..1, for every effect.
    virtual void setEffectsVolume(float volume) = 0;
};

// The one factory of drivers. Auto and Sdl try SDL_mixer; Auto falls back to the silent driver,
// Sdl returns the silent driver too but logs that sound is off. Never null.
std::unique_ptr<AudioDriver> createAudioDriver(AudioBackend backend);

}  // namespace engine
