#pragma once
// The tool tray written as data: each tray level declares one table of its tools (what rides in,
// from which side, which outline it goes to, what shows when it lands, how the tray leaves), and
// the scaffold runs the same cycle for all of them.

#include <array>
#include <cstdint>
#include <initializer_list>
#include <optional>
#include <span>
#include <stdexcept>
#include <string_view>
#include <vector>

#include "engine/engine.h"

// Sprites counted from 1, the way the levels count their tools and pieces.
class NumberedSprites {
  public:
    void add(engine::Sprite* sprite) { sprites_.push_back(sprite); }
    // Throws on a number that was never added: a wrong number in a table is a bug, not a miss.
    engine::Sprite* operator[](int number) const {
        if (!has(number))
            throw std::out_of_range("no sprite with that number");
        return sprites_[static_cast<size_t>(number - 1)];
    }
    bool has(int number) const { return number >= 1 && number <= count(); }
    int count() const { return static_cast<int>(sprites_.size()); }
    auto begin() const { return sprites_.begin(); }
    auto end() const { return sprites_.end(); }

  private:
    std::vector<engine::Sprite*> sprites_;
};

// Where the tray and its tool wait and come to rest on one side of the screen (design units).
struct TraySide {
    engine::Vec2 trayWaiting;
    engine::Vec2 trayIn;
    engine::Vec2 toolWaiting;  // under the waiting tray, so the tool rides in on it
    engine::Vec2 slot;
};
inline constexpr TraySide kLeftSide{{-200, 500}, {160, 500}, {-137, 504}, {223, 504}};
inline constexpr TraySide kRightSide{{1224, 500}, {864, 500}, {1161, 504}, {801, 504}};

// One element of the tray's way out after a hit.
struct TrayMove {
    enum class Kind : uint8_t { Slide, Flip, Wait };
    Kind kind = Kind::Wait;
    engine::Vec2 to{};     // design units
    double seconds = 0.0;  // a slide of 0 s is a jump
};
constexpr TrayMove slideTo(engine::Vec2 to, double seconds) {
    return {TrayMove::Kind::Slide, to, seconds};
}
constexpr TrayMove jumpTo(engine::Vec2 to) {
    return slideTo(to, 0.0);
}
// Mirrored from then on: the tray comes back from the other side.
constexpr TrayMove flipForGood() {
    return {TrayMove::Kind::Flip, {}, 0.0};
}
constexpr TrayMove waitFor(double seconds) {
    return {TrayMove::Kind::Wait, {}, seconds};
}

// What follows a hit: the next tool once the tray is out, or (after the last tool) the level's
// finale at the moment of the hit, with nothing after the tray's moves.
enum class AfterHit : uint8_t { NextTool, Finale };

struct TrayExit {
    static constexpr size_t kMaxMoves = 4;
    constexpr TrayExit(std::initializer_list<TrayMove> list, AfterHit afterHit) : then(afterHit) {
        for (const TrayMove& move : list)
            moves[count++] = move;
    }
    std::array<TrayMove, kMaxMoves> moves{};
    size_t count = 0;
    AfterHit then;
};

inline constexpr TrayExit kLeaveLeft{{slideTo(kLeftSide.trayWaiting, 0.2), waitFor(0.3)},
                                     AfterHit::NextTool};
// Out to the left, then round to the right: the next tool comes from there, the tray mirrored.
inline constexpr TrayExit kLeaveLeftComeBackRight{
    {slideTo(kLeftSide.trayWaiting, 0.2), jumpTo(kRightSide.trayWaiting), flipForGood(),
     waitFor(0.3)},
    AfterHit::NextTool};
// Out to the right at once; the next tool comes from the right too.
inline constexpr TrayExit kBackRight{{jumpTo(kRightSide.trayWaiting), waitFor(0.3)},
                                     AfterHit::NextTool};

