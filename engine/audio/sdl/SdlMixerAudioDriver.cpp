// SDL_mixer behind the audio driver interface: chunks cached per file, one music stream.
#include "engine/audio/sdl/SdlMixerAudioDriver.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <cmath>

#include "engine/base/Log.h"

namespace engine {
namespace {
// Keeps one loaded music stream and a cache of decoded effects, and plays the effects on mixer
// channels. Each started effect gets a fresh id, written into m_channelOwner at the index of its
// channel; pause, resume and stop look the id up there and do nothing if it is gone. Reusing a
// channel overwrites its entry, which retires the older id. Both SDL audio and the mixer are
// opened by create() before an object exists, and the destructor closes them.
const char* kTag = "audio";
constexpr int kChannels = 16;

int mixVolume(float v) {
    // Maps 0..1 to SDL_mixer's 0..128, rounded to nearest: 0.5 gives 64.
    return static_cast<int>(std::lround(v * MIX_MAX_VOLUME));
}
}  // namespace

std::unique_ptr<SdlMixerAudioDriver> SdlMixerAudioDriver::create() {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        ENGINE_LOGW(kTag, "no audio: %s", SDL_GetError());
        return nullptr;
    }
    if (Mix_OpenAudio(MIX_DEFAULT_FREQUENCY, MIX_DEFAULT_FORMAT, 2, 1024) != 0) {
        ENGINE_LOGW(kTag, "no audio device: %s", Mix_GetError());
        // Balances the successful SDL_InitSubSystem() above, since no object exists whose
        // destructor would do it.
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return nullptr;
    }
    // The result is not needed to go on: a file whose decoder is absent fails later, when it is
    // loaded.
    Mix_Init(MIX_INIT_OGG | MIX_INIT_MP3);
    return std::unique_ptr<SdlMixerAudioDriver>(new SdlMixerAudioDriver());
}

SdlMixerAudioDriver::SdlMixerAudioDriver() {
    int n = Mix_AllocateChannels(kChannels);
    // Sized by the number of channels the mixer reports, which need not be the number asked for.
    m_channelOwner.assign(static_cast<size_t>(n > 0 ? n : 0), 0);
}

