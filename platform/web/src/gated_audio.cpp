/*
 * Stands in front of a real audio output that poll opens late, recording music, pause and volume
 * calls on the way so they can be replayed into it.
 */
#include "gated_audio.h"

namespace web {

void GatedAudio::poll(bool gestured) {
    if (opened_ || !gestured)
        return;
    // Set before opening, so a failed open isn't tried again on later frames.
    opened_ = true;
    real_ = open_();
    if (real_ == nullptr)
        return;
    // Volumes go first so the music doesn't start at the wrong level. A volume never set is left
    // at the output's own default.
    if (musicVolume_)
        real_->setMusicVolume(*musicVolume_);
    if (effectsVolume_)
        real_->setEffectsVolume(*effectsVolume_);
    if (music_) {
        real_->playMusic(music_->file, music_->loop);
        // Pausing needs music already started, so a paused tune is started and then paused;
        // resumeMusic can then continue it.
        if (paused_)
            real_->pauseMusic();
    }
}

void GatedAudio::playMusic(const std::string& file, bool loop) {
    music_ = Music{file, loop};
    paused_ = false;
    if (real_)
        real_->playMusic(file, loop);
}

void GatedAudio::pauseMusic() {
    paused_ = true;
    if (real_)
        real_->pauseMusic();
}

void GatedAudio::resumeMusic() {
    paused_ = false;
    if (real_)
        real_->resumeMusic();
}

void GatedAudio::setMusicVolume(float volume) {
    musicVolume_ = volume;
    if (real_)
        real_->setMusicVolume(volume);
}

unsigned GatedAudio::playEffect(const std::string& file, bool loop, float pitch, float pan,
                                float gain) {
    // Returns 0 while there is no output, and nothing is remembered.
    return real_ ? real_->playEffect(file, loop, pitch, pan, gain) : 0;
}

void GatedAudio::stopAllEffects() {
    if (real_)
        real_->stopAllEffects();
}

void GatedAudio::setEffectsVolume(float volume) {
    effectsVolume_ = volume;
    if (real_)
        real_->setEffectsVolume(volume);
}

}  // namespace web