// A short list of sprite numbers (1-based, in one of the scaffold's numbered rows).
struct Numbers {
    static constexpr size_t kMax = 3;
    constexpr Numbers() = default;
    constexpr Numbers(std::initializer_list<int> list) {
        for (int number : list)
            values[count++] = number;
    }
    constexpr const int* begin() const { return values.data(); }
    constexpr const int* end() const { return values.data() + count; }
    constexpr bool empty() const { return count == 0; }
    constexpr int front() const { return values[0]; }
    std::array<int, kMax> values{};
    size_t count = 0;
};

enum class Side : uint8_t { Left, Right };
constexpr const TraySide& traySide(Side side) {
    return side == Side::Left ? kLeftSide : kRightSide;
}

// One tool of the tray. Numbers refer to the scaffold's rows: `shadow` and `alsoShown` to
// toolShadows and extraShadows, `pieces` to placedItems, `extras` to extraPieces.
struct TrayTool {
    std::string_view picture{};
    float scale = 1.0f;  // x averageRatio
    // Non-zero: the axes scale apart, x by widthRatio x `scale`, y by heightRatio x this.
    float scaleY = 0.0f;
    float rotation = 0.0f;
    Side side = Side::Left;
    int shadow = 0;       // shown on arrival and tested on the drop; 0: none
    Numbers alsoShown{};  // shown and hidden with it, never tested
    Numbers pieces{};     // shown on a hit; the burst plays at the first
    Numbers extras{};     // shown on a hit as well
    bool hint = false;    // the hand shows the way from the slot to the outline until taken
    TrayExit exit = kLeaveLeft;
};

// A placed item and its outline, for levels that make them in pairs.
struct TargetPoints {
    engine::Vec2 piece;
    engine::Vec2 shadow;
};
// A tray level's outlines and placed items, made in pairs: outline i and item i for i = 1, 2, ...
// from the two patterns (formatted with i), outline first.
struct TargetRows {
    const char* shadowPattern = nullptr;
    const char* piecePattern = nullptr;
    std::span<const TargetPoints> points{};
    int shadowZ = 0;
    int pieceZ = 0;
};

// An outline made on its own, for a tray whose outlines do not come in pairs with placed items:
// a numbered one is the tray's outline of that number (toolShadows), 0 one the tray does not
// test itself (extraShadows). Made in the order listed.
struct OutlinePlace {
    int number;
    const char* picture;
    engine::Vec2 at;  // design units
};

// A piece shown with a tool's hit besides the tool's own (the scaffold's extraPieces, in order).
struct ExtraPiece {
    const char* picture;
    engine::Vec2 at;  // design units
    int zOrder;
};

// A change to one outline or placed item right after the rows are made, for the few that do
// not follow their row's pattern.
struct RowTweak {
    enum class Row : uint8_t { Outline, Piece };
    Row row = Row::Piece;
    int number = 0;
    std::string_view picture{};  // another picture
    std::optional<engine::Vec2> anchor{};
    std::optional<int> zOrder{};
    float raisedBy = 0.0f;  // pixels, added after scaling
};

// A level's whole tray: its pictures and z-orders and its tools in order (tool 1 first).
struct ToolTrayTable {
    std::string_view introPopup{};
    std::string_view itemPopup{};
    int trayZ = 0;
    int toolZ = 0;         // the tools as created
    int missZ = 0;         // a tool dropped beside its outline goes back to this z-order
    int stepWhenDone = 0;  // `step` once the last tool is placed
    std::span<const TrayTool> tools{};
    TargetRows targets{};  // none (no patterns): the level makes its own outlines
    std::span<const OutlinePlace> outlines{};  // for a tray without target rows
    int outlineZ = 0;
    std::span<const RowTweak> tweaks{};
    std::span<const ExtraPiece> extras{};
    // Outlines shown and hidden with a tool's own (its `alsoShown`), made after the extras.
    std::span<const ExtraPiece> extraShadows{};

    int toolCount() const { return static_cast<int>(tools.size()); }
    bool hasTool(int number) const { return number >= 1 && number <= toolCount(); }
    const TrayTool& tool(int number) const { return tools[static_cast<size_t>(number - 1)]; }
};
