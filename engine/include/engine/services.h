#pragma once
// Interfaces the platform implements for the engine: audio, settings, files, host channel, log.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/image.h"
#include "engine/renderer.h"

namespace engine {

// Sound output. The engine's AudioEngine front keeps volumes and traces; this only plays.
class AudioBackend {
  public:
    virtual ~AudioBackend() = default;
    virtual void playMusic(const std::string& file, bool loop) = 0;
    virtual void pauseMusic() = 0;
    virtual void resumeMusic() = 0;
    virtual void setMusicVolume(float volume) = 0;
    // Returns an id (0 when nothing plays, e.g. a missing file).
    virtual unsigned playEffect(const std::string& file, bool loop, float pitch, float pan,
                                float gain) = 0;
    virtual void stopAllEffects() = 0;
    virtual void setEffectsVolume(float volume) = 0;
};

// Typed key-value store in the writable folder. Unreadable storage reads as empty.
class SettingsStore {
  public:
    virtual ~SettingsStore() = default;
    virtual std::optional<std::string> get(const std::string& key) const = 0;
    virtual void set(const std::string& key, const std::string& value) = 0;
    // Writes a temporary file and renames it over the old one.
    virtual bool flush() = 0;

    bool getBoolForKey(const std::string& key, bool fallback = false) const;
    void setBoolForKey(const std::string& key, bool value);
    int getIntegerForKey(const std::string& key, int fallback = 0) const;
    void setIntegerForKey(const std::string& key, int value);
    std::string getStringForKey(const std::string& key, const std::string& fallback = {}) const;
    void setStringForKey(const std::string& key, const std::string& value);
};

// Assets by name, and the one writable folder.
class FileSystem {
  public:
    virtual ~FileSystem() = default;
    virtual std::optional<std::vector<uint8_t>> readAsset(const std::string& name) const = 0;
    virtual bool assetExists(const std::string& name) const = 0;
    // Full path of an asset on disk (for libraries that open files themselves), or empty.
    virtual std::string assetPath(const std::string& name) const = 0;
    // Folder for files the game writes, ending without a separator.
    virtual std::string writablePath() const = 0;
    // Writes through a temporary file and a rename.
    virtual bool writeFileAtomically(const std::string& path,
                                     const std::vector<uint8_t>& bytes) const = 0;
    // Removes a regular file at `path` (never a link or anything else); for a file whose new
    // content could not be written, so that the old one is not taken for it.
    virtual void removeRegularFile(const std::string& /*path*/) const {}
};

// The narrow channel to the host application (JNI on Android, stand-ins on desktop).
class HostChannel {
  public:
    virtual ~HostChannel() = default;
    // A failed lookup is a silent no-op (the implementation logs it once).
    virtual void callStaticVoid(const std::string& classPath, const std::string& method,
                                const std::string& signature,
                                const std::optional<std::string>& argument) = 0;
    // nullopt when the lookup failed; a null Java string arrives as "".
    virtual std::optional<std::string> callStaticString(const std::string& classPath,
                                                        const std::string& method,
                                                        const std::string& signature) = 0;
};

class LogSink {
  public:
    virtual ~LogSink() = default;
    virtual void write(const std::string& tag, const std::string& line) = 0;
};

// Receives the trace lines of --trace: kind ("scene", "overlay", "host", "sound", "music")
// and its text.
class TraceSink {
  public:
    virtual ~TraceSink() = default;
    virtual void event(double gameSeconds, const std::string& kind, const std::string& text) = 0;
};

// Everything the platform hands to the engine. Pointers are non-owning and must outlive the
// Director; any of them may be null, the engine then does without (silence, no files, ...).
struct Services {
    AudioBackend* audio = nullptr;
    SettingsStore* settings = nullptr;
    FileSystem* files = nullptr;
    HostChannel* host = nullptr;
    LogSink* log = nullptr;
    TraceSink* trace = nullptr;
    ImageCodec* images = nullptr;
    FontRasterizer* fonts = nullptr;
    Renderer* renderer = nullptr;  // draws every step when set; null draws nothing
    // Makes a window-sized offscreen renderer for render textures; null when unsupported.
    std::function<std::unique_ptr<Renderer>()> makeOffscreenRenderer;
    uint64_t seed = 1;
    // Off, a host query (a static method with an answer) is traced only when its answer differs
    // from the last one: the banner height is asked every frame.
    bool traceEveryQuery = false;
};

}  // namespace engine
