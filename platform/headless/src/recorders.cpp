/*
 * Keeps a list of the calls made to the audio, host, trace and log services and passes them on
 * when a real service is set, except host queries answered from the table. A call is stored before
 * it is forwarded, so calls made in response are listed after it. With keeping off the lists stop
 * growing, yet forwarding, the music state and the table's answers work as before. The query
 * methods read the lists, so calls that weren't kept are missing from their results.
 */
#include "headless/recorders.h"

#include <algorithm>

#include "services/sinks.h"

namespace headless {

void RecordingAudio::playMusic(const std::string& file, bool loop) {
    record({.kind = AudioCall::Kind::PLAY_MUSIC, .file = file, .loop = loop});
    musicFile_ = file;
    // A new start ends an earlier pause, while the volume carries over: pause, then play, at
    // volume 0.5 reads as audible.
    musicPaused_ = false;
    if (forward_ != nullptr)
        forward_->playMusic(file, loop);
}

void RecordingAudio::pauseMusic() {
    record({.kind = AudioCall::Kind::PAUSE_MUSIC});
    musicPaused_ = true;
    if (forward_ != nullptr)
        forward_->pauseMusic();
}

void RecordingAudio::resumeMusic() {
    record({.kind = AudioCall::Kind::RESUME_MUSIC});
    musicPaused_ = false;
    if (forward_ != nullptr)
        forward_->resumeMusic();
}

void RecordingAudio::setMusicVolume(float volume) {
    record({.kind = AudioCall::Kind::MUSIC_VOLUME, .volume = volume});
    musicVolume_ = volume;
    if (forward_ != nullptr)
        forward_->setMusicVolume(volume);
}

unsigned RecordingAudio::playEffect(const std::string& file, bool loop, float pitch, float pan,
                                    float gain) {
    // Without a file system to ask, any name counts as found.
    const bool found = files_ == nullptr || files_->assetExists(file);
    // Missing files use up no number: a found, a missing and another found file get 1, 0 and 2.
    const unsigned id = found ? nextId_++ : 0;
    record({.kind = AudioCall::Kind::PLAY_EFFECT,
            .file = file,
            .loop = loop,
            .pitch = pitch,
            .pan = pan,
            .gain = gain,
            .id = id});
    // The caller gets the real service's id here, while the record holds the one counted above;
    // the two need not match.
    if (forward_ != nullptr)
        return forward_->playEffect(file, loop, pitch, pan, gain);
    return id;
}

void RecordingAudio::stopAllEffects() {
    record({.kind = AudioCall::Kind::STOP_ALL_EFFECTS});
    if (forward_ != nullptr)
        forward_->stopAllEffects();
}

void RecordingAudio::setEffectsVolume(float volume) {
    record({.kind = AudioCall::Kind::EFFECTS_VOLUME, .volume = volume});
    effectsVolume_ = volume;
    if (forward_ != nullptr)
        forward_->setEffectsVolume(volume);
}

void RecordingAudio::record(AudioCall call) {
    if (keep_)
        calls_.push_back(std::move(call));
}

std::vector<std::string> RecordingAudio::effectsPlayed() const {
    std::vector<std::string> files;
    for (const auto& call : calls_) {
        if (call.kind == AudioCall::Kind::PLAY_EFFECT)
            files.push_back(call.file);
    }
    return files;
}

// Reads the state left by the latest calls, not the list, so it also works with keeping off and
// after clear().
bool RecordingAudio::isMusicAudible() const {
    return !musicFile_.empty() && !musicPaused_ && musicVolume_ > 0.0f;
}

void RecordingHost::callStaticVoid(const std::string& classPath, const std::string& method,
                                   const std::string& signature,
                                   const std::optional<std::string>& argument) {
    if (keep_)
        calls_.push_back({classPath, method, signature, argument, false});
    if (forward_ != nullptr)
        forward_->callStaticVoid(classPath, method, signature, argument);
}

// The query is stored before an answer is looked for, so unanswered ones are listed too. Its
// record has no argument and is marked as returning a string.
std::optional<std::string> RecordingHost::callStaticString(const std::string& classPath,
                                                           const std::string& method,
                                                           const std::string& signature) {
    if (keep_)
        calls_.push_back({classPath, method, signature, std::nullopt, true});
    // Looked up by method name alone: with "96" set for "Get_Banner_Height", any class path and
    // signature gets "96", and the real service isn't asked.
    if (const auto it = answers_.find(method); it != answers_.end())
        return it->second;
    if (forward_ != nullptr)
        return forward_->callStaticString(classPath, method, signature);
    return std::nullopt;
}

std::vector<std::string> RecordingHost::methods() const {
    std::vector<std::string> names;
    for (const auto& call : calls_)
        names.push_back(call.method);
    return names;
}

// Counts void and string calls together, whatever their class path; the name must match exactly.
size_t RecordingHost::count(const std::string& method) const {
    return static_cast<size_t>(std::count_if(
        calls_.begin(), calls_.end(), [&](const HostCall& c) { return c.method == method; }));
}

// Lines are stored as raw values and put into text here, when asked.
std::string TraceLine::formatted() const {
    return services::formatTraceLine(seconds, kind, text);
}

void RecordingTrace::event(double gameSeconds, const std::string& kind, const std::string& text) {
    if (keep_)
        lines_.push_back({gameSeconds, kind, text});
    if (forward_ != nullptr)
        forward_->event(gameSeconds, kind, text);
}

std::vector<std::string> RecordingTrace::formatted() const {
    std::vector<std::string> out;
    for (const auto& line : lines_)
        out.push_back(line.formatted());
    return out;
}

// The kind must match exactly; one that never occurred gives an empty list.
std::vector<std::string> RecordingTrace::textsOf(const std::string& kind) const {
    std::vector<std::string> out;
    for (const auto& line : lines_) {
        if (line.kind == kind)
            out.push_back(line.text);
    }
    return out;
}

void RecordingLog::write(const std::string& tag, const std::string& line) {
    if (keep_)
        lines_.push_back({tag, line});
    if (forward_ != nullptr)
        forward_->write(tag, line);
}

// Both tag and line must be equal in full; part of a line isn't enough.
bool RecordingLog::contains(const std::string& tag, const std::string& line) const {
    return std::any_of(lines_.begin(), lines_.end(),
                       [&](const LogLine& l) { return l.tag == tag && l.line == line; });
}

}  // namespace headless
