/*
 * Runs a wiring puzzle on a layer that starts at scale 0. Opening scales the layer up and then
 * sets isCircuitActive, which gates the touch handlers and the hints. Wires are joined in the
 * order of wireIndex: touching the current start terminal begins a drag, and reaching its end
 * terminal shows the wire and advances the index. The switch tap runs switchEffect, shrinks the
 * board and then calls closed. The opacity of the switch records whether it has been tapped.
 */
#include "levels/pieces/CircuitPanel.h"

#include <cstdio>

#include "app/GameState.h"
#include "app/ScreenLayer.h"
#include "app/SoundSwitch.h"
#include "levels/Hand_Indication.h"
#include "levels/LevelRunner.h"

namespace {

// Places in design coordinates, which build passes through designPoint, and the rotation given to
// the hint hand.
struct WireLayout {
    engine::Vec2 wire;
    engine::Vec2 start;
    engine::Vec2 end;
    int hintRotation;
};

// The order here is the order of play and also picks the picture: entry 0 is joined first and uses
// CL_wire_1.png.
constexpr std::array<WireLayout, CircuitPanel::kWireCount> kWireLayout{{
    {{303, 572}, {199, 600}, {412, 606}, 0},
    {{541, 561}, {610, 605}, {476, 509}, -25},
    {{613, 468}, {534, 509}, {687, 437}, 25},
    {{562, 390}, {708, 438}, {476, 343}, -25},
    {{584, 315}, {535, 342}, {633, 283}, 25},
    {{585, 234}, {634, 236}, {535, 179}, -20},
    {{411, 223}, {475, 179}, {349, 150}, -15},
}};

// Seconds for which the cable sound stays locked after it plays during a drag.
constexpr double kCableSoundGap = 0.55;
// From the hit on the tray's last tool to the board starting to open.
constexpr double kOpensAfterTheTray = 1.5;
// Named so that closeCircuit can cancel a hint that is still pending.
constexpr const char* kHintKey = "handIndication";

}  // namespace

engine::Sprite* CircuitPanel::addToBoard(const char* picture, engine::Vec2 at, float scaleX,
                                         float scaleY, int zOrder) {
    return addSprite(*circuitLayer, picture, at, scaleX, scaleY, zOrder);
}

void CircuitPanel::build() {
    auto layer = engine::Layer::createLayer();
    layer->setScale(0.0f);
    circuitLayer = level.addChild(std::move(layer), variant_.layerZ);

    const float wr = widthRatio();
    const float hr = heightRatio();
    const float terminalScale = averageRatio() * 0.7f;
    circuitBoard = addToBoard("CL_Panel.png", designPoint(512, 384), wr, hr);
    boardSwitch = addToBoard("CL_Switch_off.png", designPoint(290, 110), wr, hr);
    for (int k = 0; k < kWireCount; ++k) {
        const auto& layout = kWireLayout[static_cast<size_t>(k)];
        char picture[32];
        std::snprintf(picture, sizeof picture, "CL_wire_%d.png", k + 1);
        const auto i = static_cast<size_t>(k);
        // Scale 0 hides the wire until connectCurrentWire shows it.
        wires[i] = addToBoard(picture, designPoint(layout.wire), 0.0f, 0.0f);
        // Terminals are hit boxes only.
        wireStarts[i] = addToBoard("CL_Switch_off.png", designPoint(layout.start), terminalScale,
                                   terminalScale);
        wireStarts[i]->setVisible(false);
        wireEnds[i] =
            addToBoard("CL_Switch_off.png", designPoint(layout.end), terminalScale, terminalScale);
        wireEnds[i]->setVisible(false);
    }
    greenWire = addToBoard("CL_green_wire.png", designPoint(225, 374), wr, hr);
    if (variant_.hasLamp)
        boardLamp = addToBoard("CL_lamp_off.png", designPoint(232, 651), wr, hr);
    // The finger's hit box, the size of a terminal.
    plug = addToBoard("CL_Switch_off.png", designPoint(225, 374), wr * 0.7f, hr * 0.7f,
                      variant_.plugZ);
    plug->setVisible(variant_.plugVisible);

    auto trail = engine::ParticleSystem::create("Blue_Wire.plist");
    // An effect without the file's settings stands in if loading fails, because the drag code
    // moves wireTrail without a null check.
    if (trail == nullptr)
        trail = engine::create<engine::ParticleSystem>();
    trail->setScale(averageRatio() * 0.7f);
    trail->setPosition(kParkedPosition);
    wireTrail = circuitLayer->addChild(std::move(trail), 10);
}

// The flag is set only after the scaling ends, so the board takes no touches while it grows. The
// first hint comes next, and alsoWhenOpen runs last.
void CircuitPanel::openCircuitBoard(double delay, std::function<void()> alsoWhenOpen) {
    circuitLayer->runAction(engine::sequence(
        engine::delayTime(delay),
        engine::easeBackOut(engine::scaleTo(variant_.openDuration, averageRatio())),
        engine::callFunc([this, then = std::move(alsoWhenOpen)] {
            isCircuitActive = true;
            handIndication();
            if (then)
                then();
        })));
}

