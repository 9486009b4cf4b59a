#pragma once
// A missing asset must leave an empty node on screen, never a null member.

#include <memory>

#include "engine/node.h"

// The node an engine factory made, or a blank one of the same class when the factory gave up.
template <class T>
std::unique_ptr<T> orEmpty(std::unique_ptr<T> node) {
    if (node != nullptr)
        return node;
    return engine::create<T>();
}
