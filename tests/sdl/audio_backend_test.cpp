// Audio on SDL's dummy driver (no sound device needed) and with no usable driver at all.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>

#include "memory_files.h"
#include "sdl/factories.h"

namespace {

// Builds small sound files in memory and drives the audio backend through three setups: files
// present, a driver name SDL does not know, and no file source. putLittleEndian and tone write the
// WAV bytes, and soundFiles stores them next to a file that cannot be decoded. Each test first
// checks the ids playEffect returns, where 0 means nothing was played, then runs playSession,
// which passes as long as its calls return.
void putLittleEndian(std::vector<uint8_t>& out, uint32_t value, int bytes) {
    for (int i = 0; i < bytes; ++i)
        out.push_back(static_cast<uint8_t>(value >> (8 * i)));
}

// A mono 16-bit WAV of a sine tone.
std::vector<uint8_t> tone(double seconds) {
    const uint32_t rate = 22050;
    // tone(0.1) gives 2205 samples, so 4410 bytes of data at two bytes a sample.
    const auto samples = static_cast<uint32_t>(seconds * rate);
    std::vector<uint8_t> wav{'R', 'I', 'F', 'F'};
    // The RIFF size leaves out its own 8 bytes: 4 for WAVE, 24 for the fmt chunk and 8 for the
    // data header make 36.
    putLittleEndian(wav, 36 + samples * 2, 4);
    for (const char c : std::string("WAVEfmt "))
        wav.push_back(static_cast<uint8_t>(c));
    putLittleEndian(wav, 16, 4);
    putLittleEndian(wav, 1, 2);  // PCM
    putLittleEndian(wav, 1, 2);  // mono
    putLittleEndian(wav, rate, 4);
    putLittleEndian(wav, rate * 2, 4);
    putLittleEndian(wav, 2, 2);
    putLittleEndian(wav, 16, 2);
    for (const char c : std::string("data"))
        wav.push_back(static_cast<uint8_t>(c));
    putLittleEndian(wav, samples * 2, 4);
    for (uint32_t i = 0; i < samples; ++i) {
        const auto s = static_cast<int16_t>(8000 * std::sin(i * 2 * M_PI * 440 / rate));
        putLittleEndian(wav, static_cast<uint16_t>(s), 2);
    }
    return wav;
}

sdltest::MemoryFiles soundFiles() {
    sdltest::MemoryFiles files;
    files.put("BG_sound.wav", tone(0.5));
    files.put("tap.wav", tone(0.1));
    // Only the start of an ID3 tag with no audio after it: the file is found but cannot be
    // decoded, unlike missing.mp3, which is never put.
    files.put("broken.mp3", {'I', 'D', '3', 1, 2, 3});
    return files;
}

// Every call once, in the order a game session makes them.
void playSession(engine::AudioBackend& audio) {
    audio.playMusic("BG_sound.wav", true);
    audio.setMusicVolume(0.12f);
    audio.playEffect("tap.wav", true, 1.0f, -0.5f, 0.5f);
    audio.setEffectsVolume(0.0f);
    audio.pauseMusic();
    audio.resumeMusic();
    audio.setMusicVolume(0.0f);
    audio.setEffectsVolume(1.0f);
    audio.stopAllEffects();
    audio.playMusic("missing.mp3", true);
    audio.playMusic("broken.mp3", false);
}

TEST(AudioBackend, PlaysOnTheDummyDriver) {
    auto files = soundFiles();
    const auto audio = sdl::makeAudioBackend(&files);
    const unsigned first = audio->playEffect("tap.wav", false, 1.0f, 0.0f, 1.0f);
    // The same file again, so the ids must tell two plays apart, not two files.
    const unsigned second = audio->playEffect("tap.wav", false, 1.0f, 0.3f, 1.0f);
    EXPECT_NE(first, 0u);
    EXPECT_NE(second, 0u);
    EXPECT_NE(first, second);
    EXPECT_EQ(audio->playEffect("missing.mp3", false, 1.0f, 0.0f, 1.0f), 0u);
    EXPECT_EQ(audio->playEffect("broken.mp3", false, 1.0f, 0.0f, 1.0f), 0u);
    playSession(*audio);
}

TEST(AudioBackend, StaysSilentWithoutADevice) {
    const char* const before = std::getenv("SDL_AUDIODRIVER");
    // Copied because setenv may invalidate the pointer getenv returned.
    const std::string saved = before != nullptr ? before : "";
    setenv("SDL_AUDIODRIVER", "no_such_driver", 1);
    auto files = soundFiles();
    {
        // The inner scope destroys the backend before the environment variable is put back.
        const auto audio = sdl::makeAudioBackend(&files);
        EXPECT_EQ(audio->playEffect("tap.wav", false, 1.0f, 0.0f, 1.0f), 0u);
        playSession(*audio);
    }
    if (before != nullptr) {
        setenv("SDL_AUDIODRIVER", saved.c_str(), 1);
    } else {
        // A variable that was unset is removed again, since an empty value is not the same as none
        // for later tests in this process.
        unsetenv("SDL_AUDIODRIVER");
    }
}

TEST(AudioBackend, WorksWithoutFiles) {
    const auto audio = sdl::makeAudioBackend(nullptr);
    EXPECT_EQ(audio->playEffect("tap.wav", false, 1.0f, 0.0f, 1.0f), 0u);
    playSession(*audio);
}

}  // namespace
