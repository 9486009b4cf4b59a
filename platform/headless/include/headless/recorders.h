#pragma once
// Services that remember every call, for tests and for --trace. Each can pass calls on to a
// real service as well; one that doesn't keep its calls only passes them on (a long run's
// memory stays flat).

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "engine/services.h"

namespace headless {

struct AudioCall {
    enum class Kind {
        PLAY_MUSIC,
        PAUSE_MUSIC,
        RESUME_MUSIC,
        MUSIC_VOLUME,
        PLAY_EFFECT,
        STOP_ALL_EFFECTS,
        EFFECTS_VOLUME
    };
    Kind kind = Kind::PLAY_EFFECT;
    std::string file = {};  // music and effects
    bool loop = false;
    float pitch = 1.0f;
    float pan = 0.0f;
    float gain = 1.0f;
    float volume = 0.0f;  // the volume calls
    unsigned id = 0;      // effect id handed back (0: missing file)
};

// Silent; a file the file system doesn't have plays nothing (id 0) but is still recorded.
class RecordingAudio : public engine::AudioBackend {
  public:
    explicit RecordingAudio(const engine::FileSystem* files = nullptr,
                            engine::AudioBackend* forward = nullptr)
        : files_(files), forward_(forward) {}

    void playMusic(const std::string& file, bool loop) override;
    void pauseMusic() override;
    void resumeMusic() override;
    void setMusicVolume(float volume) override;
    unsigned playEffect(const std::string& file, bool loop, float pitch, float pan,
                        float gain) override;
    void stopAllEffects() override;
    void setEffectsVolume(float volume) override;

    const std::vector<AudioCall>& calls() const { return calls_; }
    void setKeeping(bool keep) { keep_ = keep; }
    // File names of the effects played, in order.
    std::vector<std::string> effectsPlayed() const;
    void clear() { calls_.clear(); }

    // What a listener would hear now.
    const std::string& musicFile() const { return musicFile_; }
    bool isMusicPaused() const { return musicPaused_; }
    // Music started, not paused and not at volume 0.
    bool isMusicAudible() const;
    float musicVolume() const { return musicVolume_; }
    float effectsVolume() const { return effectsVolume_; }

  private:
    void record(AudioCall call);

    const engine::FileSystem* files_;
    engine::AudioBackend* forward_;
    std::vector<AudioCall> calls_;
    bool keep_ = true;
    std::string musicFile_;
    bool musicPaused_ = false;
    float musicVolume_ = 1.0f;
    float effectsVolume_ = 1.0f;
    unsigned nextId_ = 1;
};

struct HostCall {
    std::string classPath;
    std::string method;
    std::string signature;
    std::optional<std::string> argument;
    bool returnsString = false;
};

// Answers string methods from a table, else asks `forward`, else answers like a missing method.
class RecordingHost : public engine::HostChannel {
  public:
    explicit RecordingHost(engine::HostChannel* forward = nullptr) : forward_(forward) {}

    void callStaticVoid(const std::string& classPath, const std::string& method,
                        const std::string& signature,
                        const std::optional<std::string>& argument) override;
    std::optional<std::string> callStaticString(const std::string& classPath,
                                                const std::string& method,
                                                const std::string& signature) override;

    // e.g. answer("Get_Banner_Height", "96").
    void answer(const std::string& method, const std::string& value) { answers_[method] = value; }
    void setForward(engine::HostChannel* forward) { forward_ = forward; }

    const std::vector<HostCall>& calls() const { return calls_; }
    void setKeeping(bool keep) { keep_ = keep; }
    std::vector<std::string> methods() const;
    size_t count(const std::string& method) const;
    bool called(const std::string& method) const { return count(method) > 0; }
    void clear() { calls_.clear(); }

  private:
    engine::HostChannel* forward_;
    std::map<std::string, std::string> answers_;
    std::vector<HostCall> calls_;
    bool keep_ = true;
};

struct TraceLine {
    double seconds = 0.0;
    std::string kind;
    std::string text;
    // As --trace prints it: "7.000 scene Main_Screen".
    std::string formatted() const;
};

class RecordingTrace : public engine::TraceSink {
  public:
    explicit RecordingTrace(engine::TraceSink* forward = nullptr) : forward_(forward) {}
    void event(double gameSeconds, const std::string& kind, const std::string& text) override;

    const std::vector<TraceLine>& lines() const { return lines_; }
    void setKeeping(bool keep) { keep_ = keep; }
    std::vector<std::string> formatted() const;
    // The texts of one kind, in order (e.g. every "scene").
    std::vector<std::string> textsOf(const std::string& kind) const;
    void clear() { lines_.clear(); }

  private:
    engine::TraceSink* forward_;
    std::vector<TraceLine> lines_;
    bool keep_ = true;
};

struct LogLine {
    std::string tag;
    std::string line;
};

class RecordingLog : public engine::LogSink {
  public:
    explicit RecordingLog(engine::LogSink* forward = nullptr) : forward_(forward) {}
    void write(const std::string& tag, const std::string& line) override;
    const std::vector<LogLine>& lines() const { return lines_; }
    void setKeeping(bool keep) { keep_ = keep; }
    bool contains(const std::string& tag, const std::string& line) const;
    void clear() { lines_.clear(); }

  private:
    engine::LogSink* forward_;
    std::vector<LogLine> lines_;
    bool keep_ = true;
};

}  // namespace headless
