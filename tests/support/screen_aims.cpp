// What each screen offers a finger, for the random player: one entry per screen or overlay.
// Pictures that are hit-tested without being armed (invisible, or marked 255) are named here;
// menus, buttons and armed pictures are found on every screen anyway.

#include "app/GameState.h"
#include "levels/LevelScaffold.h"
#include "levels/Levels.h"
#include "levels/pieces/CircuitPanel.h"
#include "overlays/StarPopup.h"
#include "runjump/Run_And_Jump.h"
#include "screens/LevelScreen.h"
#include "screens/Main_Screen.h"
#include "screens/loading_add.h"
#include "support/random_player.h"

namespace qbtest {
namespace {

void addTap(Offers& offers, const engine::Node* node) {
    Vec2 centre;
    if (node != nullptr && touchableCentre(*node, centre))
        offers.taps.push_back(centre);
}

// Hit-tested though invisible: the centre of its box, whatever it shows.
void addHiddenTap(Offers& offers, const engine::Node* node) {
    if (node == nullptr || node->getParent() == nullptr)
        return;
    const engine::Rect box = node->getBoundingBox();
    if (!box.isEmpty())
        offers.taps.push_back(
            node->getParent()->convertToWorldSpace({box.getMidX(), box.getMidY()}));
}

void addDrag(Offers& offers, const engine::Node* from, const engine::Node* to) {
    Vec2 a;
    Vec2 b;
    if (from != nullptr && to != nullptr && touchableCentre(*from, a) && touchableCentre(*to, b))
        offers.drags.emplace_back(a, b);
}

// An entry for layer class L: `offers` is called for each node of that class in the scene.
template <class L>
ScreenAim aimAt(std::string name, double longestInputClosure,
                std::function<void(L&, Offers&)> offers) {
    ScreenAim aim;
    aim.name = std::move(name);
    aim.longestInputClosure = longestInputClosure;
    aim.offers = [offers = std::move(offers)](engine::Node& node, Offers& out) {
        auto* layer = dynamic_cast<L*>(&node);
        if (layer == nullptr)
            return false;
        offers(*layer, out);
        return true;
    };
    return aim;
}

std::vector<ScreenAim> makeAims() {
    std::vector<ScreenAim> aims;

    // 2 s closed at set-up; Home on the level list adds its 0.5 s press before it.
    aims.push_back(aimAt<Main_Screen>("Main_Screen", 2.5, [](Main_Screen& s, Offers& o) {
        addHiddenTap(o, s.playButton);
        addTap(o, s.soundButton);
        addTap(o, s.ratingButton);
        addTap(o, s.moreButton);
        addTap(o, s.titleLetters[10]);  // letter 11 plays the title's jingle
    }));
    // Play stays closed through the loading screen until the level list opens (0.4 s + 2 s).
    aims.push_back(aimAt<loading_add>("loading_add", 2.5, [](loading_add&, Offers&) {}));
    aims.push_back(aimAt<LevelScreen>("LevelScreen", 2.5, [](LevelScreen& s, Offers& o) {
        addTap(o, s.leftArrow);
        // Twice as likely as the rest, so that the later pages get their turn too.
        addTap(o, s.rightArrow);
        addTap(o, s.rightArrow);
        addTap(o, s.homeButton);
        if (which_level >= 1 && which_level <= kLevelCount)
            addTap(o, s.levelPages[static_cast<size_t>(which_level - 1)]);
    }));
    // Every level by its name, and a start inside it; a level and its popup keep input closed
    // for their first second. The first level starts some runs of every batch.
    for (const LevelRow& row : kLevels) {
        ScreenAim level;
        level.name = std::string(row.value->name);
        level.offers = [](engine::Node&, Offers&) { return false; };
        level.startHere = row.createScene;
        level.startsSomeRuns = &row == &kLevels.front();
        aims.push_back(std::move(level));
    }
    // The circuit board of levels 1 and 2: each wire, the one the hand points at twice as
    // likely, and the board's switch.
    aims.push_back(aimAt<LevelRunner>("", 1.0, [](LevelRunner& level, Offers& o) {
        const CircuitPanel* board = level.findPiece<CircuitPanel>();
        if (board == nullptr)
            return;
        const CircuitPanel& s = *board;
        addTap(o, s.boardSwitch);
        for (size_t k = 0; k < s.wires.size(); ++k) {
            addDrag(o, s.wireStarts[k], s.wireEnds[k]);
            if (static_cast<int>(k) == s.wireIndex)
                addDrag(o, s.wireStarts[k], s.wireEnds[k]);
        }
    }));
    aims.push_back(
        aimAt<Level_1>("", 1.0, [](Level_1& s, Offers& o) { addTap(o, s.room().roomSwitch); }));
    // The tool tray of levels 2 to 5: each armed tool onto each outline showing.
    aims.push_back(aimAt<LevelScaffold>("", 1.0, [](LevelScaffold& s, Offers& o) {
        if (!s.tray)
            return;
        for (const auto* tool : s.tray->trayTools) {
            if (tool == nullptr || tool->getOpacity() != LevelScaffold::kArmed)
                continue;
            for (const auto* shadow : s.tray->toolShadows)
                addDrag(o, tool, shadow);
        }
    }));
    // Their own pieces are found as armed pictures until they need entries of their own.
    // The wheels come four at once; the cutter goes onto the bottle's cut line.
    aims.push_back(aimAt<Level_2>("", 1.0, [](Level_2& level, Offers& o) {
        const CarWheels& w = level.wheels();
        for (size_t k = 0; k < w.trayWheels.size(); ++k) {
            const auto* shadow = w.wheelShadows[k];
            if (w.trayWheels[k] != nullptr && shadow != nullptr &&
                w.trayWheels[k]->getOpacity() == LevelScaffold::kArmed &&
                shadow->getOpacity() != CarWheels::kWheelPlaced)
                addDrag(o, w.trayWheels[k], shadow);
        }
        const BottleCut& s = level.bottleCut();
        if (s.isCutPopupOpen && s.cutter != nullptr &&
            s.cutter->getOpacity() == LevelScaffold::kIdle)
            addDrag(o, s.cutter, s.cutLine);
    }));
    // The light switch shows once every tool stands on the table; it answers at 255.
    aims.push_back(aimAt<Level_3>(
        "", 1.0, [](Level_3& s, Offers& o) { addTap(o, s.rainbowSwitch().lightSwitch); }));
    // Once the belt is on, the crank turns under a finger going round it.
    aims.push_back(aimAt<Level_4>("", 1.0, [](Level_4& s, Offers& o) {
        Vec2 centre;
        if (s.crankAndBelt().crankEnabled && s.tray->placedItems.has(CrankAndBelt::kCrank) &&
            touchableCentre(*s.tray->placedItems[CrankAndBelt::kCrank], centre))
            o.turns.push_back({centre, 60.0f});
    }));
    aims.push_back(aimAt<StarPopup>("StarPopup", 1.0, [](StarPopup& s, Offers& o) {
        addTap(o, s.levelListButton);
        addTap(o, s.shareButton);
        addTap(o, s.replayButton);
    }));
    // Closed until the countdown has run (5 s), after a 0.3 s fade from Level 2.
    auto runAndJump = aimAt<Run_And_Jump>(
        "Run_And_Jump", 5.4, [](Run_And_Jump& s, Offers& o) { addHiddenTap(o, s.tapArea); });
    runAndJump.slowMotionRuns = [](engine::Node& root) {
        auto* game = dynamic_cast<Run_And_Jump*>(&root);
        return game != nullptr && game->carLayer != nullptr &&
               game->carLayer->getNumberOfRunningActions() > 0;
    };
    runAndJump.startHere = [] { return Run_And_Jump::createScene(); };
    runAndJump.startsSomeRuns = true;
    aims.push_back(std::move(runAndJump));
    return aims;
}

}  // namespace

const std::vector<ScreenAim>& screenAims() {
    static const std::vector<ScreenAim> aims = makeAims();
    return aims;
}

}  // namespace qbtest
