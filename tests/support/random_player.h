#pragma once
// A seeded random player for robustness tests: taps, drags, back keys and trips to the
// background, aimed mostly at what the running screen offers to touch, so that it gets deep into
// the game. It plays through the harness's finger and checks the game's rules after every step.

#include <cstdint>
#include <functional>
#include <map>
#include <random>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "support/game_harness.h"

namespace qbtest {

// Where a finger can do something now, in design units.
struct Offers {
    struct Turn {
        Vec2 centre;
        float radius = 0;
    };
    std::vector<Vec2> taps;
    std::vector<std::pair<Vec2, Vec2>> drags;  // from, to
    std::vector<Turn> turns;                   // a finger going round and round (a crank)
};

// One screen or overlay the player knows, found by its class anywhere in the running scene.
// A new screen is one more entry in screenAims().
struct ScreenAim {
    // The class name, as --trace names scenes and overlays; empty for an entry that only adds
    // offers (a piece several screens share).
    std::string name;
    // Adds what `node` offers when it is of this screen's class; false when it is not.
    std::function<bool(engine::Node& node, Offers& offers)> offers;
    // The longest input closure that may begin or end while this screen runs (game seconds).
    double longestInputClosure = 1.0;
    // Whether the time scale may be off 1.0 now (a jump in slow motion).
    std::function<bool(engine::Node& node)> slowMotionRuns = {};
    // Makes a scene to start a run in, for the screens a batch can be started inside.
    std::function<std::unique_ptr<engine::Scene>()> startHere = {};
    // Whether runs without a chosen start begin here, by their seed.
    bool startsSomeRuns = false;
};

const std::vector<ScreenAim>& screenAims();

// The centre of a node's box in world space (design units), and whether a finger can hit it:
// the node and its parents are visible and the box is on screen and not empty.
bool touchableCentre(const engine::Node& node, Vec2& centre);

struct PlayFigures {
    uint64_t runs = 0;
    uint64_t events = 0;
    uint64_t steps = 0;
    std::map<std::string, uint64_t> scenesStarted;  // by layer class
    std::map<std::string, uint64_t> overlaysShown;
    std::map<std::string, uint64_t> finished;      // level-complete popups, by scene
    std::map<std::string, double> longestClosure;  // game seconds, by the screen it began on
    std::vector<std::string> problems;

    void add(const PlayFigures& other);
    // One figure a line: "runs N", "scene NAME N", "closure NAME S", "problem ..."; the long
    // batch sums these over its processes.
    std::string summary() const;
};

class RandomPlayer {
  public:
    // Plays into a launched game (or one showing a scene) in `harness`.
    RandomPlayer(GameHarness& harness, uint64_t seed);

    // One event (a tap, a drag, a back key, a trip to the background or a pause) and the time
    // after it. False when the run is at a dead end (input closed for good on a screen without
    // an entry).
    bool playOne();
    // Everything seen so far; the traces of scenes and overlays are read at the end.
    PlayFigures figures();

  private:
    struct Closure {
        bool open = true;
        double since = 0.0;
        std::string beganOn;
    };

    void step();
    void steps(int count);
    void checkRules();
    std::string runningScreen();
    Offers currentOffers();
    Vec2 anywhere();
    void tap(Vec2 point);
    void drag(Vec2 from, Vec2 to);
    void turn(const Offers::Turn& around);
    void tripToTheBackground();
    void problem(const std::string& what);

    GameHarness& h_;
    std::mt19937_64 rng_;
    Closure closure_;
    bool deadEnd_ = false;
    PlayFigures figures_;
};

// A whole batch: `runs` fresh games of `events` events each, seeds from `firstSeed` on. A run
// whose seed leaves 3 when divided by 4 starts in a screen that asks for it (startsSomeRuns),
// the others at launch; so a seed alone plays its run again.
PlayFigures playBatch(uint64_t firstSeed, int runs, int events);
// As playBatch, stopping before a run once `totalEvents` have been played. With `startIn` (a
// screen's class name with a startHere) every run starts inside that screen instead.
PlayFigures playBatchUntil(uint64_t firstSeed, int runs, int events, uint64_t totalEvents,
                           const std::string& startIn = {});
// The screens a batch can be started inside, by class name.
std::vector<std::string> startableScreens();

}  // namespace qbtest
