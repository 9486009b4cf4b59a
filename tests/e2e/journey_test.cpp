#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/sprite.h"
#include "support/game_harness.h"

// A child's journeys through the menus: only touches, keys and time; the screen is read back
// from the trace of scene starts and from what is drawn where.
namespace qbtest {
namespace {

constexpr engine::Vec2 kPlay{275, 181};
constexpr engine::Vec2 kLeftArrow{110, 384};
constexpr engine::Vec2 kRightArrow{914, 384};
constexpr engine::Vec2 kHome{70, 698};

std::vector<std::string> scenes(Harness& h) {
    return h.trace().textsOf("scene");
}

std::string currentScene(Harness& h) {
    const auto all = scenes(h);
    return all.empty() ? std::string() : all.back();
}

// Which page sits in the middle of the list: the page picture under the centre.
int centredPage(Harness& h) {
    auto* list = h.runningRoot();
    int found = 0;
    for (const auto& child : list->getChildren()) {
        const auto* sprite = dynamic_cast<const engine::Sprite*>(child.get());
        if (sprite == nullptr || sprite->getPosition() != engine::Vec2{512, 384})
            continue;
        const auto& file = sprite->getFileName();
        if (file.rfind("Level_", 0) == 0)
            found = file[6] - '0';
    }
    return found;
}

class Journey : public testing::Test {
  protected:
    void launchAndWaitForTitle() {
        h.launch();
        h.advance(7.0);
        h.step();
        ASSERT_EQ(currentScene(h), "Main_Screen");
        h.advance(2.0);  // the title keeps input closed for its first two seconds
    }
    void playToTheList() {
        h.tap(kPlay);
        h.advance(0.4);
        h.step();
        ASSERT_EQ(currentScene(h), "loading_add");
        h.advance(2.0);
        h.step();
        ASSERT_EQ(currentScene(h), "LevelScreen");
        h.advance(1.0);  // the fade
    }
    void tapAndSettle(engine::Vec2 point) {
        h.tap(point);
        h.advance(1.0);
    }

    GameHarness h;
};

TEST_F(Journey, LaunchPlayPageAroundAndGoHome) {
    launchAndWaitForTitle();
    playToTheList();
    EXPECT_EQ(centredPage(h), 1);

    tapAndSettle(kRightArrow);
    tapAndSettle(kRightArrow);
    EXPECT_EQ(centredPage(h), 3);
    tapAndSettle(kLeftArrow);
    tapAndSettle(kLeftArrow);
    EXPECT_EQ(centredPage(h), 1);
    tapAndSettle(kLeftArrow);  // dimmed at the first page
    EXPECT_EQ(centredPage(h), 1);

    tapAndSettle(kRightArrow);
    h.tap(kHome);
    h.advance(0.6);
    EXPECT_EQ(currentScene(h), "Main_Screen");
    EXPECT_EQ(scenes(h), (std::vector<std::string>{"loading_add", "Main_Screen", "loading_add",
                                                   "LevelScreen", "Main_Screen"}));

    // The list reopens on the page last shown.
    h.advance(2.0);
    playToTheList();
    EXPECT_EQ(centredPage(h), 2);
}

TEST_F(Journey, BackKeyFromTheListFadesToTheTitleWhoseBackKeyGoesToTheHost) {
    launchAndWaitForTitle();
    playToTheList();
    h.key(6);
    h.advance(0.5);
    EXPECT_EQ(currentScene(h), "Main_Screen");
    EXPECT_FALSE(h.host().called("popup1"));

    h.advance(2.0);
    h.key(6);
    EXPECT_EQ(h.host().count("popup1"), 1u);
    EXPECT_EQ(currentScene(h), "Main_Screen");
}

}  // namespace
}  // namespace qbtest
