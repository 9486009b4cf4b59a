#pragma once
// The wiring puzzle that levels 1 and 2 end with: a board pops up, seven wires are dragged from
// terminal to terminal, and the board's switch closes the circuit. Each of the two levels has
// its own board on its own layer, a piece of its value; what comes before and after belongs to
// the level's other pieces, through `switchEffect` and `closed`. The level keeps the touch point
// and the drag flag; the board reads and sets them there, and plays its hints and voices through
// the level.

#include <array>
#include <functional>
#include <memory>

#include "engine/engine.h"
#include "levels/LevelPiece.h"

class CircuitPanel : public LevelPiece {
  public:
    static constexpr int kWireCount = 7;

    // How the two copies of the board differ.
    struct Variant {
        int layerZ;
        bool hasLamp;  // lit by the board's switch
        bool plugVisible;
        int plugZ;
        double openDuration;
        // Level 1 has always ignored a finger the system takes away mid-wire.
        bool letsGoOnCancel;
    };

    CircuitPanel(LevelRunner& level, const Variant& variant)
        : LevelPiece(level), variant_(variant) {}

    // The level's part of closing the circuit, right at the switch tap.
    std::function<void()> switchEffect;
    // The level goes on once the board has shrunk away.
    std::function<void()> closed;

    // The hidden board, as the level's last own object.
    void build() override;
    // The board pops up after `delay`; once up it takes the touches and shows the first hint.
    void openCircuitBoard(double delay, std::function<void()> alsoWhenOpen = {});
    // The hint for the next wire, or for the switch once all wires are in.
    void handIndication();

    // While the board is up, every touch is the board's.
    bool touchBegan(const engine::Touch& touch) override;
    bool touchMoved(const engine::Touch& touch) override;
    bool touchEnded(const engine::Touch& touch) override;
    bool touchCancelled() override;
    // On a tray level the board comes once the tray is done.
    void allToolsPlaced() override;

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
    void circuitTouchBegan();
    void circuitTouchMoved();
    void circuitTouchEnded();
    void closeCircuit();
    void connectCurrentWire();

    Variant variant_;
};

// A level's board of one variant, as its value lists its pieces.
template <const CircuitPanel::Variant& V>
std::unique_ptr<LevelPiece> makeCircuitPanel(LevelRunner& level) {
    return std::make_unique<CircuitPanel>(level, V);
}
