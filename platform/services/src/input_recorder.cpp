/*
 * Writes a run's input to a file as script lines while the run goes on. InputRecorder::open checks
 * and empties the file before handing its descriptor to a recorder, whose destructor closes it.
 * The event methods turn a tick into seconds, take their words from eventWords and end in
 * writeLine, which does the writing. After one failed write the recorder stays failed and drops
 * later lines, so a record has no gaps in its middle.
 */
#include "services/input_recorder.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <cstring>

#include "services/file_system.h"
#include "services/quoted.h"

namespace services {
namespace {

const char* actionWord(ScriptAction action) {
    switch (action) {
        case ScriptAction::TAP:
            return "tap";
        case ScriptAction::DOWN:
            return "down";
        case ScriptAction::MOVE:
            return "move";
        case ScriptAction::UP:
            return "up";
        case ScriptAction::CANCEL:
            return "cancel";
        case ScriptAction::KEY:
            return "key";
        case ScriptAction::BACKGROUND:
            return "background";
        case ScriptAction::FOREGROUND:
            return "foreground";
        case ScriptAction::ANSWER:
            return "answer";
    }
    return "?";
}

// The shortest text that reads back as the same float.
std::string coordinate(float value) {
    char text[32];
    const auto [end, ec] = std::to_chars(text, text + sizeof text, value);
    return ec == std::errc{} ? std::string(text, end) : "0";
}

// The shortest text that reads back as the same double.
std::string timeOf(double seconds) {
    char text[48];
    const auto [end, ec] = std::to_chars(text, text + sizeof text, seconds);
    return ec == std::errc{} ? std::string(text, end) : "0";
}

}  // namespace

// Sixty ticks make a second, and the milliseconds are rounded down in whole numbers: tick 100
// gives 1666 ms, written "1.666".
std::string scriptTime(uint64_t tick) {
    const uint64_t ms = tick * 1000 / 60;
    char text[32];
    std::snprintf(text, sizeof text, "%llu.%03llu", static_cast<unsigned long long>(ms / 1000),
                  static_cast<unsigned long long>(ms % 1000));
    return text;
}

// Unlike the recorder's own lines, which carry milliseconds from scriptTime, this keeps the
// event's time exactly.
std::string scriptLine(const ScriptEvent& event) {
    return timeOf(event.time) + " " + eventWords(event);
}

// Gives the part of a line after the time, with as many values as argumentCount in the script
// parser expects: a tap at (10.5, 20) becomes "tap 10.5 20". The two must change together.
std::string eventWords(const ScriptEvent& event) {
    std::string line = actionWord(event.action);
    switch (event.action) {
        case ScriptAction::TAP:
        case ScriptAction::DOWN:
        case ScriptAction::MOVE:
        case ScriptAction::UP:
            line += " " + coordinate(event.point.x) + " " + coordinate(event.point.y);
            break;
        case ScriptAction::KEY:
            line += " " + std::to_string(event.key);
            break;
        case ScriptAction::ANSWER:
            line += event.leave ? " leave" : " stay";
            break;
        case ScriptAction::CANCEL:
        case ScriptAction::BACKGROUND:
        case ScriptAction::FOREGROUND:
            break;
    }
    return line;
}

std::variant<std::unique_ptr<InputRecorder>, std::string> InputRecorder::open(
    const std::string& path, uint64_t seed) {
    // Never follows a link and never waits for a pipe's reader; only a regular file is kept.
    if (!isRegularOrNew(path))
        return "not a regular file";
    // O_TRUNC is left out on purpose: nothing may be emptied until fstat has shown what was
    // opened. O_NOFOLLOW covers a link put at the path after the check above; it fails with ELOOP.
    const int fd = ::open(
        path.c_str(), O_WRONLY | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC | O_NOCTTY, 0666);
    if (fd < 0) {
        return errno == ELOOP ? "not a regular file"
                              : std::string("cannot write: ") + std::strerror(errno);
    }
    // Asks about the opened file itself, not the path, which may have changed since the first
    // check.
    struct stat info {};
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        ::close(fd);
        return "not a regular file";
    }
    // Only now is the old content dropped. Clearing the flags takes O_NONBLOCK off again, as it
    // was needed only for opening.
    if (::ftruncate(fd, 0) != 0 || ::fcntl(fd, F_SETFL, 0) != 0) {
        // Copied before close, which may change errno.
        const std::string why = std::strerror(errno);
        ::close(fd);
        return "cannot write: " + why;
    }
    // The recorder owns the descriptor from here, so the early return below closes it through the
    // destructor.
    std::unique_ptr<InputRecorder> recorder(new InputRecorder(fd, path));
    recorder->writeLine(
        "# input recorded by quenbrook --record; replay it with --headless --input");
    recorder->writeLine("# seed " + std::to_string(seed));
    // The two header lines double as a test: if they can't be written, the caller gets an error
    // instead of a recorder.
    if (recorder->failed())
        return "cannot write";
    return recorder;
}

