#pragma once
// The bottle car of Level 2, shared by the table it is built on and the road it drives on: its
// fourteen numbered parts and the turning of its two fans.

#include <array>
#include <string>

#include "engine/engine.h"

inline constexpr int kCarPartCount = 14;
// Part numbers (1-based) of the four wheels, and of the two fans.
inline constexpr std::array<int, 4> kCarWheelParts{1, 12, 13, 14};
inline constexpr int kUpperFanPart = 4;
inline constexpr int kFrontFanPart = 5;

// Parts 1 to 11 have a picture each; the three extra wheels reuse the first wheel's.
std::string carPartPicture(int part);

// Where a part sits in its car layer (design units) and its z-order there.
struct CarPartPlace {
    engine::Vec2 at;
    int z;
};
using CarParts = std::array<engine::Sprite*, kCarPartCount>;

// The fourteen parts, made in number order at `scale` and then placed; [n - 1] is part n.
CarParts addCarParts(engine::Node& carLayer, const std::array<CarPartPlace, kCarPartCount>& places,
                     float scale);

// Both fans turn frame by frame, 0.1 s a frame, for as long as the scene lives.
void turnCarFans(engine::Sprite& upperFan, engine::Sprite& frontFan);
