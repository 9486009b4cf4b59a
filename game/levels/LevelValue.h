#pragma once
// A level as one value: what its layer is called, its page on the level list, its wiring (the
// overlay globals, the room, the step counter), for a tray level its tool tray with the
// outlines, pieces and extra pieces it shows, its own mechanics (LevelPiece) and the order in
// which its set-up makes all of that. Each level's value has a table file of its own
// (levels/tables/); kLevels (levels/Levels.h) lists them; LevelRunner plays any of them.

#include <array>
#include <cstdint>
#include <span>
#include <string_view>

#include "engine/engine.h"
#include "levels/LevelPiece.h"
#include "levels/LevelWiring.h"
#include "levels/ToolTray.h"

// One step of a level's set-up after its overlays (which always come first). Equal z-orders
// draw in the order of creation, so the order of the steps is part of the level's look.
struct SetUpStep {
    enum class Kind : uint8_t {
        Room,               // background, character and its idle cycle, table
        TrayPopups,         // intro popup, item popup, the tray off-screen
        OutlinesAndPieces,  // the tray table's outline and piece rows, then its tweaks
        Outlines,           // the tray table's outlines made one by one
        ExtraPieces,        // the tray table's extra pieces, then its extra outlines
        TrayTools,          // every tool, waiting under the tray
        Piece,              // one of the level's own pieces builds its sprites
        Input,              // touches and keys after a second
        Squeeze,            // kept above the banner
    };
    Kind kind = Kind::Room;
    int piece = 0;  // Piece: which of the value's pieces, counted from 1
};

namespace setup {
inline constexpr SetUpStep kRoom{SetUpStep::Kind::Room};
inline constexpr SetUpStep kTrayPopups{SetUpStep::Kind::TrayPopups};
inline constexpr SetUpStep kOutlinesAndPieces{SetUpStep::Kind::OutlinesAndPieces};
inline constexpr SetUpStep kOutlines{SetUpStep::Kind::Outlines};
inline constexpr SetUpStep kExtraPieces{SetUpStep::Kind::ExtraPieces};
inline constexpr SetUpStep kTrayTools{SetUpStep::Kind::TrayTools};
inline constexpr SetUpStep kInput{SetUpStep::Kind::Input};
inline constexpr SetUpStep kSqueeze{SetUpStep::Kind::Squeeze};
constexpr SetUpStep piece(int number) {
    return {SetUpStep::Kind::Piece, number};
}
}  // namespace setup

// The end of a level whose finale is the hand's stars and then its popup.
struct Finale {
    float starsFor = 0.0f;    // seconds of full-screen stars
    double popupAfter = 0.0;  // seconds from the last move to the level-complete popup
};

struct LevelValue {
    std::string_view name;  // the layer's class, as traces name it
    std::string_view card;  // its page on the level list
    LevelWiring wiring;
    const ToolTrayTable* tray = nullptr;   // none: the level has no tool tray
    Finale finale{};                       // for levels that end with stars, then the popup
    std::span<const SetUpStep> setUp{};    // after the overlays, in this order
    std::span<const PieceMaker> pieces{};  // the level's own mechanics, asked in this order
};
