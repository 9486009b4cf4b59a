// Input scripts: any text is a script or one short line saying what is wrong; a script written
// back (as --record writes) reads as the same events.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "services/input_recorder.h"
#include "services/input_script.h"
#include "services/numbers.h"

namespace {

bool sameEvent(const services::ScriptEvent& a, const services::ScriptEvent& b) {
    return a.time == b.time && a.action == b.action && a.point == b.point && a.key == b.key;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const auto parsed = services::parseInputScript(text);
    if (const auto* error = std::get_if<std::string>(&parsed)) {
        // "line N: " and a few quoted words of at most 80 characters, each escaped.
        if (error->find('\n') != std::string::npos || error->size() > 1200)
            __builtin_trap();
        return 0;
    }
    const auto& events = std::get<services::InputScript>(parsed).events;
    std::string written;
    double last = 0.0;
    for (const auto& event : events) {
        if (event.time < last || event.time > services::kMaxSeconds)
            __builtin_trap();
        last = event.time;
        written += services::scriptLine(event) + "\n";
    }
    const auto reread = services::parseInputScript(written);
    const auto* again = std::get_if<services::InputScript>(&reread);
    if (again == nullptr || again->events.size() != events.size())
        __builtin_trap();
    for (size_t i = 0; i < events.size(); ++i) {
        if (!sameEvent(events[i], again->events[i]))
            __builtin_trap();
    }
    return 0;
}
