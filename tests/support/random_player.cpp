/*
 * Plays seeded random games and checks the input and time-scale rules along the way.
 * playBatchUntil builds a new harness and player for a run; playOne rolls an event, finds targets
 * by walking the running scene through screenAims(), sends the touches straight to the platform
 * and then idles a while. The player's steps end in checkRules, which times closed input across
 * steps in closure_. What a run started and finished is read from the harness's trace before that
 * harness goes, then merged into the batch.
 */
#include "support/random_player.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <memory>
#include <sstream>
#include <stdexcept>

#include "engine/scheduler.h"
#include "engine/widgets.h"

namespace qbtest {
namespace {

constexpr float kWidth = engine::kDesignWidth;
constexpr float kHeight = engine::kDesignHeight;
// A closure may run this much past its screen's limit: the step that opens it, and rounding.
constexpr double kClosureSlack = 3 * engine::kStepSeconds;
// Screens without an entry.
constexpr double kUnknownScreenClosure = 2.5;

bool onScreen(Vec2 p) {
    return p.x >= 0 && p.x <= kWidth && p.y >= 0 && p.y <= kHeight;
}

bool visibleWithParents(const engine::Node& node) {
    for (const engine::Node* n = &node; n != nullptr; n = n->getParent()) {
        if (!n->isVisible())
            return false;
    }
    return true;
}

// Parents come before children, and a visitor that returns early does not prune: the children of a
// disabled menu are still visited.
template <class Visit>
void forEachNode(engine::Node& node, const Visit& visit) {
    visit(node);
    for (const auto& child : node.getChildren())
        forEachNode(*child, visit);
}

// What any screen offers without an entry of its own: enabled menu items and buttons, and
// pictures armed for the next touch.
void addCommonOffers(engine::Node& node, Offers& offers) {
    Vec2 centre;
    if (auto* menu = dynamic_cast<engine::Menu*>(&node)) {
        if (!menu->isEnabled())
            return;
        for (auto* item : menu->getItems()) {
            if (item->isEnabled() && touchableCentre(*item, centre))
                offers.taps.push_back(centre);
        }
        return;
    }
    if (auto* button = dynamic_cast<engine::Button*>(&node)) {
        if (button->isEnabled() && touchableCentre(*button, centre))
            offers.taps.push_back(centre);
        return;
    }
    // Only opacities 253 and 254 count as armed here. A picture that answers at 255 or while
    // invisible needs its own entry in screenAims().
    if (dynamic_cast<engine::Sprite*>(&node) != nullptr && node.getOpacity() >= 253 &&
        node.getOpacity() <= 254 && touchableCentre(node, centre)) {
        offers.taps.push_back(centre);
    }
}

const ScreenAim* aimFor(const std::string& screen) {
    // Entries with an empty name only add offers and are skipped, so they never lend their closure
    // limit to a screen. The pointer stays valid because the list is a static.
    for (const auto& entry : screenAims()) {
        if (!entry.name.empty() && entry.name == screen)
            return &entry;
    }
    return nullptr;
}

}  // namespace

bool touchableCentre(const engine::Node& node, Vec2& centre) {
    if (!visibleWithParents(node))
        return false;
    const engine::Rect box = node.getBoundingBox();
    if (box.isEmpty())
        return false;
    const engine::Node* parent = node.getParent();
    // Two opposite corners are converted instead of the centre alone, so that a box its parents
    // scale down to a point is noticed: both corners then coincide and the node is refused. World
    // corners (100, 200) and (300, 260) give the centre (200, 230).
    const Vec2 corners[] = {box.origin, {box.getMaxX(), box.getMaxY()}};
    Vec2 world[2];
    for (int i = 0; i < 2; ++i)
        world[i] = parent != nullptr ? parent->convertToWorldSpace(corners[i]) : corners[i];
    centre = {(world[0].x + world[1].x) / 2, (world[0].y + world[1].y) / 2};
    return onScreen(centre) && world[0] != world[1];
}

// Counts are summed, but closures keep the larger value, being durations of single stretches.
// Names missing on this side start from zero through the map's operator[].
void PlayFigures::add(const PlayFigures& other) {
    runs += other.runs;
    events += other.events;
    steps += other.steps;
    for (const auto& [name, n] : other.scenesStarted)
        scenesStarted[name] += n;
    for (const auto& [name, n] : other.overlaysShown)
        overlaysShown[name] += n;
    for (const auto& [name, n] : other.finished)
        finished[name] += n;
    for (const auto& [name, s] : other.longestClosure)
        longestClosure[name] = std::max(longestClosure[name], s);
    problems.insert(problems.end(), other.problems.begin(), other.problems.end());
}

std::string PlayFigures::summary() const {
    std::ostringstream out;
    out << "runs " << runs << "\nevents " << events << "\nsteps " << steps << "\n";
    for (const auto& [name, n] : scenesStarted)
        out << "scene " << name << " " << n << "\n";
    for (const auto& [name, n] : overlaysShown)
        out << "overlay " << name << " " << n << "\n";
    for (const auto& [name, n] : finished)
        out << "finished " << name << " " << n << "\n";
    for (const auto& [name, seconds] : longestClosure) {
        char text[32];
        std::snprintf(text, sizeof text, "%.3f", seconds);
        out << "closure " << name << " " << text << "\n";
    }
    for (const auto& p : problems)
        out << "problem " << p << "\n";
    return out.str();
}

// One player stands for one run, so merging figures with add() also counts the runs.
RandomPlayer::RandomPlayer(GameHarness& harness, uint64_t seed) : h_(harness), rng_(seed) {
    figures_.runs = 1;
}

void RandomPlayer::problem(const std::string& what) {
    // One line per kind of fault is enough to find it again; the seed replays the rest.
    if (figures_.problems.size() < 10) {
        char at[32];
        // The time and screen are taken at the moment of the report, giving lines that end like
        // "at 12.350 s on Run_And_Jump".
        std::snprintf(at, sizeof at, " at %.3f s", h_.gameSeconds());
        figures_.problems.push_back(what + at + " on " + runningScreen());
    }
}

// This name is also the key aimFor looks up, so during a fade the incoming scene's limits apply.
std::string RandomPlayer::runningScreen() {
    engine::Scene* scene = h_.runningScene();
    return scene != nullptr ? scene->describe() : "(none)";
}

// The player steps through here and not through the harness directly, or the step would go
// uncounted and its rules unchecked.
void RandomPlayer::step() {
    h_.step();
    ++figures_.steps;
    checkRules();
}

void RandomPlayer::steps(int count) {
    for (int i = 0; i < count; ++i)
        step();
}

void RandomPlayer::checkRules() {
    if (h_.platform().isInBackground())
        return;  // nothing runs; game time stands still
    const std::string screen = runningScreen();
    const ScreenAim* aim = aimFor(screen);

    // The time scale is back at 1.0 unless a jump runs now.
    const float scale = h_.director().getScheduler().getTimeScale();
    if (scale != 1.0f) {
        bool allowed = false;
        // A screen without a slowMotionRuns hook, known or not, gets no allowance: any scale other
        // than 1.0 is reported there.
        if (aim != nullptr && aim->slowMotionRuns && h_.runningRoot() != nullptr)
            allowed = aim->slowMotionRuns(*h_.runningRoot());
        if (!allowed)
            problem("time scale " + std::to_string(scale) + " with no jump running");
    }

    // Input is closed no longer than the screens it began and ends on allow.
    const bool open = h_.director().getEventDispatcher().isEnabled();
    const double now = h_.gameSeconds();
    if (open) {
        // Only the flag changes; the old start and screen stay behind until the next closed step
        // overwrites them.
        closure_.open = true;
        return;
    }
    if (aim == nullptr) {
        // A screen the player doesn't know is not judged; once it holds input closed for long,
        // the run has nowhere left to go.
        if (!closure_.open && now - closure_.since > kUnknownScreenClosure)
            deadEnd_ = true;
        // The start is recorded even here, because the closure may carry over to a known screen,
        // which then measures it from this moment.
        if (closure_.open)
            closure_ = {false, now, screen};
        return;
    }
    if (closure_.open) {
        closure_ = {false, now, screen};
        return;
    }
    const auto limitOf = [](const std::string& name) {
        const ScreenAim* entry = aimFor(name);
        return entry != nullptr ? entry->longestInputClosure : kUnknownScreenClosure;
    };
    const double closed = now - closure_.since;
    double& longest = figures_.longestClosure[closure_.beganOn];
    longest = std::max(longest, closed);
    // A closure can span a scene change, so the more generous screen decides. One begun on
    // LevelScreen (2.5 s) and still closed on Run_And_Jump (5.4 s) may last 5.45 s, with three
    // steps of slack.
    const double limit = std::max(limitOf(closure_.beganOn), limitOf(screen)) + kClosureSlack;
    if (closed > limit) {
        problem("input closed for " + std::to_string(closed) + " s since " + closure_.beganOn);
        closure_.since = now;  // said once per stretch of its limit
    }
}

Offers RandomPlayer::currentOffers() {
    Offers offers;
    engine::Scene* scene = h_.runningScene();
    if (scene == nullptr)
        return offers;
    forEachNode(*scene, [&offers](engine::Node& node) {
        bool known = false;
        // Every entry is asked, as one node can match several, by a base class and by its own. The
        // call must stay left of the ||, or the first match would short-circuit the later entries'
        // offers.
        for (const auto& aim : screenAims())
            known = aim.offers(node, offers) || known;
        if (!known)
            addCommonOffers(node, offers);
    });
    return offers;
}

Vec2 RandomPlayer::anywhere() {
    std::uniform_real_distribution<float> x(0, kWidth);
    // The braces below evaluate left to right, so x is drawn from the generator before y.
    std::uniform_real_distribution<float> y(0, kHeight);
    return {x(rng_), y(rng_)};
}

// Harness::tap would do its own steps, past the counter and checkRules, so the events go to the
// platform here.
void RandomPlayer::tap(Vec2 point) {
    h_.platform().touchDown(h_.platform().designToView(point));
    step();
    h_.platform().touchUp(h_.platform().designToView(point));
    step();
}

void RandomPlayer::drag(Vec2 from, Vec2 to) {
    h_.platform().touchDown(h_.platform().designToView(from));
    step();
    const int moves = std::uniform_int_distribution<int>(1, 6)(rng_);
    for (int i = 1; i <= moves; ++i) {
        // The fraction ends at exactly 1: with 4 moves it is 0.25, 0.5, 0.75, 1, so the finger is
        // already at the target when it lifts.
        const float f = static_cast<float>(i) / static_cast<float>(moves);
        const Vec2 at{from.x + (to.x - from.x) * f, from.y + (to.y - from.y) * f};
        h_.platform().touchMove(h_.platform().designToView(at));
        step();
    }
    h_.platform().touchUp(h_.platform().designToView(to));
    step();
}

// The finger lands on the centre, then jumps to the circle and advances 0.3 radians a move, about
// 21 moves to a full circle. 10 to 200 moves thus make roughly half a turn up to nine and a half,
// either way round.
void RandomPlayer::turn(const Offers::Turn& around) {
    const int moves = std::uniform_int_distribution<int>(10, 200)(rng_);
    const float direction = std::uniform_int_distribution<int>(0, 1)(rng_) == 0 ? 1.0f : -1.0f;
    const auto at = [&around, direction](int i) {
        const float angle = direction * static_cast<float>(i) * 0.3f;
        return Vec2{around.centre.x + around.radius * std::cos(angle),
                    around.centre.y + around.radius * std::sin(angle)};
    };
    h_.platform().touchDown(h_.platform().designToView(around.centre));
    step();
    for (int i = 0; i < moves; ++i) {
        h_.platform().touchMove(h_.platform().designToView(at(i)));
        step();
    }
    h_.platform().touchUp(h_.platform().designToView(at(moves)));
    step();
}

void RandomPlayer::tripToTheBackground() {
    h_.background();
    // These steps are counted, but checkRules returns early until the app is in the foreground
    // again.
    steps(std::uniform_int_distribution<int>(1, 90)(rng_));
    h_.foreground();
    step();
}

bool RandomPlayer::playOne() {
    // A dead end found during an event does not cut that event short; the next call stops here,
    // before counting another.
    if (deadEnd_)
        return false;
    ++figures_.events;
    // Out of 100 rolls, 75 aim at an offer, 12 tap and 5 drag anywhere, 3 press back, 2 go to the
    // background and 3 just wait.
    const int roll = std::uniform_int_distribution<int>(0, 99)(rng_);
    if (roll < 75) {
        const Offers offers = currentOffers();
        // The same roll also picks the kind of offer. With all three kinds present, 9 turns
        // (divisible by 3), 8 drags (even) and 7 taps.
        const bool dragFirst = !offers.drags.empty() && (offers.taps.empty() || roll % 2 == 0);
        if (!offers.turns.empty() && roll % 3 == 0) {
            turn(offers.turns[std::uniform_int_distribution<size_t>(
                0, offers.turns.size() - 1)(rng_)]);
        } else if (dragFirst) {
            const auto& [from, to] =
                offers
                    .drags[std::uniform_int_distribution<size_t>(0, offers.drags.size() - 1)(rng_)];
            drag(from, to);
        } else if (!offers.taps.empty()) {
            tap(offers
                    .taps[std::uniform_int_distribution<size_t>(0, offers.taps.size() - 1)(rng_)]);
        } else {
            tap(anywhere());
        }
    } else if (roll < 87) {
        tap(anywhere());
    } else if (roll < 92) {
        drag(anywhere(), anywhere());
    } else if (roll < 95) {
        h_.key(6);
        // The harness's key() has already stepped once, so that step is counted and checked by
        // hand.
        ++figures_.steps;
        checkRules();
    } else if (roll < 97) {
        tripToTheBackground();
    } else {
        steps(std::uniform_int_distribution<int>(30, 240)(rng_));  // a child looking on
    }
    // Time for what the event started.
    steps(std::uniform_int_distribution<int>(0, 40)(rng_));
    return true;
}

PlayFigures RandomPlayer::figures() {
    // Works on a copy, so asking twice does not count the trace twice.
    PlayFigures out = figures_;
    std::string scene;
    for (const auto& line : h_.trace().lines()) {
        if (line.kind == "scene") {
            scene = line.text;
            ++out.scenesStarted[scene];
        } else if (line.kind == "overlay") {
            ++out.overlaysShown[line.text];
            // The popup's line does not name its level, so it is credited to the latest scene line
            // before it.
            if (line.text == "StarPopup")
                ++out.finished[scene];
        }
    }
    return out;
}

PlayFigures playBatch(uint64_t firstSeed, int runs, int events) {
    return playBatchUntil(firstSeed, runs, events, UINT64_MAX);
}

namespace {

const ScreenAim* startableAim(const std::string& name) {
    for (const auto& aim : screenAims()) {
        if (aim.startHere && aim.name == name)
            return &aim;
    }
    return nullptr;
}

}  // namespace

std::vector<std::string> startableScreens() {
    std::vector<std::string> names;
    for (const auto& aim : screenAims()) {
        if (aim.startHere)
            names.push_back(aim.name);
    }
    return names;
}

PlayFigures playBatchUntil(uint64_t firstSeed, int runs, int events, uint64_t totalEvents,
                           const std::string& startIn) {
    // The order of screenAims() fixes which seed starts where, so moving a startsSomeRuns entry
    // changes what old seeds replay. With the first level and Run_And_Jump listed, seed 3 takes
    // index 0 and seed 7 index 1.
    std::vector<const ScreenAim*> starts;
    for (const auto& aim : screenAims()) {
        if (aim.startHere && aim.startsSomeRuns)
            starts.push_back(&aim);
    }
    const ScreenAim* chosen = startIn.empty() ? nullptr : startableAim(startIn);
    // An unknown name, or a screen without startHere, fails before any run is played.
    if (!startIn.empty() && chosen == nullptr)
        throw std::invalid_argument("no screen to start in named " + startIn);
    PlayFigures all;
    // The total is checked only between runs and can be overshot: with a total of 1000 and full
    // runs of 300 events, the batch stops after 1200.
    for (int run = 0; run < runs && all.events < totalEvents; ++run) {
        const uint64_t seed = firstSeed + static_cast<uint64_t>(run);
        headless::HeadlessConfig config;
        config.seed = seed;
        // Scoped to one pass of the loop, so a game is torn down before the next starts. The
        // player below holds a reference to it and is destroyed first.
        GameHarness harness(config);
        harness.launch();
        // By the seed alone, so that one run can be played again by its seed.
        if (chosen != nullptr)
            harness.show(chosen->startHere());
        else if (seed % 4 == 3 && !starts.empty())
            harness.show(starts[static_cast<size_t>(seed / 4) % starts.size()]->startHere());
        RandomPlayer player(harness, seed);
        for (int i = 0; i < events && player.playOne(); ++i) {
        }
        // Read while the harness is alive, since its trace supplies the scene and overlay counts.
        PlayFigures figures = player.figures();
        // The seed is added before merging, as the merged list no longer tells which run a problem
        // came from.
        for (auto& p : figures.problems)
            p = "seed " + std::to_string(seed) + ": " + p;
        all.add(figures);
    }
    return all;
}

}  // namespace qbtest
