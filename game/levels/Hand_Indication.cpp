/*
 * Shows the player hints: a hand that slides or blinks, two pulsing rings, and particle bursts.
 * init creates the hand and rings invisible and far off screen. A hint call positions one of them
 * and gives it a single action sequence that waits, repeats the movement and parks the sprite
 * again; the Hide calls cut that short. Bursts are separate nodes, created per call and started
 * after their own delay.
 */
#include "levels/Hand_Indication.h"

#include <cmath>
#include <vector>

#include "app/GameState.h"
#include "app/ScreenLayer.h"
#include "app/SoundSwitch.h"

namespace {

using engine::ActionPtr;

// The levels write their delays as floats, and 0.2f is a hair over 0.2 s: enough to end a step
// late. Waits count from the decimal the level wrote.
ActionPtr waitFor(float delay) {
    // 0.2f widens to about 0.200000003; times 1e6 it rounds to 200000, and dividing gives the
    // double 0.2.
    return engine::delayTime(std::round(static_cast<double>(delay) * 1e6) / 1e6);
}

ActionPtr showAtOnce() {
    // A zero-length action makes the change when the sequence reaches it, not when the sequence is
    // built. hideAtOnce and jumpTo rely on the same thing.
    return engine::fadeTo(0.0, 255);
}

ActionPtr hideAtOnce() {
    return engine::fadeTo(0.0, 0);
}

ActionPtr jumpTo(engine::Vec2 at) {
    return engine::moveTo(0.0, at);
}

// A repeat of zero cycles leaves the body out altogether.
void appendRepeated(std::vector<ActionPtr>& list, ActionPtr body, int repeat) {
    // A negative repeat wraps to a huge count: -1 becomes the largest unsigned value, so in
    // practice such a hint runs until it is hidden.
    const auto times = static_cast<unsigned>(repeat);
    if (times == 0)
        return;
    list.push_back(engine::repeat(std::move(body), times));
}

// Ends a hint in the hidden, off-screen state that park also leaves, so the sprite is ready for
// the next call. The scale is not reset.
ActionPtr finishParked(std::vector<ActionPtr> list) {
    list.push_back(hideAtOnce());
    list.push_back(jumpTo(kParkedPosition));
    return engine::sequence(std::move(list));
}

}  // namespace

std::unique_ptr<Hand_Indication> Hand_Indication::create() {
    engine::Director::getInstance()->trace("overlay", "Hand_Indication");
    return engine::create<Hand_Indication>();
}

std::unique_ptr<engine::Scene> Hand_Indication::createScene() {
    auto scene = engine::Scene::create();
    scene->addChild(create());
    return scene;
}

bool Hand_Indication::init() {
    if (!engine::Layer::init())
        return false;
    handSprite = addParkedSprite("Hand_Indication.png");
    // Puts the anchor on the picture's top edge, 0.3 of the way across, so that this point of the
    // hand lands on the position a hint is given.
    handSprite->setAnchorPoint({0.3f, 1.0f});
    firstRing = addParkedSprite("Round_indication.png");
    secondRing = addParkedSprite("Round_indication.png");

    listenToTouches(*this);
    return true;
}

engine::Sprite* Hand_Indication::addParkedSprite(const char* picture) {
    auto sprite = engine::Sprite::create(picture);
    // Zero scale alone would hide the sprite, so a hint has to bring in a scale as well as a
    // position and an opacity.
    sprite->setScale(0.0f);
    sprite->setOpacity(0);
    sprite->setPosition(kParkedPosition);
    return addChild(std::move(sprite), 0);
}

// Leaves the opacity alone: a parked hand stays at 0 and is not seen while the hint's delay runs.
// Actions already on the hand are not stopped either; HideHand does that.
void Hand_Indication::placeHand(engine::Vec2 at, int rotation, float scale) {
    handSprite->setPosition(at);
    handSprite->setRotation(static_cast<float>(rotation));
    // One averaged factor for both axes keeps the hand's proportions in a window of another shape.
    handSprite->setScale(averageRatio() * scale);
}

void Hand_Indication::park(engine::Sprite* sprite) {
    // Comes first because a sequence left running would show or move the sprite again after it was
    // parked.
    sprite->stopAllActions();
    sprite->setOpacity(0);
    sprite->setPosition(kParkedPosition);
}

// A cycle lasts 1.5 s: a 1 s slide, a 0.5 s fade, then an unseen jump back to the start. With a
// delay of 0.5 and a repeat of 2 the hand is parked after 3.5 s.
void Hand_Indication::OneWayMove(engine::Vec2 from, engine::Vec2 to, int rotation, float delay,
                                 float scale, int repeat) {
    placeHand(from, rotation, scale);
    std::vector<ActionPtr> list;
    list.push_back(waitFor(delay));
    appendRepeated(list,
                   engine::sequence(showAtOnce(), engine::moveTo(1.0, to), engine::fadeTo(0.5, 0),
                                    jumpTo(from)),
                   repeat);
    handSprite->runAction(finishParked(std::move(list)));
}

