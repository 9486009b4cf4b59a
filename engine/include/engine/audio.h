#pragma once

#include <string>

namespace engine {

class AudioBackend;
class Director;

// The game's audio: one looping music track and one-shot effects, with two volumes. Traces
// every effect and music start; forwards to the platform backend (or stays silent).
class AudioEngine {
  public:
    AudioEngine(AudioBackend* backend, Director* director);
    static AudioEngine& getInstance();  // the running director's

    void playBackgroundMusic(const std::string& file, bool loop);
    void pauseBackgroundMusic();
    void resumeBackgroundMusic();
    void setBackgroundMusicVolume(float volume);
    float getBackgroundMusicVolume() const { return musicVolume_; }

    unsigned playEffect(const std::string& file, bool loop = false, float pitch = 1.0f,
                        float pan = 0.0f, float gain = 1.0f);
    void stopAllEffects();
    void setEffectsVolume(float volume);
    float getEffectsVolume() const { return effectsVolume_; }

  private:
    // One log line the first time a file is asked for and isn't there.
    void logIfMissing(const std::string& file) const;

    AudioBackend* backend_;
    Director* director_;
    float musicVolume_ = 1.0f;
    float effectsVolume_ = 1.0f;
};

}  // namespace engine
