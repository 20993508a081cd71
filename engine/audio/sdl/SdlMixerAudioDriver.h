// The SDL_mixer driver: music through Mix_Music (WAV, OGG, MP3... whatever the library decodes),
// effects as Mix_Chunk samples on mixing channels. Effect ids are never reused; a channel taken
// over by a later effect no longer answers to the earlier id.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/audio/AudioDriver.h"

typedef struct _Mix_Music Mix_Music;
struct Mix_Chunk;

namespace engine {

class SdlMixerAudioDriver : public AudioDriver {
public:
    // Null (and a log line) when no audio device opens.
    static std::unique_ptr<SdlMixerAudioDriver> create();
    ~SdlMixerAudioDriver() override;

    const char* name() const override { return "sdl_mixer"; }
    bool preloadMusic(const std::string& fullPath) override;
    bool playMusic(const std::string& fullPath, bool loop) override;
    void pauseMusic() override;
    void resumeMusic() override;
    void stopMusic(bool releaseData) override;
    void rewindMusic() override;
    bool isMusicAudible() const override;
    void setMusicVolume(float volume) override;
    bool preloadEffect(const std::string& fullPath) override;
    void unloadEffect(const std::string& fullPath) override;
    unsigned playEffect(const std::string& fullPath, bool loop) override;
    void pauseEffect(unsigned id) override;
    void resumeEffect(unsigned id) override;
    void stopEffect(unsigned id) override;
    void pauseAllEffects() override;
    void resumeAllEffects() override;
    void stopAllEffects() override;
    void setEffectsVolume(float volume) override;

private:
    SdlMixerAudioDriver();
    Mix_Chunk* chunk(const std::string& fullPath);
    // The channel playing effect `id`, or -1.
    int channelOf(unsigned id) const;

    Mix_Music* m_music = nullptr;
    std::string m_musicPath;
    std::map<std::string, Mix_Chunk*> m_chunks;
    std::vector<unsigned> m_channelOwner;  // effect id per channel, 0 = none
    unsigned m_lastId = 0;
    int m_effectsVolume = 128;
};

}  // namespace engine
