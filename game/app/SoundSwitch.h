#pragma once
// The sound switch works through the audio engine's volumes, never by stopping the music.

inline constexpr float kMusicVolume = 0.12f;  // the background music while sound is on

// On: music at kMusicVolume and effects at 1.0. Off: both 0.
void setSoundVolumes(bool on);

// One sound effect, once, at pitch 1.0, pan 0 and gain 1.0, whatever the switch says: the volumes
// do the switching.
void playEffect(const char* file);
