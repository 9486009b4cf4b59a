#pragma once
// Browsers start sound only after a gesture. Until then this remembers what should be playing
// (the music, its volume, whether it is paused) and opens the real output at the first
// gesture with that state, so the music starts once and nothing plays twice. Effects asked
// for before then belonged to moments already gone: they are not played late.

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "engine/services.h"

namespace web {

class GatedAudio : public engine::AudioBackend {
  public:
    using Opener = std::function<std::unique_ptr<engine::AudioBackend>()>;
    explicit GatedAudio(Opener open) : open_(std::move(open)) {}

    // Opens the output the first time `gestured` is true.
    void poll(bool gestured);
    bool isOpen() const { return real_ != nullptr; }

    void playMusic(const std::string& file, bool loop) override;
    void pauseMusic() override;
    void resumeMusic() override;
    void setMusicVolume(float volume) override;
    unsigned playEffect(const std::string& file, bool loop, float pitch, float pan,
                        float gain) override;
    void stopAllEffects() override;
    void setEffectsVolume(float volume) override;

  private:
    Opener open_;
    std::unique_ptr<engine::AudioBackend> real_;
    bool opened_ = false;
    struct Music {
        std::string file;
        bool loop = false;
    };
    std::optional<Music> music_;
    bool paused_ = false;
    std::optional<float> musicVolume_;
    std::optional<float> effectsVolume_;
};

}  // namespace web
