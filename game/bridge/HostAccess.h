#pragma once
// The engine's host helper, or null when no director runs (the bridges then do nothing).

#include "engine/director.h"
#include "engine/host.h"

inline engine::HostBridge* hostBridge() {
    auto* director = engine::Director::getInstance();
    return director != nullptr ? &director->getHost() : nullptr;
}
