/*
 * Gives callers one shared table of SDL_mixer functions, filled in a way chosen at build time.
 * With QB_STATIC_MIXER it holds the linked functions and is there on every call. Otherwise the
 * first call opens the shared library and looks up each function by name, and later calls reuse
 * that outcome, failure included.
 */
#include "mixer_library.h"

#if defined(QB_STATIC_MIXER)

namespace sdl {

// Linked in (the web build): nothing to load.
const MixerLibrary* mixerLibrary() {
    // Entries are matched to the fields of MixerLibrary by position alone. Pause and resume have
    // the same type, so swapping them would still compile.
    static const MixerLibrary library{
        Mix_Init,        Mix_Quit,        Mix_OpenAudio,  Mix_CloseAudio, Mix_AllocateChannels,
        Mix_LoadMUS_RW,  Mix_FreeMusic,   Mix_PlayMusic,  Mix_HaltMusic,  Mix_PauseMusic,
        Mix_ResumeMusic, Mix_VolumeMusic, Mix_LoadWAV_RW, Mix_FreeChunk,  Mix_PlayChannel,
        Mix_HaltChannel, Mix_Volume,      Mix_SetPanning};
    return &library;
}

}  // namespace sdl

#else

#include <dlfcn.h>

#include "engine/log.h"

namespace sdl {
namespace {

constexpr const char* kLibrary = "libSDL2_mixer-2.0.so.0";

// The type comes from the field passed in, so the cast fits the header's declaration; nothing
// checks that the name belongs to that field.
template <class Function>
bool find(void* library, const char* name, Function& function) {
    function = reinterpret_cast<Function>(dlsym(library, name));
    if (function == nullptr)
        engine::log("sdl", "no audio: %s lacks %s", kLibrary, name);
    return function != nullptr;
}

bool load(MixerLibrary& m) {
    // Kept loaded for the rest of the process: its codecs may keep threads and callbacks.
    void* const library = dlopen(kLibrary, RTLD_NOW | RTLD_LOCAL);
    if (library == nullptr) {
        engine::log("sdl", "no audio: %s", dlerror());
        return false;
    }
    // The chain stops at the first missing function, so one line is logged and the later fields
    // stay null.
    return find(library, "Mix_Init", m.init) && find(library, "Mix_Quit", m.quit) &&
           find(library, "Mix_OpenAudio", m.openAudio) &&
           find(library, "Mix_CloseAudio", m.closeAudio) &&
           find(library, "Mix_AllocateChannels", m.allocateChannels) &&
           find(library, "Mix_LoadMUS_RW", m.loadMusic) &&
           find(library, "Mix_FreeMusic", m.freeMusic) &&
           find(library, "Mix_PlayMusic", m.playMusic) &&
           find(library, "Mix_HaltMusic", m.haltMusic) &&
           find(library, "Mix_PauseMusic", m.pauseMusic) &&
           find(library, "Mix_ResumeMusic", m.resumeMusic) &&
           find(library, "Mix_VolumeMusic", m.volumeMusic) &&
           find(library, "Mix_LoadWAV_RW", m.loadChunk) &&
           find(library, "Mix_FreeChunk", m.freeChunk) &&
           find(library, "Mix_PlayChannel", m.playChannel) &&
           find(library, "Mix_HaltChannel", m.haltChannel) &&
           find(library, "Mix_Volume", m.volume) && find(library, "Mix_SetPanning", m.setPanning);
}

}  // namespace

const MixerLibrary* mixerLibrary() {
    static MixerLibrary library{};
    // Runs load once, even with several threads calling; a half-filled table is never handed out,
    // as false here gives null.
    static const bool loaded = load(library);
    return loaded ? &library : nullptr;
}

}  // namespace sdl

#endif
