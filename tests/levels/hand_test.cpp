// The tutorial hand: its hint action lists on the virtual clock, hiding, and the bursts.

#include <utility>

#include "level_fixture.h"
#include "levels/Hand_Indication.h"

namespace {

// kFrom and kTo lie 400 units apart at one height and kVia is 200 units off that line, so a path
// that skipped it could not pass the 8-unit tolerance used below.
const engine::Vec2 kFrom{200, 300};
const engine::Vec2 kTo{600, 300};
const engine::Vec2 kVia{400, 500};

class HandTest : public LevelFixture {
  protected:
    Hand_Indication* showHand() {
        h.show(Hand_Indication::createScene());
        return h.runningLayer<Hand_Indication>();
    }

    static bool parked(const engine::Sprite* s) { return s->getPosition() == kParkedPosition; }

    // Opacity and position of the hand at a time after the hint was given.
    struct Sample {
        // Seconds since the hint was given, so the hint's own delay is part of the figure.
        double at;
        uint8_t opacity;
        engine::Vec2 position;
    };
    // Samples must come in rising time, because the clock only runs on. Opacity has to match
    // exactly, but position has leeway: 0.99 s into a steady 400-unit slide lasting 1 s, the hand
    // is still 4 units short.
    void expectTimeline(const Hand_Indication* hand, double start,
                        const std::vector<Sample>& samples) {
        for (const auto& s : samples) {
            advanceTo(start, s.at);
            EXPECT_EQ(hand->handSprite->getOpacity(), s.opacity) << "at " << s.at;
            EXPECT_NEAR(hand->handSprite->getPositionX(), s.position.x, 8.0) << "at " << s.at;
            EXPECT_NEAR(hand->handSprite->getPositionY(), s.position.y, 8.0) << "at " << s.at;
        }
    }
};

TEST_F(HandTest, StartsInvisibleAndParked) {
    auto* hand = showHand();
    // A zero scale or a zero opacity is enough on its own to keep a sprite out of sight, so a hint
    // has to set both as well as the position.
    for (auto* s : {hand->handSprite, hand->firstRing, hand->secondRing}) {
        EXPECT_FLOAT_EQ(s->getScaleX(), 0.0f);
        EXPECT_FLOAT_EQ(s->getScaleY(), 0.0f);
        EXPECT_EQ(s->getOpacity(), 0);
        EXPECT_TRUE(parked(s));
    }
    EXPECT_EQ(hand->handSprite->getAnchorPoint(), (engine::Vec2{0.3f, 1.0f}));
    const auto overlays = h.trace().textsOf("overlay");
    EXPECT_EQ(std::count(overlays.begin(), overlays.end(), "Hand_Indication"), 1);
}

TEST_F(HandTest, OneWayMoveSlidesFadesAndParks) {
    auto* hand = showHand();
    const double start = h.gameSeconds();
    hand->OneWayMove(kFrom, kTo, 20, 0.5f, 0.65f, 1);
    EXPECT_FLOAT_EQ(hand->handSprite->getRotation(), 20.0f);
    EXPECT_FLOAT_EQ(hand->handSprite->getScale(), 0.65f);
    // With a delay of 0.5 s the hand already waits at kFrom at 0.4 s, still invisible. It shows
    // just after 0.5 s, arrives about 1 s later and is parked by 2.05 s.
    expectTimeline(
        hand, start,
        {{0.4, 0, kFrom}, {0.52, 255, kFrom}, {1.49, 255, kTo}, {2.05, 0, kParkedPosition}});
}

TEST_F(HandTest, TwoWayAndThreePointMovesFollowTheirPaths) {
    auto* hand = showHand();
    double start = h.gameSeconds();
    hand->TowWayMove(kFrom, kTo, 0, 0.0f, 1.0f, 1);
    expectTimeline(
        hand, start,
        {{0.02, 255, kFrom}, {0.99, 255, kTo}, {1.99, 255, kFrom}, {2.05, 0, kParkedPosition}});

    // The first hint has ended by now, so the second is timed from its own start. It passes kVia
    // near 1 s and reaches kTo near 2 s.
    start = h.gameSeconds();
    hand->TowMove(kFrom, kVia, kTo, 0, 0.0f, 1.0f, 1);
    expectTimeline(hand, start, {{0.99, 255, kVia}, {1.99, 255, kTo}, {2.55, 0, kParkedPosition}});
}

TEST_F(HandTest, BlinkFadesInAndOutOnTheSpot) {
    auto* hand = showHand();
    const double start = h.gameSeconds();
    hand->Blink(kFrom, 15, 0.2f, 0.65f, 2);
    // Each fade takes 0.5 s, after the 0.2 s delay. At 0.45 s half of 255 is 128, at 0.69 s 0.49 /
    // 0.5 of it is 250, and at 1.19 s about 5 is left. 1.69 s is near the top of the second blink.
    const std::vector<std::pair<double, int>> fades{
        {0.45, 128}, {0.69, 250}, {1.19, 5}, {1.69, 250}};
    for (const auto& [at, opacity] : fades) {
        advanceTo(start, at);
        EXPECT_NEAR(hand->handSprite->getOpacity(), opacity, 10) << "at " << at;
    }
    EXPECT_EQ(hand->handSprite->getPosition(), kFrom);
    advanceTo(start, 2.3);
    EXPECT_TRUE(parked(hand->handSprite));
}

TEST_F(HandTest, HideHandDuringTheDelayCancelsTheWholeHint) {
    auto* hand = showHand();
    hand->OneWayMove(kFrom, kTo, 0, 1.0f, 0.65f, -1);
    h.advance(0.5);
    hand->HideHand();
    EXPECT_TRUE(parked(hand->handSprite));
    // Each step is looked at because a start left pending would show the hand once the remaining
    // 0.5 s of delay had passed, and a check at the end alone could miss it.
    for (int i = 0; i < 180; ++i) {
        h.step();
        ASSERT_EQ(hand->handSprite->getOpacity(), 0) << "step " << i;
    }
    EXPECT_TRUE(parked(hand->handSprite));
}

TEST_F(HandTest, ABlinkDoesNotStopAMoveAlreadyRunning) {
    auto* hand = showHand();
    hand->OneWayMove(kFrom, kTo, 0, 0.0f, 0.65f, -1);
    hand->Blink(kVia, 0, 0.0f, 0.65f, -1);
    h.advance(0.3);
    // Neither hint ends by itself here, so a count of 2 means the blink was added to the move. A
    // caller that wants a single hint has to hide the hand first.
    EXPECT_EQ(hand->handSprite->getNumberOfRunningActions(), 2u);
}

TEST_F(HandTest, RingsPulseFromNothingAndPark) {
    auto* hand = showHand();
    const double start = h.gameSeconds();
    hand->Round1Indi1(kFrom, 0.0f, 1);
    // The first ring pulses once and parks itself, while this one goes on until HideRound2, so the
    // end of one must leave the other alone.
    hand->Round1Indi2(kTo, 0.0f, -1);
    advanceTo(start, 0.12);
    EXPECT_EQ(hand->firstRing->getOpacity(), 255);
    EXPECT_LT(hand->firstRing->getScale(), 0.2f);
    advanceTo(start, 0.62);
    EXPECT_NEAR(hand->firstRing->getScale(), 1.1f, 0.02f);
    advanceTo(start, 1.08);
    EXPECT_NEAR(hand->firstRing->getScale(), 0.9f, 0.02f);
    advanceTo(start, 1.2);
    EXPECT_TRUE(parked(hand->firstRing));
    EXPECT_EQ(hand->secondRing->getPosition(), kTo);
    hand->HideRound2();
    EXPECT_TRUE(parked(hand->secondRing));
    EXPECT_EQ(hand->secondRing->getOpacity(), 0);
    EXPECT_FLOAT_EQ(hand->firstRing->getRotation(), 0.0f);
}

TEST_F(HandTest, FullScreenBurstIgnoresThePointAndStartsLater) {
    auto* hand = showHand();
    const size_t before = hand->getChildrenCount();
    const double start = h.gameSeconds();
    hand->Particle(kFrom, 0.8f, true);
    // The burst becomes a child at once; only its start and its sound wait for the delay.
    ASSERT_EQ(hand->getChildrenCount(), before + 1);
    auto* stars = hand->currentParticle;
    EXPECT_EQ(stars->getPosition(), (engine::Vec2{512, 384}));
    EXPECT_EQ(stars->getLocalZOrder(), 1000);
    EXPECT_FLOAT_EQ(stars->getDuration(), 1.5f);
    EXPECT_FALSE(stars->isActive());

    advanceTo(start, 0.8 - 2 * kStep);
    EXPECT_EQ(played("tool_particle.mp3"), 0);
    advanceTo(start, 0.8 + 2 * kStep);
    EXPECT_EQ(played("tool_particle.mp3"), 1);
    EXPECT_TRUE(stars->isActive());

    hand->Particle(kTo, 0.0f, false);
    EXPECT_EQ(hand->currentParticle->getPosition(), kTo);
    EXPECT_EQ(hand->currentParticle->getLocalZOrder(), 0);
    h.advance(3.0);
    // Bursts stay until the scene ends.
    EXPECT_EQ(hand->getChildrenCount(), before + 2);
}

// Delays come as floats, most a hair off the decimal they were written as; each still ends on
// the step it names, not the one after.
TEST_F(HandTest, DelaysEndOnTheStepTheyName) {
    auto* hand = showHand();
    // 0.2f and 0.8f are a little above their decimals, 2.3f is a little below and 1.5f is exact,
    // so rounding is tried both ways.
    for (const float delay : {0.2f, 0.8f, 1.5f, 2.3f}) {
        SCOPED_TRACE(delay);
        const int chimes = played("tool_particle.mp3");
        const double start = h.gameSeconds();
        hand->OneWayMove(kFrom, kTo, 0, delay, 1.0f, 1);
        hand->Particle(kTo, delay, false);
        auto* burst = hand->currentParticle;
        advanceTo(start, delay - kStep);
        EXPECT_EQ(hand->handSprite->getOpacity(), 0);
        EXPECT_FALSE(burst->isActive());
        h.step();
        EXPECT_EQ(hand->handSprite->getOpacity(), 255);
        EXPECT_TRUE(burst->isActive());
        EXPECT_EQ(played("tool_particle.mp3"), chimes + 1);
        // The rounds share one hand, and the next one expects it invisible until its own delay is
        // over.
        hand->HideHand();
    }
}

// A newer burst asked for before an earlier one's delay runs out does not take over its start.
TEST_F(HandTest, EachBurstStartsWhenItsOwnDelayRunsOut) {
    auto* hand = showHand();
    const double start = h.gameSeconds();
    hand->Particle(kTo, 0.2f, false);
    // Kept here because the next Particle call points currentParticle at the newer burst.
    auto* burst = hand->currentParticle;
    hand->Particle(kFrom, 1.0f, true);
    auto* stars = hand->currentParticle;

    advanceTo(start, 0.2 + 2 * kStep);
    EXPECT_TRUE(burst->isActive());
    EXPECT_FALSE(stars->isActive());
    advanceTo(start, 1.0 + 2 * kStep);
    EXPECT_TRUE(stars->isActive());
    EXPECT_EQ(played("tool_particle.mp3"), 2);
}

}  // namespace
