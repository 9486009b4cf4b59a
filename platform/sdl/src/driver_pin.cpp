#include "driver_pin.h"

#include <dlfcn.h>
#include <link.h>

#include <string_view>

#if defined(__SANITIZE_ADDRESS__)
#define QB_LEAK_CHECKED 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define QB_LEAK_CHECKED 1
#endif
#endif

namespace sdl {

// The leak checker runs after the GL driver has been unloaded with its context. What the driver
// still pointed to from its own globals then looks leaked, and with the library gone its frames
// can't be named, so no suppression could single them out. Mapped to the end, they are named
// (the suppression in main.cpp then applies to the driver alone).
void keepGraphicsDriversMapped() {
#if defined(QB_LEAK_CHECKED)
    dl_iterate_phdr(
        [](dl_phdr_info* info, size_t, void*) {
            const std::string_view name = info->dlpi_name != nullptr ? info->dlpi_name : "";
            if (name.ends_with("_dri.so"))
                ::dlopen(info->dlpi_name, RTLD_NOW | RTLD_NOLOAD | RTLD_NODELETE);
            return 0;
        },
        nullptr);
#endif
}

}  // namespace sdl