InputRecorder::~InputRecorder() {
    ::close(fd_);
}

void InputRecorder::touch(uint64_t tick, engine::InputKind kind, engine::Vec2 designPoint) {
    switch (kind) {
        case engine::InputKind::TOUCH_DOWN:
            write(tick, ScriptAction::DOWN, designPoint);
            break;
        case engine::InputKind::TOUCH_MOVE:
            write(tick, ScriptAction::MOVE, designPoint);
            break;
        case engine::InputKind::TOUCH_UP:
            write(tick, ScriptAction::UP, designPoint);
            break;
        case engine::InputKind::TOUCH_CANCEL:
            write(tick, ScriptAction::CANCEL);
            break;
        // Keys go through key(), which has the code to write.
        case engine::InputKind::KEY_DOWN:
        case engine::InputKind::KEY_UP:
            break;
    }
}

void InputRecorder::key(uint64_t tick, engine::InputKind kind, int code) {
    // A script has one "key" event for a whole press, so it is written on release and the key
    // going down is skipped.
    if (kind == engine::InputKind::KEY_UP)
        write(tick, ScriptAction::KEY, {}, code);
}

void InputRecorder::background(uint64_t tick) {
    write(tick, ScriptAction::BACKGROUND);
}

void InputRecorder::foreground(uint64_t tick) {
    write(tick, ScriptAction::FOREGROUND);
}

void InputRecorder::answer(uint64_t tick, bool leave) {
    // Built here because write() has no parameter for leave.
    ScriptEvent event;
    event.action = ScriptAction::ANSWER;
    event.leave = leave;
    writeLine(scriptTime(tick) + " " + eventWords(event));
}

void InputRecorder::finish(uint64_t tick) {
    // A comment to the script parser, so it adds no event; it tells how long a replay must run to
    // cover the whole record.
    writeLine("# ended at " + scriptTime(tick) + " (--run-for " + scriptTime(tick) + ")");
}

void InputRecorder::write(uint64_t tick, ScriptAction action, engine::Vec2 point, int key) {
    writeLine(scriptTime(tick) + " " +
              eventWords(ScriptEvent{.action = action, .point = point, .key = key}));
}

// Each line on disk at once: a run that crashes leaves the input that led there. A line that
// can't be written whole is taken back, so the record ends on the last whole line.
void InputRecorder::writeLine(const std::string& line) {
    if (failed_)
        return;
    const std::string text = line + "\n";
    size_t done = 0;
    while (done < text.size()) {
        const ssize_t n = ::write(fd_, text.data() + done, text.size() - done);
        // A signal came before anything was written; the same bytes are tried again. A short write
        // also goes round the loop, from done.
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            const std::string why = n < 0 ? std::strerror(errno) : "nothing written";
            // length_ counts whole lines only: if it is 120 and 7 bytes of this line got out, the
            // file is cut back to 120. The cut doesn't move the write position, so a later write
            // would leave a gap of zero bytes; failed_ prevents that.
            [[maybe_unused]] const int cut = ::ftruncate(fd_, static_cast<off_t>(length_));
            failed_ = true;
            std::fprintf(stderr, "quenbrook: --record: cannot write %s: %s\n",
                         printable(path_).c_str(), why.c_str());
            return;
        }
        done += static_cast<size_t>(n);
    }
    length_ += text.size();
}

}  // namespace services
