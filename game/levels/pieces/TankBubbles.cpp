/*
 * Creates two particle effects, keeps them stopped while tools are being placed, and restarts both
 * just before the finale.
 */
#include "levels/pieces/TankBubbles.h"

#include "app/GameState.h"
#include "levels/LevelRunner.h"

void TankBubbles::build() {
    bubbles = addStoppedEffect("bubble.plist", {715, 295});
    beakerBubbles = addStoppedEffect("beaker_particle.plist", {715, 418});
}

engine::ParticleSystem* TankBubbles::addStoppedEffect(const char* plist, engine::Vec2 designAt) {
    auto effect = engine::ParticleSystem::create(plist);
    effect->setPosition(designPoint(designAt));
    effect->setScale(averageRatio());
    auto* added = level.addChild(std::move(effect), 1);
    // Stopped, not removed, so that allToolsPlaced can start the same effect again with
    // resetSystem.
    added->stopSystem();
    return added;
}

void TankBubbles::allToolsPlaced() {
    bubbles->resetSystem();
    beakerBubbles->resetSystem();
    level.playFinale();
}