void CircuitPanel::handIndication() {
    if (!isCircuitActive)
        return;
    // With all seven wires in, wireIndex is 7 and the hint goes to the switch instead.
    if (wireIndex >= 0 && wireIndex < kWireCount) {
        const auto i = static_cast<size_t>(wireIndex);
        level.hand()->OneWayMove(wireStarts[i]->getPosition(), wireEnds[i]->getPosition(),
                                 kWireLayout[i].hintRotation, 1.0f, 0.65f, -1);
    } else {
        level.hand()->Blink(boardSwitch->getPosition(), 0, 1.0f, 0.55f, -1);
    }
}

bool CircuitPanel::touchBegan(const engine::Touch&) {
    if (!isCircuitActive)
        return false;
    circuitTouchBegan();
    return true;
}

bool CircuitPanel::touchMoved(const engine::Touch&) {
    if (!isCircuitActive)
        return false;
    circuitTouchMoved();
    return true;
}

bool CircuitPanel::touchEnded(const engine::Touch&) {
    if (!isCircuitActive)
        return false;
    circuitTouchEnded();
    return true;
}

bool CircuitPanel::touchCancelled() {
    if (!isCircuitActive)
        return false;
    // When the variant does not let go, isDragging and the trail stay as they were; the cancel
    // counts as handled either way.
    if (variant_.letsGoOnCancel)
        circuitTouchEnded();
    return true;
}

void CircuitPanel::allToolsPlaced() {
    openCircuitBoard(kOpensAfterTheTray);
}

engine::Vec2 CircuitPanel::touchInCircuit() const {
    // The touch point is in the level's space, while the sprites' boxes are in the scaled layer's,
    // so it goes through world space to be comparable.
    return circuitLayer->convertToNodeSpace(level.convertToWorldSpace(level.touchPoint));
}

void CircuitPanel::circuitTouchBegan() {
    const auto at = touchInCircuit();
    // The plug must be moved first, since its box is the finger's hit area: it needs only to
    // overlap the terminal. The index test must come before the array access, as wireIndex ends at
    // 7.
    plug->setPosition(at);
    if (wireIndex < kWireCount &&
        plug->getBoundingBox().intersectsRect(
            wireStarts[static_cast<size_t>(wireIndex)]->getBoundingBox())) {
        level.isDragging = true;
        playEffect("cable joint.mp3");
        level.hand()->HideHand();
        return;
    }
    // closeCircuit changes this opacity, so a second tap can't close the circuit again.
    if (boardSwitch->getOpacity() == LevelRunner::kIdle &&
        boardSwitch->getBoundingBox().containsPoint(at)) {
        closeCircuit();
    }
}

void CircuitPanel::closeCircuit() {
    level.hand()->HideHand();
    // A hint still due from the last wire would otherwise blink over the closing board.
    level.unschedule(kHintKey);
    playEffect("tap_item.mp3");
    boardSwitch->setOpacity(LevelRunner::kArmed);
    boardSwitch->setTexture("CL_Switch_on.png");
    if (boardLamp != nullptr)
        boardLamp->setTexture("CL_lamp_on.png");
    if (switchEffect)
        switchEffect();
    level.appriciation();
    // The board stays for 1.5 seconds and shrinks for 0.4. isCircuitActive remains true for those
    // 1.9 seconds, so touches still go to the board and not to what lies behind it.
    circuitLayer->runAction(engine::sequence(engine::delayTime(1.5),
                                             engine::easeBackIn(engine::scaleTo(0.4, 0.0f)),
                                             engine::callFunc([this] {
                                                 isCircuitActive = false;
                                                 if (closed)
                                                     closed();
                                             })));
}

void CircuitPanel::circuitTouchMoved() {
    if (!level.isDragging || !isCircuitActive)
        return;
    const auto at = touchInCircuit();
    wireTrail->setPosition(at);
    plug->setPosition(at);
    // Move events come in quick succession; the lock spaces the sound out instead of playing it on
    // each one.
    if (!isCableSoundLocked) {
        isCableSoundLocked = true;
        playEffect("cable joint.mp3");
        plug->runAction(engine::sequence(engine::delayTime(kCableSoundGap),
                                         engine::callFunc([this] { isCableSoundLocked = false; })));
    }
    // The wire connects as soon as the boxes overlap, without the finger lifting. wireIndex is in
    // range here, because a drag starts only below 7 and connecting ends it before the index
    // advances.
    if (plug->getBoundingBox().intersectsRect(
            wireEnds[static_cast<size_t>(wireIndex)]->getBoundingBox())) {
        connectCurrentWire();
    }
}

void CircuitPanel::connectCurrentWire() {
    // Ending the drag here makes further moves of the same finger do nothing, so the next wire
    // needs a new touch.
    level.isDragging = false;
    wireTrail->setPosition(kParkedPosition);
    auto* wire = wires[static_cast<size_t>(wireIndex)];
    wire->setScale(averageRatio());
    level.hand()->Particle(wire->getPosition(), 0.0f, false);
    ++wireIndex;
    level.appriciation();
    // The index has already advanced, so the hint shows the next wire; after the seventh it blinks
    // at the switch.
    level.scheduleOnce([this](float) { handIndication(); }, 0.5, kHintKey);
}

void CircuitPanel::circuitTouchEnded() {
    if (!level.isDragging || !isCircuitActive)
        return;
    // Unlocked so that the next drag can sound at once.
    isCableSoundLocked = false;
    level.isDragging = false;
    wireTrail->setPosition(kParkedPosition);
}
