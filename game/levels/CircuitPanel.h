#pragma once
// The wiring puzzle that levels 1 and 2 end with: a board pops up, seven wires are dragged from
// terminal to terminal, and the board's switch closes the circuit. Each of the two levels owns
// its own board on its own layer; what comes before and after belongs to the level. The level
// keeps the touch point and the drag flag; the board reads and sets them there, and plays its
// hints and voices through the level.

#include <array>
#include <functional>

#include "engine/engine.h"

class LevelScaffold;

class CircuitPanel {
  public:
    static constexpr int kWireCount = 7;

    // How the two copies of the board differ.
    struct Variant {
        int layerZ;
        bool hasLamp;
        bool plugVisible;
        int plugZ;
        double openDuration;
    };
    static constexpr Variant kLevel1Board{0, true, true, -10, 0.6};
    static constexpr Variant kLevel2Board{20, false, false, -1, 0.4};

    CircuitPanel(LevelScaffold& level, const Variant& variant) : level_(level), variant_(variant) {}
    CircuitPanel(const CircuitPanel&) = delete;
    CircuitPanel& operator=(const CircuitPanel&) = delete;

    // The level's part of closing the circuit, right at the switch tap.
    std::function<void()> switchEffect;
    // The level goes on once the board has shrunk away.
    std::function<void()> closed;

    // Builds the hidden board as the level's last own object.
    void buildCircuitPanel();
    // The board pops up after `delay`; once up it takes the touches and shows the first hint.
    void openCircuitBoard(double delay, std::function<void()> alsoWhenOpen = {});
    // The hint for the next wire, or for the switch once all wires are in.
    void handIndication();

    void circuitTouchBegan();
    void circuitTouchMoved();
    void circuitTouchEnded();

    int wireIndex = 0;
    bool isCircuitActive = false;
    bool isCableSoundLocked = false;

    engine::Layer* circuitLayer = nullptr;
    engine::Sprite* circuitBoard = nullptr;
    engine::Sprite* boardSwitch = nullptr;
    std::array<engine::Sprite*, kWireCount> wires{};
    std::array<engine::Sprite*, kWireCount> wireStarts{};
    std::array<engine::Sprite*, kWireCount> wireEnds{};
    engine::Sprite* greenWire = nullptr;
    engine::Sprite* boardLamp = nullptr;
    engine::Sprite* plug = nullptr;
    engine::ParticleSystem* wireTrail = nullptr;

  private:
    engine::Vec2 touchInCircuit() const;
    engine::Sprite* addToBoard(const char* picture, engine::Vec2 at, float scaleX, float scaleY,
                               int zOrder = 0);
    void closeCircuit();
    void connectCurrentWire();

    LevelScaffold& level_;
    Variant variant_;
};
