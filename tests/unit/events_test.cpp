/*
 * Checks how queued touches and keys reach nodes: who is offered a touch, who goes on hearing it,
 * and when it is dropped or cancelled. Recording listeners append their callbacks to `heard`, so a
 * test compares one ordered list of names. Input is queued first and the next step() delivers it
 * in queue order, several events at once if need be. The later tests use menus and buttons, which
 * add hit boxes, pictures and press states.
 */
#include "engine_fixture.h"

namespace enginetest {
namespace {

class EventsTest : public EngineTest {
  protected:
    // The base constructor has already built the director, so runLayer() can be called in the
    // initialiser list.
    EventsTest() : layer(runLayer()) {
        files.addPicture("item.png", 100, 50);
        files.addPicture("item_on.png", 100, 50);
    }

    // A full-window node whose listener records what it hears under `name`.
    Node* listenerNode(Node* parent, const std::string& name, bool claims, bool swallows,
                       int z = 0) {
        Node* n = parent->addChild(Node::createNode(), z);
        n->setContentSize({1024, 768});
        auto l = EventListenerTouchOneByOne::create();
        l->setSwallowTouches(swallows);
        // The return value is the claim: after true, the moves and the lift or cancel come here
        // too; after false, nothing more of this touch does. No position is tested, so a touch
        // anywhere counts.
        l->onTouchBegan = [this, name, claims](Touch*, Event*) {
            heard.push_back(name + " began");
            return claims;
        };
        l->onTouchMoved = [this, name](Touch*, Event*) { heard.push_back(name + " moved"); };
        l->onTouchEnded = [this, name](Touch* t, Event*) {
            heard.push_back(name + " ended");
            lastEnd = t->getLocation();
        };
        l->onTouchCancelled = [this, name](Touch*, Event*) {
            heard.push_back(name + " cancelled");
        };
        director->getEventDispatcher().addEventListenerWithSceneGraphPriority(l, n);
        return n;
    }