void Hand_Indication::TowWayMove(engine::Vec2 from, engine::Vec2 to, int rotation, float delay,
                                 float scale, int repeat) {
    placeHand(from, rotation, scale);
    std::vector<ActionPtr> list;
    list.push_back(waitFor(delay));
    // Shown once, ahead of the repeat, because no cycle fades the hand. A cycle also ends where it
    // began, after 2 s, so it needs no jump back.
    list.push_back(showAtOnce());
    appendRepeated(list, engine::sequence(engine::moveTo(1.0, to), engine::moveTo(1.0, from)),
                   repeat);
    handSprite->runAction(finishParked(std::move(list)));
}

// Like OneWayMove but through a middle point. Both legs take 1 s whatever their length, so the
// hand moves faster on the longer one; a cycle lasts 2.5 s.
void Hand_Indication::TowMove(engine::Vec2 from, engine::Vec2 via, engine::Vec2 to, int rotation,
                              float delay, float scale, int repeat) {
    placeHand(from, rotation, scale);
    std::vector<ActionPtr> list;
    list.push_back(waitFor(delay));
    appendRepeated(list,
                   engine::sequence(showAtOnce(), engine::moveTo(1.0, via), engine::moveTo(1.0, to),
                                    engine::fadeTo(0.5, 0), jumpTo(from)),
                   repeat);
    handSprite->runAction(finishParked(std::move(list)));
}

// The hand stays in place and its opacity goes up and down, 0.5 s each way, so a cycle starts and
// ends invisible.
void Hand_Indication::Blink(engine::Vec2 position, int rotation, float delay, float scale,
                            int repeat) {
    placeHand(position, rotation, scale);
    std::vector<ActionPtr> list;
    list.push_back(waitFor(delay));
    appendRepeated(list, engine::sequence(engine::fadeTo(0.5, 255), engine::fadeTo(0.5, 0)),
                   repeat);
    handSprite->runAction(finishParked(std::move(list)));
}

void Hand_Indication::pulseRing(engine::Sprite* ring, engine::Vec2 position, float delay,
                                int repeat) {
    // The scale is not set here. On its first use the ring grows from the 0 that init gave it;
    // later it starts from the size the last pulse left.
    ring->setPosition(position);
    const float avg = averageRatio();
    std::vector<ActionPtr> list;
    list.push_back(waitFor(delay));
    // The fade-in stays outside the repeat, so the ring remains visible while it pulses between
    // 1.1 and 0.9 of the average ratio, 1 s a cycle. At a ratio of 2 that is 2.2 and 1.8.
    list.push_back(engine::fadeTo(0.1, 255));
    appendRepeated(
        list, engine::sequence(engine::scaleTo(0.5, avg * 1.1f), engine::scaleTo(0.5, avg * 0.9f)),
        repeat);
    ring->runAction(finishParked(std::move(list)));
}

void Hand_Indication::Round1Indi1(engine::Vec2 position, float delay, int repeat) {
    pulseRing(firstRing, position, delay, repeat);
}

// The second ring has its own sprite and sequence, so two places can be marked at the same time.
void Hand_Indication::Round1Indi2(engine::Vec2 position, float delay, int repeat) {
    pulseRing(secondRing, position, delay, repeat);
}

void Hand_Indication::HideHand() {
    park(handSprite);
}

void Hand_Indication::HideRound1() {
    park(firstRing);
}

void Hand_Indication::HideRound2() {
    park(secondRing);
}

// Makes a burst at `position`, or stars over the whole window when `fullScreen` is set, in which
// case `position` is ignored.
void Hand_Indication::Particle(engine::Vec2 position, float delay, bool fullScreen) {
    std::unique_ptr<engine::ParticleSystem> effect;
    int zOrder = 0;
    if (!fullScreen) {
        effect = engine::ParticleSystem::create("toolComplete.plist");
        effect->setScale(averageRatio());
        effect->setPosition(position);
    } else {
        const auto win = engine::Director::getInstance()->getWinSize();
        effect = engine::ParticleSystem::create("fallingstar.plist");
        effect->setPosition(win.width * 0.5f, win.height * 0.5f);
        effect->setScale(widthRatio(), heightRatio());
        effect->setDuration(1.5f);
        // Puts the stars in front of the hand and rings, which sit at 0.
        zOrder = 1000;
    }
    // Keeps the new system from emitting during the delay; resetSystem in the callback below
    // starts it.
    effect->stopSystem();
    // The overlay owns the burst, and currentParticle points to the latest one.
    currentParticle = addChild(std::move(effect), zOrder);

    // Each call starts the burst it made, even when a newer one is asked for before its delay
    // runs out (the last tool's burst and the finale's stars come at the same hit).
    runAction(engine::sequence(waitFor(delay), engine::callFunc([burst = currentParticle] {
                                   // This sequence runs on the overlay itself, so hiding the hand
                                   // or a ring does not cancel a pending burst. The sound waits
                                   // for the same delay and starts with it.
                                   burst->resetSystem();
                                   playEffect("tool_particle.mp3");
                               })));
}

bool Hand_Indication::onTouchesBegan(engine::Touch* touch, engine::Event*) {
    touchPoint = touchInLayer(*this, *touch);
    // Accepting the touch is what brings the later move and end events, which keep touchPoint up
    // to date.
    return true;
}

void Hand_Indication::onTouchesMoved(engine::Touch* touch, engine::Event*) {
    touchPoint = touchInLayer(*this, *touch);
}

void Hand_Indication::onTouchesEnded(engine::Touch* touch, engine::Event*) {
    touchPoint = touchInLayer(*this, *touch);
}
