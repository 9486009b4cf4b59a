// The settings file: whatever it holds reads as settings or as damage, and what is read is
// written back so that it reads the same.
#include <cstddef>
#include <cstdint>
#include <string>

#include "services/settings_store.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using services::FileSettingsStore;
    const std::string text(reinterpret_cast<const char*>(data), size);
    const auto entries = FileSettingsStore::deserialize(text);
    if (!entries)
        return 0;
    const auto again = FileSettingsStore::deserialize(FileSettingsStore::serialize(*entries));
    if (!again || *again != *entries)
        __builtin_trap();
    return 0;
}
