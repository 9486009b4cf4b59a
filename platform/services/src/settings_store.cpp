/*
 * Keeps settings as a map of strings in memory and stores them as a text file: a header line, then
 * one escaped key=value line per entry. The constructor loads the file through size and format
 * checks, and set changes only the map until flush writes all of it. An empty path turns the file
 * off, leaving a store that lives in memory. Reading is all or nothing: one malformed line rejects
 * the whole file.
 */
#include "services/settings_store.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <sstream>

#include "engine/log.h"
#include "services/file_system.h"
#include "services/quoted.h"

namespace services {
namespace {

constexpr const char* kHeader = "# quenbrook settings 1";

// Keeps an entry on one line and its separator findable: a raw newline would end the line early,
// and a raw '=' in a key would split it too soon. The key a=b is written as a\=b. Each case here
// needs its counterpart in unescape, or stored values won't read back.
std::string escape(const std::string& text) {
    std::string out;
    for (const char c : text) {
        switch (c) {
            case '\\':
                out += "\\\\";
                break;
            case '\n':
                out += "\\n";
                break;
            case '\r':
                out += "\\r";
                break;
            case '=':
                out += "\\=";
                break;
            default:
                out += c;
        }
    }
    return out;
}

std::optional<std::string> unescape(std::string_view text) {
    std::string out;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '\\') {
            out += text[i];
            continue;
        }
        // A backslash with nothing after it is malformed, and so is an unknown escape below. Both
        // fail rather than guess, which makes deserialize reject the file.
        if (++i == text.size())
            return {};
        switch (text[i]) {
            case '\\':
                out += '\\';
                break;
            case 'n':
                out += '\n';
                break;
            case 'r':
                out += '\r';
                break;
            case '=':
                out += '=';
                break;
            default:
                return {};
        }
    }
    return out;
}

std::optional<std::string> readAtMost(int fd, size_t limit) {
    std::string text;
    char buffer[8192];
    while (text.size() < limit) {
        // Asks for no more than is left, so the result never exceeds the limit: with a limit of
        // 10000, full reads take 8192 bytes and then 1808. Short reads just go round again.
        const ssize_t n = ::read(fd, buffer, std::min(sizeof buffer, limit - text.size()));
        if (n == 0)
            return text;
        if (n < 0) {
            // A signal interrupted the read before any data came, so it is tried again. Other
            // errors drop what was read so far.
            if (errno == EINTR)
                continue;
            return std::nullopt;
        }
        text.append(buffer, static_cast<size_t>(n));
    }
    return text;
}

// The first '=' that is not escaped.
size_t findSeparator(std::string_view line) {
    // A backslash skips the character after it, so in a\=b=c the result is 4, not 2. An escaped
    // backslash is skipped as a pair and can't hide a real separator after it.
    for (size_t i = 0; i < line.size(); ++i) {
        if (line[i] == '\\') {
            ++i;
        } else if (line[i] == '=') {
            return i;
        }
    }
    return std::string_view::npos;
}

// The file's text; nothing when it is missing, not a regular file or too large (one log line
// for the last two). Opened without blocking, so a pipe in its place can't stall the start.
std::optional<std::string> readSettingsText(const std::string& path) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0)
        return std::nullopt;
    struct stat info {};
    std::optional<std::string> text;
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        engine::log("settings", "%s is not a regular file; using the defaults",
                    printable(path).c_str());
    } else if (info.st_size > static_cast<off_t>(FileSettingsStore::kMaxBytes)) {
        engine::log("settings", "%s is larger than 64 KiB; using the defaults",
                    printable(path).c_str());
    } else {
        // The file may grow after fstat, so the size is checked again on what was read. The one
        // extra byte tells a file of exactly kMaxBytes, which is accepted, from a longer one.
        text = readAtMost(fd, FileSettingsStore::kMaxBytes + 1);
        if (text && text->size() > FileSettingsStore::kMaxBytes) {
            engine::log("settings", "%s is larger than 64 KiB; using the defaults",
                        printable(path).c_str());
            text.reset();
        }
    }
    ::close(fd);
    return text;
}

}  // namespace

// An empty folder gives an empty path, not "/settings.txt" at the root; the store takes that as
// having no file.
std::string settingsFileIn(const std::string& folder) {
    return folder.empty() ? std::string() : folder + "/settings.txt";
}

FileSettingsStore::FileSettingsStore(std::string path) : path_(std::move(path)) {
    if (path_.empty())
        return;
    const auto text = readSettingsText(path_);
    // A missing, unreadable or empty file leaves the map empty without counting as damaged.
    if (!text || text->empty())
        return;
    if (auto entries = deserialize(*text)) {
        entries_ = std::move(*entries);
    } else {
        damaged_ = true;
    }
}

FileSettingsStore::~FileSettingsStore() {
    if (dirty_)
        flush();
}

std::optional<std::string> FileSettingsStore::get(const std::string& key) const {
    const auto it = entries_.find(key);
    if (it == entries_.end())
        return {};
    return it->second;
}

void FileSettingsStore::set(const std::string& key, const std::string& value) {
    entries_[key] = value;
    dirty_ = true;
}

// Writes the whole map even when nothing changed. After a failed write dirty_ stays set, so a
// later call or the destructor tries again, but the failure is logged once per store.
bool FileSettingsStore::flush() {
    if (path_.empty())
        return false;  // no data folder: said once at the start
    const std::string text = serialize(entries_);
    if (!writeFileAtomically(path_, std::vector<uint8_t>(text.begin(), text.end()))) {
        if (!writeFailureLogged_) {
            engine::log("settings", "cannot write %s; this run's settings are not kept",
                        printable(path_).c_str());
            writeFailureLogged_ = true;
        }
        return false;
    }
    dirty_ = false;
    return true;
}

std::string FileSettingsStore::serialize(const std::map<std::string, std::string>& entries) {
    std::string text = std::string(kHeader) + "\n";
    // The map is ordered by key, so equal settings give the same text.
    for (const auto& [key, value] : entries)
        text += escape(key) + "=" + escape(value) + "\n";
    return text;
}

std::optional<std::map<std::string, std::string>> FileSettingsStore::deserialize(
    const std::string& text) {
    std::istringstream lines(text);
    std::string line;
    // The header must match exactly, so another format or version is refused. Empty text fails
    // here too, which keeps text.back() below valid.
    if (!std::getline(lines, line) || line != kHeader)
        return {};
    std::map<std::string, std::string> entries;
    while (std::getline(lines, line)) {
        if (line.empty())
            continue;
        const size_t separator = findSeparator(line);
        if (separator == std::string::npos)
            return {};
        // Split first, unescape after: the other way round, an escaped '=' in a key would look
        // like the separator. An empty key or value is allowed.
        auto key = unescape(std::string_view(line).substr(0, separator));
        auto value = unescape(std::string_view(line).substr(separator + 1));
        if (!key || !value)
            return {};
        // When a key is repeated, the last line wins.
        entries[*key] = *value;
    }
    // A file cut short (no final newline) was not written by us.
    if (text.back() != '\n')
        return {};
    return entries;
}

}  // namespace services
