#pragma once

namespace sdl {

// In sanitizer builds: keeps the GL driver libraries loaded now (Mesa's *_dri.so) mapped until
// the process ends. Elsewhere it does nothing.
void keepGraphicsDriversMapped();

}  // namespace sdl
