/*
 * Assembles the bottle car from numbered pictures and sets its fans turning. addCarParts creates
 * the sprites in one pass and places them in a second, returning pointers to sprites that the car
 * layer owns. The two fan sprites in that array are what turnCarFans expects.
 */
#include "levels/BottleCar.h"

#include "app/GameState.h"

#include <cstdio>
#include <vector>

namespace {

std::string formatted(const char* format, int n) {
    char name[48];
    // snprintf cuts a name longer than 47 characters instead of overrunning the buffer.
    std::snprintf(name, sizeof name, format, n);
    return name;
}

std::shared_ptr<engine::Animation> fanFrames(const char* format, int frames) {
    std::vector<std::string> files;
    // Frame files count from 1, so the upper fan runs from L2_Fan_1_1.png to L2_Fan_1_11.png.
    for (int i = 1; i <= frames; ++i)
        files.push_back(formatted(format, i));
    return engine::Animation::create(std::move(files), 0.1);
}

}  // namespace

std::string carPartPicture(int part) {
    // Part 11 gives L2_bottle_car_11.png, part 12 gives L2_bottle_car_1.png.
    return formatted("L2_bottle_car_%d.png", part <= 11 ? part : 1);
}

CarParts addCarParts(engine::Node& carLayer, const std::array<CarPartPlace, kCarPartCount>& places,
                     float scale) {
    CarParts parts{};
    for (int part = 1; part <= kCarPartCount; ++part) {
        auto sprite = engine::Sprite::create(carPartPicture(part));
        sprite->setScale(scale);
        parts[static_cast<size_t>(part - 1)] = carLayer.addChild(std::move(sprite));
    }
    for (size_t i = 0; i < parts.size(); ++i) {
        parts[i]->setPosition(designPoint(places[i].at.x, places[i].at.y));
        parts[i]->setLocalZOrder(places[i].z);
    }
    return parts;
}

void turnCarFans(engine::Sprite& upperFan, engine::Sprite& frontFan) {
    // Eleven frames make a 1.1 s turn and the front fan's ten make 1.0 s, so the two drift in and
    // out of step.
    upperFan.runAction(
        engine::repeat(engine::animate(fanFrames("L2_Fan_1_%d.png", 11)), engine::kRepeatForever));
    frontFan.runAction(
        engine::repeat(engine::animate(fanFrames("L2_Fan_2_%d.png", 10)), engine::kRepeatForever));
}
