// The engine's fronts over the platform services: settings, audio, host, log, random.

#include <atomic>
#include <charconv>
#include <cstdarg>
#include <cstdio>
#include <utility>

#include "engine/animation.h"
#include "engine/audio.h"
#include "engine/director.h"
#include "engine/host.h"
#include "engine/image.h"
#include "engine/log.h"
#include "engine/random.h"
#include "engine/services.h"

namespace engine {

// --- settings ---

bool SettingsStore::getBoolForKey(const std::string& key, bool fallback) const {
    // Only "true", "1", "false" and "0" are understood, in exactly that spelling. Other text, such
    // as "yes" or "TRUE", gives the fallback just like a missing key.
    const auto v = get(key);
    if (!v)
        return fallback;
    if (*v == "true" || *v == "1")
        return true;
    if (*v == "false" || *v == "0")
        return false;
    return fallback;
}

void SettingsStore::setBoolForKey(const std::string& key, bool value) {
    set(key, value ? "true" : "false");
}

// The entire stored text must be an integer that fits: "12 ", "1.5" and "3000000000" all give the
// fallback, not a partial or wrapped value.
int SettingsStore::getIntegerForKey(const std::string& key, int fallback) const {
    const auto v = get(key);
    if (!v)
        return fallback;
    int out = 0;
    const char* end = v->data() + v->size();
    const auto [ptr, ec] = std::from_chars(v->data(), end, out);
    return ec == std::errc{} && ptr == end ? out : fallback;
}

void SettingsStore::setIntegerForKey(const std::string& key, int value) {
    set(key, std::to_string(value));
}

std::string SettingsStore::getStringForKey(const std::string& key,
                                           const std::string& fallback) const {
    return get(key).value_or(fallback);
}

void SettingsStore::setStringForKey(const std::string& key, const std::string& value) {
    set(key, value);
}

// --- audio ---

AudioEngine::AudioEngine(AudioBackend* backend, Director* director)
    : backend_(backend), director_(director) {}

AudioEngine& AudioEngine::getInstance() {
    static AudioEngine silent(nullptr, nullptr);
    Director* d = Director::getInstance();
    return d != nullptr ? d->getAudio() : silent;
}

// Reports a missing sound once per file name. firstTimeMissing is asked last, so a name is not
// used up while the file exists. It only logs; the callers go on to the backend regardless.
void AudioEngine::logIfMissing(const std::string& file) const {
    const FileSystem* files = director_ != nullptr ? director_->getFiles() : nullptr;
    if (files != nullptr && !files->assetExists(file) && director_->firstTimeMissing(file))
        log("audio", "missing sound %s", file.c_str());
}

// The request is traced before the backend is consulted, so traces look the same on a machine
// without sound.
void AudioEngine::playBackgroundMusic(const std::string& file, bool loop) {
    if (director_ != nullptr)
        director_->trace("music", file);
    logIfMissing(file);
    if (backend_ != nullptr)
        backend_->playMusic(file, loop);
}

void AudioEngine::pauseBackgroundMusic() {
    if (backend_ != nullptr)
        backend_->pauseMusic();
}

void AudioEngine::resumeBackgroundMusic() {
    if (backend_ != nullptr)
        backend_->resumeMusic();
}

namespace {
// Limits a volume to the range 0 to 1: 1.5 becomes 1 and -0.2 becomes 0.
float unitClamp(float v) {
    return v < 0.0f ? 0.0f : (v > 1.0f ? 1.0f : v);
}
}  // namespace

void AudioEngine::setBackgroundMusicVolume(float volume) {
    // The clamped value is remembered even without a backend, so the stored volume doesn't depend
    // on whether sound is available.
    musicVolume_ = unitClamp(volume);
    if (backend_ != nullptr)
        backend_->setMusicVolume(musicVolume_);
}

unsigned AudioEngine::playEffect(const std::string& file, bool loop, float pitch, float pan,
                                 float gain) {
    if (director_ != nullptr)
        director_->trace("sound", file);
    logIfMissing(file);
    // An id of 0 is returned when there is no backend to play on.
    return backend_ != nullptr ? backend_->playEffect(file, loop, pitch, pan, gain) : 0;
}

void AudioEngine::stopAllEffects() {
    if (backend_ != nullptr)
        backend_->stopAllEffects();
}

void AudioEngine::setEffectsVolume(float volume) {
    effectsVolume_ = unitClamp(volume);
    if (backend_ != nullptr)
        backend_->setEffectsVolume(effectsVolume_);
}

// --- host ---

HostBridge::HostBridge(HostChannel* channel, Director* director, bool traceEveryQuery)
    : channel_(channel), director_(director), traceEveryQuery_(traceEveryQuery) {}

// The variant without an argument passes nullopt, which the channel can tell apart from an empty
// string argument.
void HostBridge::callStaticVoidMethod(const std::string& classPath, const std::string& method,
                                      const std::string& signature) {
    if (director_ != nullptr)
        director_->trace("host", method);
    if (channel_ != nullptr)
        channel_->callStaticVoid(classPath, method, signature, std::nullopt);
}

void HostBridge::callStaticVoidMethod(const std::string& classPath, const std::string& method,
                                      const std::string& signature, const std::string& argument) {
    if (director_ != nullptr)
        director_->trace("host", method + " " + argument);
    if (channel_ != nullptr)
        channel_->callStaticVoid(classPath, method, signature, argument);
}

// Asks the host and returns its answer; no channel and no answer both come back as an empty
// string.
std::string HostBridge::callStaticStringMethod(const std::string& classPath,
                                               const std::string& method,
                                               const std::string& signature) {
    const std::string answer =
        channel_ != nullptr ? channel_->callStaticString(classPath, method, signature).value_or("")
                            : std::string();
    const auto last = lastAnswers_.find(method);
    // Queries may be polled, so only the first answer and later changes are traced: "a", "a", "b"
    // leaves two entries. traceEveryQuery_ turns this filter off.
    const bool changed = last == lastAnswers_.end() || last->second != answer;
    if (director_ != nullptr && (changed || traceEveryQuery_))
        director_->trace("host", answer.empty() ? method : method + " " + answer);
    lastAnswers_[method] = answer;
    return answer;
}

// --- log ---

namespace {
// Atomic because the sink may be replaced while another thread is logging.
std::atomic<LogSink*> defaultLogSink{nullptr};
}  // namespace

void setDefaultLogSink(LogSink* sink) {
    defaultLogSink = sink;
}

// Formats in two passes, the first only measuring the length, so a line of any size fits without a
// fixed buffer.
void log(const char* tag, const char* format, ...) {
    std::va_list args;
    va_start(args, format);
    std::va_list copy;
    // The measuring pass uses up the argument list it is given, so it works on a copy and leaves
    // args for the real pass.
    va_copy(copy, args);
    const int n = std::vsnprintf(nullptr, 0, format, copy);
    va_end(copy);
    // A negative length signals a formatting error and gives an empty line. On success the extra
    // byte passed to the second call is for the terminator, which lands on the string's own.
    std::string line(n > 0 ? static_cast<size_t>(n) : 0, '\0');
    if (n > 0)
        std::vsnprintf(line.data(), line.size() + 1, format, args);
    va_end(args);
    Director* d = Director::getInstance();
    // The Director's sink comes first, then the default one, then stderr, so messages from before
    // the Director exists still come out somewhere.
    LogSink* sink = d != nullptr ? d->getServices().log : nullptr;
    if (sink == nullptr)
        sink = defaultLogSink;
    if (sink != nullptr)
        sink->write(tag, line);
    else
        std::fprintf(stderr, "%s: %s\n", tag, line.c_str());
}

// --- random ---

// The standard's distributions differ between libraries; this is the one the desktop's
// (libstdc++) uses for a 64-bit generator, written out so that the web build draws the same
// numbers from the same seed.
__extension__ using Wide = unsigned __int128;

// Draws an integer from lo to hi, both included, by multiplying a 64-bit draw by the range and
// keeping the upper 64 bits. For 1 to 6 the range is 6; a draw of 2^63 gives 3 * 2^64, whose upper
// half is 3, so the result is 4.
int Random::uniform(int lo, int hi) {
    if (lo > hi)
        std::swap(lo, hi);
    // The subtraction is done in 64 bits because the difference of two ints can overflow an int;
    // the full int range gives 2^32 here.
    const uint64_t range = uint64_t(int64_t{hi} - int64_t{lo}) + 1;
    Wide product = static_cast<Wide>(engine_()) * range;
    auto low = static_cast<uint64_t>(product);
    // Only a low half below the range can belong to an over-represented result, so the costly
    // division is skipped for nearly every draw.
    if (low < range) {
        // Equals 2^64 modulo the range, which is 4 for a range of 6. Draws with a low half under
        // it are repeated so that each result has the same number of draws behind it.
        const uint64_t threshold = (0 - range) % range;
        while (low < threshold) {
            product = static_cast<Wide>(engine_()) * range;
            low = static_cast<uint64_t>(product);
        }
    }
    return static_cast<int>(int64_t{lo} + static_cast<int64_t>(product >> 64));
}

// A float from 0 up to but not including 1. Rounding the double to float can produce exactly 1,
// which is replaced by the largest float below it.
float Random::unit() {
    const double u = std::generate_canonical<double, 53>(engine_);
    const auto f = static_cast<float>(u);
    return f < 1.0f ? f : 0.99999994f;
}

int randomInt(int lo, int hi) {
    Director* d = Director::getInstance();
    if (d != nullptr)
        return d->getRandom().uniform(lo, hi);
    // Without a Director the numbers come from one generator with a fixed seed, so each run sees
    // the same sequence.
    static Random fallback(1);
    return fallback.uniform(lo, hi);
}

// --- pictures ---

Color4B Image::pixel(int x, int y) const {
    if (x < 0 || y < 0 || x >= width || y >= height)
        return {0, 0, 0, 0};
    // Four bytes per pixel, row after row. The arithmetic is in size_t so that large pictures
    // don't overflow an int.
    const size_t i =
        (static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)) * 4;
    // Covers a buffer shorter than width and height promise; such pixels read as transparent
    // black.
    if (i + 3 >= rgba.size())
        return {0, 0, 0, 0};
    return {rgba[i], rgba[i + 1], rgba[i + 2], rgba[i + 3]};
}

std::shared_ptr<Animation> Animation::create(std::vector<std::string> frames, double delayPerUnit,
                                             unsigned loops) {
    auto a = std::make_shared<Animation>();
    a->frames_ = std::move(frames);
    a->delay_ = delayPerUnit;
    a->loops_ = loops;
    return a;
}

}  // namespace engine
