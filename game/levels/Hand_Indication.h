#pragma once
// The hint overlay of a level: a pointing hand the level moves, blinks or hides, two pulsing
// rings, and the success bursts with their sound. It decides nothing itself.

#include <memory>

#include "engine/engine.h"

class Hand_Indication : public engine::Layer {
  public:
    static std::unique_ptr<Hand_Indication> create();
    static std::unique_ptr<engine::Scene> createScene();
    bool init() override;

    // Points are in the level layer's space; rotation in clockwise degrees; scale is multiplied
    // by averageRatio; repeat -1 is the largest count.
    void OneWayMove(engine::Vec2 from, engine::Vec2 to, int rotation, float delay, float scale,
                    int repeat);
    void TowWayMove(engine::Vec2 from, engine::Vec2 to, int rotation, float delay, float scale,
                    int repeat);
    void TowMove(engine::Vec2 from, engine::Vec2 via, engine::Vec2 to, int rotation, float delay,
                 float scale, int repeat);
    void Blink(engine::Vec2 position, int rotation, float delay, float scale, int repeat);
    void Round1Indi1(engine::Vec2 position, float delay, int repeat);
    void Round1Indi2(engine::Vec2 position, float delay, int repeat);
    void HideHand();
    void HideRound1();
    void HideRound2();
    void Particle(engine::Vec2 position, float delay, bool fullScreen);

    bool onTouchesBegan(engine::Touch* touch, engine::Event* event);
    void onTouchesMoved(engine::Touch* touch, engine::Event* event);
    void onTouchesEnded(engine::Touch* touch, engine::Event* event);

    engine::Sprite* handSprite = nullptr;
    engine::Sprite* firstRing = nullptr;
    engine::Sprite* secondRing = nullptr;
    engine::ParticleSystem* currentParticle = nullptr;
    engine::Vec2 touchPoint;

  private:
    engine::Sprite* addParkedSprite(const char* picture);
    void placeHand(engine::Vec2 at, int rotation, float scale);
    void pulseRing(engine::Sprite* ring, engine::Vec2 position, float delay, int repeat);
    static void park(engine::Sprite* sprite);
};
