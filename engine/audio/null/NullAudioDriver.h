// The silent driver: accepts every request and makes no sound. Used when headless and when no
// audio device opens, so the game runs the same without a sound card.
#pragma once

#include "engine/audio/AudioDriver.h"

namespace engine {

class NullAudioDriver : public AudioDriver {
public:
    const char* name() const override { return "silent"; }
    bool preloadMusic(const std::string&) override { return true; }
    bool playMusic(const std::string&, bool) override { return true; }
    void pauseMusic() override {}
    void resumeMusic() override {}
    void stopMusic(bool) override {}
    void rewindMusic() override {}
    bool isMusicAudible() const override { return true; }
    void setMusicVolume(float) override {}
    bool preloadEffect(const std::string&) override { return true; }
    void unloadEffect(const std::string&) override {}
    unsigned playEffect(const std::string&, bool) override { return ++m_lastId == 0 ? ++m_lastId : m_lastId; }
    void pauseEffect(unsigned) override {}
    void resumeEffect(unsigned) override {}
    void stopEffect(unsigned) override {}
    void pauseAllEffects() override {}
    void resumeAllEffects() override {}
    void stopAllEffects() override {}
    void setEffectsVolume(float) override {}

private:
    unsigned m_lastId = 0;
};

}  // namespace engine
