/*
 * Parses arbitrary bytes as a particle plist and, when that succeeds, decodes the image data
 * embedded in it.
 */
#include <cstddef>
#include <cstdint>

#include "engine/particles.h"
#include "fx_decode.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const auto config = engine::parseParticlePlist({data, size});
    if (config)
        engine::fx::decodeEmbeddedImage(config->textureImageData);
    return 0;
}
