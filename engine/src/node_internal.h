#pragma once
// Engine-side state of a node and the tree walks the engine does on it.

#include <vector>

#include "engine/node.h"

namespace engine {

class Director;

struct Node::Internal {
    // In the running scene (its actions and timers may advance).
    bool running = false;
    // Ever been active: timers and actions not yet started wait for this.
    bool started = false;
    // Scheduler time when the node last stopped advancing (paused or left the stage).
    double inactiveSince = 0.0;
    // Has touch listeners registered (saves a lookup for most nodes).
    bool hasListeners = false;

    // Marks the subtree running and calls onEnter on each node, parents' flags first.
    static void enterTree(Node& node);
    static void exitTree(Node& node);
    // Stops everything the subtree has running: actions (with their stop hooks), timers and
    // touch listeners.
    static void cleanupTree(Node& node);
    static void sortChildren(Node& node) { node.sortChildrenIfNeeded(); }
    // Children in draw order are children_ after sorting; negative ones come first.
    static const std::vector<std::unique_ptr<Node>>& sortedChildren(Node& node) {
        node.sortChildrenIfNeeded();
        return node.children_;
    }
    static bool isActive(const Node& node) { return node.internal_->running && !node.paused_; }
    // Calls fn(node) for the subtree in reverse draw order (topmost first).
    template <class Fn>
    static void forEachTopmostFirst(Node& node, Fn&& fn);
};

template <class Fn>
void Node::Internal::forEachTopmostFirst(Node& node, Fn&& fn) {
    node.sortChildrenIfNeeded();
    auto& kids = node.children_;
    size_t i = kids.size();
    while (i > 0 && kids[i - 1]->getLocalZOrder() >= 0) {
        --i;
        forEachTopmostFirst(*kids[i], fn);
    }
    fn(node);
    while (i > 0) {
        --i;
        forEachTopmostFirst(*kids[i], fn);
    }
}

// Whether the node and all its ancestors are visible.
bool isVisibleChain(const Node& node);

}  // namespace engine