    Layer* layer;
    std::vector<std::string> heard;
    Vec2 lastEnd;
};

TEST_F(EventsTest, BeganGoesTopmostFirstAndASwallowingClaimStopsTheOffer) {
    // Higher z is offered first, and among equals the later sibling. A child with z 0 comes before
    // its parent and one with z -1 after it, which puts "under-mid" between "middle" and "bottom".
    listenerNode(layer, "bottom", true, false);
    Node* mid = listenerNode(layer, "middle", true, false);
    listenerNode(mid, "inner", false, false);
    listenerNode(mid, "under-mid", true, false, -1);
    listenerNode(layer, "top", false, false, 3);
    queueTouch(InputKind::TOUCH_DOWN, {5, 5});
    queueTouch(InputKind::TOUCH_MOVE, {6, 6});
    queueTouch(InputKind::TOUCH_UP, {7, 7});
    step();
    EXPECT_EQ(heard, (std::vector<std::string>{"top began", "inner began", "middle began",
                                               "under-mid began", "bottom began", "middle moved",
                                               "under-mid moved", "bottom moved", "middle ended",
                                               "under-mid ended", "bottom ended"}));

    heard.clear();
    // At z 2 it sits below "top" and above the rest. "top" refuses, so the offer reaches this one
    // and ends here.
    listenerNode(layer, "swallower", true, true, 2);
    tap({5, 5});
    EXPECT_EQ(heard, (std::vector<std::string>{"top began", "swallower began", "swallower ended"}));
}

TEST_F(EventsTest, OneFingerAtATime) {
    listenerNode(layer, "n", true, false);
    queueTouch(InputKind::TOUCH_DOWN, {5, 5}, 0);
    // Finger 0 is down, so this touch of finger 1 is ignored from press to lift. Its next press
    // counts because finger 0 has lifted by then.
    queueTouch(InputKind::TOUCH_DOWN, {50, 50}, 1);
    queueTouch(InputKind::TOUCH_MOVE, {51, 51}, 1);
    queueTouch(InputKind::TOUCH_UP, {52, 52}, 1);
    queueTouch(InputKind::TOUCH_UP, {8, 8}, 0);
    queueTouch(InputKind::TOUCH_DOWN, {60, 60}, 1);
    step();
    EXPECT_EQ(heard, (std::vector<std::string>{"n began", "n ended", "n began"}));
    // 8 and not 52: the end came from finger 0. The tolerance covers the conversion to view
    // coordinates and back.
    EXPECT_NEAR(lastEnd.x, 8, 1e-3);
}

// The lift was lost: the old touch is cancelled for those that claimed it before the new one
// is offered, so nothing stays held.
TEST_F(EventsTest, ASecondDownOfTheHeldFingerCancelsItsTouchFirst) {
    listenerNode(layer, "n", true, false);
    // Hears both offers but no cancel, since it claimed neither.
    listenerNode(layer, "refuser", false, false, 1);
    queueTouch(InputKind::TOUCH_DOWN, {5, 5});
    queueTouch(InputKind::TOUCH_MOVE, {6, 6});
    queueTouch(InputKind::TOUCH_DOWN, {40, 40});
    queueTouch(InputKind::TOUCH_UP, {41, 41});
    step();
    EXPECT_EQ(heard, (std::vector<std::string>{"refuser began", "n began", "n moved", "n cancelled",
                                               "refuser began", "n began", "n ended"}));
    EXPECT_NEAR(lastEnd.x, 41, 1e-3);
}

TEST_F(EventsTest, AClaimedTouchIsDroppedWhenItsSceneIsReplaced) {
    listenerNode(layer, "old", true, false);
    queueTouch(InputKind::TOUCH_DOWN, {5, 5});
    step();
    Layer* next = nullptr;
    {
        auto scene = Scene::create();
        next = scene->addChild(Layer::createLayer());
        director->replaceScene(std::move(scene));
    }
    // Attached before the step that makes its scene current, so it is in place when the rest of
    // the old touch arrives. It never claimed that touch and hears none of it; the old node gets
    // no cancel either.
    listenerNode(next, "new", true, false);
    step();
    queueTouch(InputKind::TOUCH_MOVE, {6, 6});
    queueTouch(InputKind::TOUCH_UP, {7, 7});
    step();
    EXPECT_EQ(heard, (std::vector<std::string>{"old began"}));
    tap({5, 5});
    EXPECT_EQ(heard, (std::vector<std::string>{"old began", "new began", "new ended"}));
}

TEST_F(EventsTest, ViewPixelsBecomeDesignUnitsWithYFlipped) {
    auto view = GLView::create("test");
    view->setFrameSize({2048, 1536});
    view->setDesignResolutionSize(1024, 768, ResolutionPolicy::EXACT_FIT);
    director->setOpenGLView(std::move(view));
    listenerNode(layer, "n", true, false);
    // Queued raw, as queueTouch() would convert from design units first. The view is twice the
    // design size, so (200, 100) becomes x = 100 and y = 768 - 50 = 718.
    director->getEventDispatcher().queue({InputKind::TOUCH_DOWN, 0, {200, 100}});
    director->getEventDispatcher().queue({InputKind::TOUCH_UP, 0, {200, 100}});
    step();
    EXPECT_EQ(lastEnd, (Vec2{100, 718}));
}

TEST_F(EventsTest, KeyReleasesReachKeyboardLayersOfTheRunningSceneTopmostFirst) {
    struct KeyLayer : Layer {
        std::string name;
        std::vector<std::string>* log = nullptr;
        void onKeyReleased(KeyCode key, Event*) override {
            log->push_back(name + " " + std::to_string(static_cast<int>(key)));
        }
    };
    std::vector<std::string> log;
    const auto add = [&](Node* parent, const std::string& name, bool enabled, int z) {
        auto* l = parent->addChild(std::make_unique<KeyLayer>(), z);
        l->name = name;
        l->log = &log;
        l->setKeyboardEnabled(enabled);
        return l;
    };
    add(layer, "low", true, 0);
    add(layer, "off", false, 1);
    add(layer, "high", true, 2);
    // Kept alive through the step, so its silence comes from not being the running scene.
    auto elsewhere = Scene::create();
    add(elsewhere.get(), "other scene", true, 0);
    director->getEventDispatcher().queue({InputKind::KEY_UP, 0, {}, KeyCode::BACK});
    step();
    // 6 is the numeric value of KeyCode::BACK.
    EXPECT_EQ(log, (std::vector<std::string>{"high 6", "low 6"}));
}

TEST_F(EventsTest, MenuSelectsOnPressActivatesOnReleaseAndCancelsElsewhere) {
    listenerNode(layer, "below", true, false);
    int activated = 0;
    auto item =
        MenuItemImage::create("item.png", "item_on.png", [&](MenuItemImage*) { ++activated; });
    item->setPosition(200, 200);  // centre; the box is 150..250 x 175..225
    Menu* menu = layer->addChild(Menu::create(std::move(item)));
    // `item` has been moved from, so the pointer is fetched from the menu that now owns it.
    MenuItemImage* it = menu->getItems().front();

    // The press lands exactly on the box's lower-left corner, which counts as inside; the lift may
    // come at another point of the item.
    queueTouch(InputKind::TOUCH_DOWN, {150, 175});
    step();
    EXPECT_EQ(it->getFileName(), "item_on.png");
    queueTouch(InputKind::TOUCH_UP, {249, 224});
    step();
    EXPECT_EQ(activated, 1);
    EXPECT_EQ(it->getFileName(), "item.png");

    // The menu keeps the touch it claimed even when the finger leaves the item, so this lift
    // neither activates nor reaches "below".
    queueTouch(InputKind::TOUCH_DOWN, {200, 200});
    queueTouch(InputKind::TOUCH_MOVE, {400, 400});
    queueTouch(InputKind::TOUCH_UP, {400, 400});
    step();
    EXPECT_EQ(activated, 1);
    EXPECT_TRUE(heard.empty());  // swallowed by the menu

    // Off the item, disabled, hidden or squeezed to nothing: the touch goes on below.
    tap({300, 300});
    menu->setEnabled(false);
    tap({200, 200});
    menu->setEnabled(true);
    it->setVisible(false);
    tap({200, 200});
    it->setVisible(true);
    // "below" is a child of this layer too, yet still hears the tap because its callbacks check no
    // position.
    layer->setScale(0);
    tap({200, 200});
    EXPECT_EQ(activated, 1);
    // Four taps went through, each heard as one began and one ended.
    EXPECT_EQ(heard.size(), 8u);
}

TEST_F(EventsTest, ButtonsReportEndedOnlyWhenLiftedInside) {
    std::vector<Button::TouchEventType> events;
    files.addPicture("item_off.png", 100, 50);
    Button* button = layer->addChild(Button::create("item.png", "item_on.png", "item_off.png"));
    button->setPosition(500, 400);
    button->addTouchEventListener([&](Button*, Button::TouchEventType e) { events.push_back(e); });
    using T = Button::TouchEventType;
    tap({500, 400});
    // The box spans 450..550 across, so x = 700 is outside: the move is reported and the lift
    // becomes CANCELED.
    queueTouch(InputKind::TOUCH_DOWN, {500, 400});
    queueTouch(InputKind::TOUCH_MOVE, {700, 400});
    queueTouch(InputKind::TOUCH_UP, {700, 400});
    step();
    button->setEnabled(false);
    EXPECT_EQ(button->getFileName(), "item_off.png");
    tap({500, 400});
    EXPECT_EQ(events, (std::vector<T>{T::BEGAN, T::ENDED, T::BEGAN, T::MOVED, T::CANCELED}));
}

TEST_F(EventsTest, TouchesStillHitAChildOfALayerSqueezedUnderTheBanner) {
    int pressed = 0;
    // Anchored at the top edge, the layer keeps y = 768 in place and everything lower is pulled up
    // towards it.
    layer->setAnchorPoint({0.5f, 1.0f});
    layer->setScaleY(0.875f);
    Button* button = layer->addChild(Button::create("item.png"));
    button->setPosition(512, 100);  // 75..125 in the layer -> 768 - 0.875 * (768 - y) on screen
    button->addTouchEventListener([&](Button*, Button::TouchEventType e) {
        if (e == Button::TouchEventType::ENDED)
            ++pressed;
    });
    // On screen the button spans y 161.625..205.375. The taps land at 204.5, 162.5 and 157.25, so
    // two hit just inside its edges and the third passes below.
    tap({512, 768 - 0.875f * (768 - 124)});
    tap({512, 768 - 0.875f * (768 - 76)});
    tap({512, 768 - 0.875f * (768 - 70)});  // inside the unsqueezed box only
    EXPECT_EQ(pressed, 2);
}

}  // namespace
}  // namespace enginetest
