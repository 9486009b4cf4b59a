/*
 * Bridges C++ calls to functions on the page's Module object and the browser's console; strings
 * cross as UTF-8 pointers that the script side decodes during the call.
 */
#include "page.h"

#include <emscripten.h>

#include <cstdlib>

// clang-format off
EM_JS(char*, qb_page_option, (const char* name), {
    var value = Module.qbParam(UTF8ToString(name));
    if (value === null) return 0;
    var size = lengthBytesUTF8(value) + 1;
    var out = _malloc(size);
    stringToUTF8(value, out, size);
    return out;
});
EM_JS(int, qb_has_gestured, (), { return Module.qbGestured ? 1 : 0; });
EM_JS(void, qb_first_frame, (), { Module.qbFirstFrame(); });
EM_JS(void, qb_persist, (), { Module.qbPersist(); });
EM_JS(void, qb_open_link, (const char* which), { Module.qbOpenLink(UTF8ToString(which)); });
EM_JS(void, qb_share, (const char* path), { Module.qbShare(UTF8ToString(path)); });
EM_JS(void, qb_console_info, (const char* line), { console.info(UTF8ToString(line)); });
// clang-format on

extern "C" void qb_keep_audio_shims();

namespace web {

// The script allocates the value with malloc, sized in UTF-8 bytes plus the closing zero, and this
// side owns it: it is copied, then freed. Only an absent option comes back as a null pointer; an
// empty value is a one-byte string, so a bare option still counts as present.
std::optional<std::string> pageOption(const char* name) {
    char* value = qb_page_option(name);
    if (value == nullptr)
        return std::nullopt;
    std::string out(value);
    std::free(value);
    return out;
}

void keepAudioShims() {
    qb_keep_audio_shims();
}

bool hasGestured() {
    return qb_has_gestured() != 0;
}

void firstFrameShown() {
    qb_first_frame();
}

void persistData() {
    qb_persist();
}

void openLink(const char* which) {
    qb_open_link(which);
}

void sharePicture(const std::string& path) {
    qb_share(path.c_str());
}

void consoleInfo(const std::string& line) {
    qb_console_info(line.c_str());
}

}  // namespace web