SdlMixerAudioDriver::~SdlMixerAudioDriver() {
    // The order matters: playback halts first, then music and chunks are freed, and the mixer and
    // SDL audio close last.
    Mix_HaltChannel(-1);
    Mix_HaltMusic();
    if (m_music) Mix_FreeMusic(m_music);
    for (auto& entry : m_chunks) Mix_FreeChunk(entry.second);
    Mix_CloseAudio();
    Mix_Quit();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

bool SdlMixerAudioDriver::preloadMusic(const std::string& fullPath) {
    // The same file is kept as it is, so preloading the current piece does not interrupt it.
    if (m_music && m_musicPath == fullPath) return true;
    // The new file is loaded before the old one is let go, so a failed load leaves the current
    // music playing. A successful one halts it, even for a plain preload.
    Mix_Music* music = Mix_LoadMUS(fullPath.c_str());
    if (!music) {
        ENGINE_LOGE(kTag, "cannot decode music \"%s\": %s", fullPath.c_str(), Mix_GetError());
        return false;
    }
    Mix_HaltMusic();
    if (m_music) Mix_FreeMusic(m_music);
    m_music = music;
    m_musicPath = fullPath;
    return true;
}

bool SdlMixerAudioDriver::playMusic(const std::string& fullPath, bool loop) {
    if (!preloadMusic(fullPath)) return false;
    // For music, 1 means play once and -1 means repeat forever.
    if (Mix_PlayMusic(m_music, loop ? -1 : 1) != 0) {
        ENGINE_LOGE(kTag, "cannot play music \"%s\": %s", fullPath.c_str(), Mix_GetError());
        return false;
    }
    return true;
}

void SdlMixerAudioDriver::pauseMusic() {
    Mix_PauseMusic();
}
void SdlMixerAudioDriver::resumeMusic() {
    Mix_ResumeMusic();
}

void SdlMixerAudioDriver::stopMusic(bool releaseData) {
    Mix_HaltMusic();
    // Without releaseData the stream stays loaded, and playing the same path again skips the load.
    if (releaseData && m_music) {
        Mix_FreeMusic(m_music);
        m_music = nullptr;
        m_musicPath.clear();
    }
}

void SdlMixerAudioDriver::rewindMusic() {
    Mix_RewindMusic();
}

bool SdlMixerAudioDriver::isMusicAudible() const {
    // SDL_mixer counts paused music as playing, so this stays true during a pause.
    return Mix_PlayingMusic() != 0;
}

void SdlMixerAudioDriver::setMusicVolume(float volume) {
    Mix_VolumeMusic(mixVolume(volume));
}

Mix_Chunk* SdlMixerAudioDriver::chunk(const std::string& fullPath) {
    auto it = m_chunks.find(fullPath);
    if (it != m_chunks.end()) return it->second;
    Mix_Chunk* c = Mix_LoadWAV(fullPath.c_str());
    // Failures are not cached, so a later request tries the file again.
    if (!c) {
        ENGINE_LOGE(kTag, "cannot decode effect \"%s\": %s", fullPath.c_str(), Mix_GetError());
        return nullptr;
    }
    m_chunks[fullPath] = c;
    return c;
}

bool SdlMixerAudioDriver::preloadEffect(const std::string& fullPath) {
    return chunk(fullPath) != nullptr;
}

void SdlMixerAudioDriver::unloadEffect(const std::string& fullPath) {
    auto it = m_chunks.find(fullPath);
    if (it == m_chunks.end()) return;
    // A chunk must not be freed while a channel still plays it.
    for (int ch = 0; ch < static_cast<int>(m_channelOwner.size()); ++ch) {
        // Mix_GetChunk() also reports a chunk that has finished on its channel, so stale owners
        // are cleared as well.
        if (Mix_GetChunk(ch) == it->second) {
            Mix_HaltChannel(ch);
            m_channelOwner[static_cast<size_t>(ch)] = 0;
        }
    }
    Mix_FreeChunk(it->second);
    m_chunks.erase(it);
}

unsigned SdlMixerAudioDriver::playEffect(const std::string& fullPath, bool loop) {
    Mix_Chunk* c = chunk(fullPath);
    if (!c) return 0;
    // Channel -1 picks the first free one, and the call fails when all are busy. Here the count is
    // of extra repeats, so 0 plays the effect once.
    int ch = Mix_PlayChannel(-1, c, loop ? -1 : 0);
    if (ch < 0) {
        ENGINE_LOGW(kTag, "cannot play effect \"%s\": %s", fullPath.c_str(), Mix_GetError());
        return 0;
    }
    // Volume belongs to the channel, so the current setting is applied to whichever one was
    // picked.
    Mix_Volume(ch, m_effectsVolume);
    // When the counter wraps round to 0 it moves on to 1, because 0 means failure to callers and a
    // free channel in m_channelOwner.
    if (++m_lastId == 0) ++m_lastId;
    if (static_cast<size_t>(ch) >= m_channelOwner.size())
        m_channelOwner.resize(static_cast<size_t>(ch) + 1, 0);
    m_channelOwner[static_cast<size_t>(ch)] = m_lastId;
    return m_lastId;
}

int SdlMixerAudioDriver::channelOf(unsigned id) const {
    for (size_t ch = 0; ch < m_channelOwner.size(); ++ch) {
        // The id must not be 0, which would match a free channel. An effect that has ended keeps
        // its entry until the channel is reused or cleared.
        if (m_channelOwner[ch] == id) return static_cast<int>(ch);
    }
    return -1;
}

void SdlMixerAudioDriver::pauseEffect(unsigned id) {
    int ch = channelOf(id);
    if (ch >= 0) Mix_Pause(ch);
}

void SdlMixerAudioDriver::resumeEffect(unsigned id) {
    int ch = channelOf(id);
    if (ch >= 0) Mix_Resume(ch);
}

void SdlMixerAudioDriver::stopEffect(unsigned id) {
    int ch = channelOf(id);
    if (ch < 0) return;
    Mix_HaltChannel(ch);
    m_channelOwner[static_cast<size_t>(ch)] = 0;
}

void SdlMixerAudioDriver::pauseAllEffects() {
    Mix_Pause(-1);
}
void SdlMixerAudioDriver::resumeAllEffects() {
    Mix_Resume(-1);
}

void SdlMixerAudioDriver::stopAllEffects() {
    Mix_HaltChannel(-1);
    // Forgetting the owners makes the old ids harmless: later calls with them find no channel.
    for (unsigned& owner : m_channelOwner) owner = 0;
}

void SdlMixerAudioDriver::setEffectsVolume(float volume) {
    // Stored already scaled, for effects started later; the next line covers the existing
    // channels.
    m_effectsVolume = mixVolume(volume);
    Mix_Volume(-1, m_effectsVolume);
}

}  // namespace engine
