// Music and effects through SDL_mixer. When no device opens (or SDL_mixer isn't there), everything
// is silently ignored.
#include <SDL.h>
#include <dlfcn.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <string>
#include <vector>

#include "engine/log.h"
#include "engine/services.h"
#include "mixer_library.h"
#include "sdl/factories.h"

namespace sdl {
namespace {

constexpr int kChannels = 32;

extern "C" void ignoreAlsaError(const char*, int, const char*, int, const char*, ...) {}

// ALSA prints each failed step of finding a device on stderr (eight lines without a sound card)
// before SDL hears it failed. The library SDL loads is the one found here, so its messages can
// be turned off first. Without ALSA there is nothing to quiet.
void quietAlsa() {
#if !defined(__EMSCRIPTEN__)  // a page's sound is the browser's
    void* const alsa = dlopen("libasound.so.2", RTLD_NOW | RTLD_LOCAL);
    if (alsa == nullptr)
        return;
    using Handler = void (*)(const char*, int, const char*, int, const char*, ...);
    using SetHandler = int (*)(Handler);
    if (auto* set = reinterpret_cast<SetHandler>(dlsym(alsa, "snd_lib_error_set_handler")))
        set(ignoreAlsaError);
        // Kept loaded: SDL uses the same library, with the quiet handler in it.
#endif
}

int mixerVolume(float volume) {
    return static_cast<int>(std::lround(std::clamp(volume, 0.0f, 1.0f) * MIX_MAX_VOLUME));
}

struct ChunkDeleter {
    void operator()(Mix_Chunk* c) const { mixerLibrary()->freeChunk(c); }
};
using ChunkPtr = std::unique_ptr<Mix_Chunk, ChunkDeleter>;

struct MusicDeleter {
    void operator()(Mix_Music* m) const { mixerLibrary()->freeMusic(m); }
};

// Music streams from its bytes, which must live as long as the Mix_Music.
struct LoadedMusic {
    std::vector<uint8_t> bytes;
    std::unique_ptr<Mix_Music, MusicDeleter> music;
};

class MixerAudio : public engine::AudioBackend {
  public:
    explicit MixerAudio(engine::FileSystem* files) : files_(files) { open(); }
    ~MixerAudio() override { close(); }
    MixerAudio(const MixerAudio&) = delete;
    MixerAudio& operator=(const MixerAudio&) = delete;

    void playMusic(const std::string& file, bool loop) override {
        if (!open_)
            return;
        mix_->haltMusic();
        music_ = load(file);
        if (!music_.music)
            return;
        mix_->volumeMusic(mixerVolume(musicVolume_));
        if (mix_->playMusic(music_.music.get(), loop ? -1 : 1) != 0) {
            engine::log("sdl", "music %s: %s", file.c_str(), SDL_GetError());
        }
    }
    void pauseMusic() override {
        if (open_)
            mix_->pauseMusic();
    }
    void resumeMusic() override {
        if (open_)
            mix_->resumeMusic();
    }
    void setMusicVolume(float volume) override {
        musicVolume_ = volume;
        if (open_)
            mix_->volumeMusic(mixerVolume(volume));
    }

    unsigned playEffect(const std::string& file, bool loop, float /*pitch*/, float pan,
                        float gain) override {
        if (!open_)
            return 0;
        Mix_Chunk* const chunk = effect(file);
        if (chunk == nullptr)
            return 0;
        const int channel = mix_->playChannel(-1, chunk, loop ? -1 : 0);
        if (channel < 0 || channel >= kChannels)
            return 0;
        gains_[channel] = gain;
        mix_->volume(channel, mixerVolume(effectsVolume_ * gain));
        setPan(channel, pan);
        return ++lastEffectId_;
    }
    void stopAllEffects() override {
        if (open_)
            mix_->haltChannel(-1);
    }
    void setEffectsVolume(float volume) override {
        effectsVolume_ = volume;
        if (!open_)
            return;
        // Playing effects follow at once.
        for (int channel = 0; channel < kChannels; ++channel) {
            mix_->volume(channel, mixerVolume(effectsVolume_ * gains_[channel]));
        }
    }

