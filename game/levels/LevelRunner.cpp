/*
 * Turns a level's value into a running level. The constructor makes the pieces, init builds the
 * overlays and then walks the value's set-up steps, and after that touches and tool requests go
 * round the pieces in list order. The first piece that returns true ends the walk, so the tray
 * gets just what the pieces leave.
 */
#include "levels/LevelRunner.h"

// The value is kept by reference and must outlive the level. The makers run while the level is
// still being constructed, before its overlays and sprites exist, so a piece may keep its
// reference here but has to leave sprites to build().
LevelRunner::LevelRunner(const LevelValue& value)
    : LevelScaffold(value.wiring, value.tray), value_(value) {
    for (const PieceMaker make : value.pieces)
        pieces_.push_back(make(*this));
}

bool LevelRunner::init() {
    if (!setUpOverlays())
        return false;
    for (const SetUpStep& step : value_.setUp)
        runStep(step);
    return true;
}

void LevelRunner::runStep(const SetUpStep& step) {
    switch (step.kind) {
        case SetUpStep::Kind::Room:
            addRoomAndCharacter();
            break;
        case SetUpStep::Kind::TrayPopups:
            tray->addTrayPopups();
            break;
        case SetUpStep::Kind::OutlinesAndPieces:
            tray->addOutlinesAndPieces();
            break;
        case SetUpStep::Kind::Outlines:
            tray->addOutlines();
            break;
        case SetUpStep::Kind::ExtraPieces:
            tray->addExtraPieces();
            break;
        case SetUpStep::Kind::TrayTools:
            tray->addTrayTools();
            break;
        case SetUpStep::Kind::Piece:
            // Piece numbers count from 1, so step.piece 2 builds pieces_[1]. A 0 turns into a huge
            // index when cast, and at() throws for it just as for a number past the end.
            pieces_.at(static_cast<size_t>(step.piece - 1))->build();
            break;
        case SetUpStep::Kind::Input:
            openInputLater();
            break;
        case SetUpStep::Kind::Squeeze:
            squeezeForBanner();
            break;
    }
}

bool LevelRunner::onTouchesBegan(engine::Touch* touch, engine::Event*) {
    updateTouchPoint(touch);
    if (tray && tray->tapItemPopup())
        return true;
    for (const auto& piece : pieces_) {
        if (piece->touchBegan(*touch))
            return true;
    }
    if (tray)
        tray->pickUpTrayTool();
    return true;
}

void LevelRunner::onTouchesMoved(engine::Touch* touch, engine::Event*) {
    updateTouchPoint(touch);
    for (const auto& piece : pieces_) {
        if (piece->touchMoved(*touch))
            return;
    }
    if (tray)
        tray->dragTrayTool();
}

void LevelRunner::onTouchesEnded(engine::Touch* touch, engine::Event*) {
    updateTouchPoint(touch);
    for (const auto& piece : pieces_) {
        if (piece->touchEnded(*touch))
            return;
    }
    if (tray)
        tray->dropTrayTool();
}

void LevelRunner::onTouchesCancelled(engine::Touch*, engine::Event*) {
    for (const auto& piece : pieces_) {
        if (piece->touchCancelled())
            return;
    }
    if (tray)
        tray->cancelTrayDrag();
}

void LevelRunner::levelComplate() {
    showLevelCompletePopup();
}

void LevelRunner::playFinale() {
    // The call is virtual, so a level that overrides levelComplate ends its own way after the same
    // stars.
    starsThenComplete(value_.finale, [this] { levelComplate(); });
}

void LevelRunner::trayToolAction(int k) {
    for (const auto& piece : pieces_) {
        if (piece->bringTool(k))
            return;
    }
    tray->bringToolOnTray(k);
}

void LevelRunner::allToolsPlaced() {
    // Unlike the touch walks this one has no early stop: each piece hears of the last hit.
    for (const auto& piece : pieces_)
        piece->allToolsPlaced();
}
