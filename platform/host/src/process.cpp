#include "host/process.h"

#include <spawn.h>
#include <sys/wait.h>

#include <csignal>
#include <thread>

extern char** environ;

namespace host {

namespace {

// Undoes what this process set up for itself (blocked or ignored signals) in the child.
struct SpawnAttributes {
    SpawnAttributes() {
        posix_spawnattr_init(&attr);
        sigset_t none;
        sigemptyset(&none);
        sigset_t all;
        sigfillset(&all);
        posix_spawnattr_setsigmask(&attr, &none);
        posix_spawnattr_setsigdefault(&attr, &all);
        posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);
    }
    ~SpawnAttributes() { posix_spawnattr_destroy(&attr); }
    SpawnAttributes(const SpawnAttributes&) = delete;
    SpawnAttributes& operator=(const SpawnAttributes&) = delete;
    posix_spawnattr_t attr;
};

}  // namespace

pid_t spawnProgram(const std::vector<std::string>& argv) {
#if defined(__EMSCRIPTEN__)
    // A page starts no programs: it opens its links itself.
    (void)argv;
    return -1;
#else
    if (argv.empty() || argv.front().empty())
        return -1;
    std::vector<std::string> copies = argv;
    std::vector<char*> pointers;
    pointers.reserve(copies.size() + 1);
    for (auto& argument : copies)
        pointers.push_back(argument.data());
    pointers.push_back(nullptr);
    const SpawnAttributes attributes;
    pid_t child = -1;
    const int failed =
        posix_spawnp(&child, pointers.front(), nullptr, &attributes.attr, pointers.data(), environ);
    return failed == 0 ? child : -1;
#endif
}

bool isWebLink(const std::string& url) {
    const bool webScheme = url.starts_with("https://") || url.starts_with("http://");
    if (!webScheme)
        return false;
    for (const char c : url) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte <= 0x20 || byte == 0x7f)
            return false;
    }
    return true;
}

bool openInBrowser(const std::string& url) {
    if (!isWebLink(url))
        return false;
    const pid_t child = spawnProgram({"xdg-open", url});
    if (child < 0)
        return false;
    // xdg-open returns soon; waiting off the main thread keeps the frame loop going and
    // leaves no zombie behind.
    std::thread([child] { waitpid(child, nullptr, 0); }).detach();
    return true;
}

}  // namespace host
