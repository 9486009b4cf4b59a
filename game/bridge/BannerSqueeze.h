#pragma once
// The squeeze that keeps the bottom banner's strip free.

#include "engine/engine.h"

// Squeezes `layer` towards its top edge by the host's banner factor.
void squeezeAboveBanner(engine::Node& layer);
