#pragma once

#include <cstdint>
#include <random>

namespace engine {

// The shared generator, seeded from --seed.
class Random {
  public:
    explicit Random(uint64_t seed) : engine_(seed) {}
    void seed(uint64_t s) { engine_.seed(s); }
    // Uniform integer in [lo, hi].
    int uniform(int lo, int hi);
    // Uniform real in [0, 1).
    float unit();
    std::mt19937_64& generator() { return engine_; }

  private:
    std::mt19937_64 engine_;
};

// The running director's generator.
int randomInt(int lo, int hi);

}  // namespace engine
