// The one place that names the audio drivers.
#include "engine/audio/AudioDriver.h"
#include "engine/audio/null/NullAudioDriver.h"
#include "engine/audio/sdl/SdlMixerAudioDriver.h"
#include "engine/base/Log.h"

namespace engine {

// Any backend but Silent tries SDL_mixer first; a null from it leads to a warning and the silent
// driver, while Silent skips both the attempt and the warning.
std::unique_ptr<AudioDriver> createAudioDriver(AudioBackend backend) {
    if (backend != AudioBackend::Silent) {
        if (auto sdl = SdlMixerAudioDriver::create()) return sdl;
        ENGINE_LOGW("audio", "sound is off: using the silent driver");
    }
    return std::unique_ptr<AudioDriver>(new NullAudioDriver());
}

}  // namespace engine