    bool isOpen() const { return open_; }

  private:
    void open() {
        mix_ = mixerLibrary();
        if (mix_ == nullptr)
            return;
        quietAlsa();
        if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
            engine::log("sdl", "no audio: %s", SDL_GetError());
            return;
        }
        subsystem_ = true;
        mix_->init(MIX_INIT_MP3);
        if (mix_->openAudio(44100, MIX_DEFAULT_FORMAT, 2, 1024) != 0) {
            engine::log("sdl", "no audio: %s", SDL_GetError());
            return;
        }
        open_ = true;
        mix_->allocateChannels(kChannels);
        gains_.assign(kChannels, 1.0f);
    }

    void close() {
        if (open_) {
            mix_->haltChannel(-1);
            mix_->haltMusic();
            music_ = {};
            effects_.clear();
            mix_->closeAudio();
            mix_->quit();
        }
        if (subsystem_)
            SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }

    void setPan(int channel, float pan) const {
        const float p = std::clamp(pan, -1.0f, 1.0f);
        const auto left = static_cast<Uint8>(std::lround(255.0f * std::min(1.0f, 1.0f - p)));
        const auto right = static_cast<Uint8>(std::lround(255.0f * std::min(1.0f, 1.0f + p)));
        mix_->setPanning(channel, left, right);  // 255/255 removes the effect
    }

    LoadedMusic load(const std::string& file) const {
        LoadedMusic loaded;
        if (files_ == nullptr)
            return loaded;
        auto bytes = files_->readAsset(file);
        if (!bytes || bytes->empty())
            return loaded;
        loaded.bytes = std::move(*bytes);
        SDL_RWops* const source =
            SDL_RWFromConstMem(loaded.bytes.data(), static_cast<int>(loaded.bytes.size()));
        if (source != nullptr)
            loaded.music.reset(mix_->loadMusic(source, 1));
        if (!loaded.music)
            engine::log("sdl", "music %s: %s", file.c_str(), SDL_GetError());
        return loaded;
    }

    // Effects are decoded once and kept; a file that can't be read stays cached as null.
    Mix_Chunk* effect(const std::string& file) {
        const auto found = effects_.find(file);
        if (found != effects_.end())
            return found->second.get();
        ChunkPtr& chunk = effects_[file];
        if (files_ == nullptr)
            return nullptr;
        const auto bytes = files_->readAsset(file);
        if (!bytes || bytes->empty())
            return nullptr;
        SDL_RWops* const source =
            SDL_RWFromConstMem(bytes->data(), static_cast<int>(bytes->size()));
        if (source != nullptr) {
            // Closed here: SDL_mixer leaks the source of a chunk it can't decode.
            chunk.reset(mix_->loadChunk(source, 0));
            SDL_RWclose(source);
        }
        if (!chunk)
            engine::log("sdl", "effect %s: %s", file.c_str(), SDL_GetError());
        return chunk.get();
    }

    engine::FileSystem* files_;
    const MixerLibrary* mix_ = nullptr;
    bool subsystem_ = false;
    bool open_ = false;
    float musicVolume_ = 1.0f;
    float effectsVolume_ = 1.0f;
    std::vector<float> gains_;
    unsigned lastEffectId_ = 0;
    LoadedMusic music_;
    std::map<std::string, ChunkPtr> effects_;
};

}  // namespace

std::unique_ptr<engine::AudioBackend> makeAudioBackend(engine::FileSystem* files, bool* opened) {
    auto audio = std::make_unique<MixerAudio>(files);
    if (opened != nullptr)
        *opened = audio->isOpen();
    return audio;
}

}  // namespace sdl
