/*
 * Turns sound on and off by setting the effect and music volumes together, while playEffect starts
 * a sound without looking at the switch.
 */
#include "app/SoundSwitch.h"

#include "engine/audio.h"

void setSoundVolumes(bool on) {
    auto& audio = engine::AudioEngine::getInstance();
    audio.setEffectsVolume(on ? 1.0f : 0.0f);
    audio.setBackgroundMusicVolume(on ? kMusicVolume : 0.0f);
}

void playEffect(const char* file) {
    engine::AudioEngine::getInstance().playEffect(file, false, 1.0f, 0.0f, 1.0f);
}
