// Apart from the calls into the host, so the fuzzer links it alone.
#include <locale>
#include <sstream>

#include "bridge/AdSdkBridge.h"

int AdSdkBridge::parseBannerHeight(const std::string& text) {
    std::istringstream in(text);
    in.imbue(std::locale::classic());
    int height = 0;
    // A failed read (no number, or one too large for an int) counts as no banner.
    if (!(in >> height))
        return 0;
    return height;
}
