#pragma once
// One of a level's own mechanics (a switch, a crank, bubbles...): the part of a level that its
// tray and room do not already say. The runner makes each piece its value lists, lets it build
// its sprites at its step of the set-up, and asks it about every touch before the tray.

#include <memory>

#include "engine/engine.h"

class LevelRunner;

class LevelPiece {
  public:
    explicit LevelPiece(LevelRunner& level) : level(level) {}
    LevelPiece(const LevelPiece&) = delete;
    LevelPiece& operator=(const LevelPiece&) = delete;
    virtual ~LevelPiece() = default;

    // Its sprites, at its place in the level's set-up.
    virtual void build() {}

    // Each touch goes to the pieces in the value's order until one takes it (returns true);
    // then to the tray. The level's touchPoint is already up to date.
    virtual bool touchBegan(const engine::Touch& /*touch*/) { return false; }
    virtual bool touchMoved(const engine::Touch& /*touch*/) { return false; }
    virtual bool touchEnded(const engine::Touch& /*touch*/) { return false; }
    // The system took the finger away.
    virtual bool touchCancelled() { return false; }

    // The tray asks for tool k; true: this piece brings that tool its own way.
    virtual bool bringTool(int /*k*/) { return false; }
    // Right at the hit on the last tool.
    virtual void allToolsPlaced() {}

  protected:
    LevelRunner& level;
};

using PieceMaker = std::unique_ptr<LevelPiece> (*)(LevelRunner&);

template <class P>
std::unique_ptr<LevelPiece> makePiece(LevelRunner& level) {
    return std::make_unique<P>(level);
}
