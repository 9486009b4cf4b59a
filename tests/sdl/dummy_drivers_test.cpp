// SDL's dummy drivers unless the environment names others: no display or sound card needed.
#include <gtest/gtest.h>

#include <cstdlib>

namespace {

class DummyDrivers : public ::testing::Environment {
  public:
    void SetUp() override {
        setenv("SDL_VIDEODRIVER", "dummy", 0);
        setenv("SDL_AUDIODRIVER", "dummy", 0);
    }
};

const auto* const registered = ::testing::AddGlobalTestEnvironment(new DummyDrivers);

}  // namespace
