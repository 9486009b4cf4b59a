/*
 * Exercises the scene tree: where a node's box lands, how points convert between node and world
 * space, what order a tree is drawn in, and what happens to a node's actions, timers and listeners
 * when it leaves the tree. Geometry is checked on nodes alone, while drawing is read back from the
 * fixture's renderer after a step. A parent owns its children through unique pointers, so the raw
 * pointers kept from addChild are good only while the parent, or whoever detached the child, holds
 * it.
 */
#include "engine_fixture.h"

namespace enginetest {
namespace {

// Compares the lower left corner and the size, within a thousandth because rotated boxes pass
// through sines and cosines.
void expectRect(const Rect& r, float x, float y, float w, float h) {
    EXPECT_NEAR(r.getMinX(), x, 1e-3);
    EXPECT_NEAR(r.getMinY(), y, 1e-3);
    EXPECT_NEAR(r.size.width, w, 1e-3);
    EXPECT_NEAR(r.size.height, h, 1e-3);
}

using NodeTest = EngineTest;

TEST_F(NodeTest, AnchorPointLandsOnThePositionAndScaleAndRotationPivotAboutIt) {
    struct Case {
        Vec2 anchor;
        float scaleX, scaleY, rotation;
        Rect box;
    };
    // A 100 x 50 node at (200, 300).
    const Case cases[] = {
        {{0, 0}, 1, 1, 0, {200, 300, 100, 50}},
        {{0.5f, 0.5f}, 1, 1, 0, {150, 275, 100, 50}},
        {{1, 1}, 1, 1, 0, {100, 250, 100, 50}},
        {{0.5f, 0.5f}, 2, 2, 0, {100, 250, 200, 100}},
        {{0, 0}, -1, 1, 0, {100, 300, 100, 50}},        // mirrored about the anchor
        {{0.5f, 0.5f}, 1, 1, 90, {175, 250, 50, 100}},  // quarter turn about the centre
        {{0, 0}, 1, 1, 90, {200, 200, 50, 100}},        // clockwise: +x turns to -y
    };
    // The anchor is a fraction of the content size. Centred at scale 2, the box is 200 x 100 and
    // starts half of that before (200, 300), at (100, 250). Turned 90 degrees about the corner, x
    // runs from 200 to 250 and y from 300 down to 200.
    for (const Case& c : cases) {
        Node n;
        n.setContentSize({100, 50});
        n.setPosition(200, 300);
        n.setAnchorPoint(c.anchor);
        n.setScale(c.scaleX, c.scaleY);
        n.setRotation(c.rotation);
        SCOPED_TRACE(testing::Message() << "anchor " << c.anchor.x << "," << c.anchor.y << " scale "
                                        << c.scaleX << "," << c.scaleY << " rot " << c.rotation);
        expectRect(n.getBoundingBox(), c.box.origin.x, c.box.origin.y, c.box.size.width,
                   c.box.size.height);
    }
}

TEST_F(NodeTest, LayerPositionNamesItsCornerWhileItScalesAboutItsAnchor) {
    auto layer = Layer::createLayer();
    layer->setAnchorPoint({0.5f, 0.5f});
    layer->setPosition(100, 50);
    // For a plain node an anchor of one half would put the corner at (100 - 512, 50 - 384); a
    // layer takes its position as the corner whatever the anchor.
    expectRect(layer->getBoundingBox(), 100, 50, 1024, 768);

    // The banner squeeze: anchored at the top middle, the top edge stays at 768.
    layer->setPosition(0, 0);
    layer->setAnchorPoint({0.5f, 1.0f});
    layer->setScaleY(0.875f);
    // The height is 768 * 0.875 = 672, and with the top held at 768 the bottom rises to 96.
    expectRect(layer->getBoundingBox(), 0, 96, 1024, 672);
    auto* child = layer->addChild(Node::createNode());
    child->setPosition(512, 700);
    // The child sits 68 below the top edge, and that gap shrinks with the layer: 768 - 59.5 =
    // 708.5.
    const Vec2 world = child->convertToWorldSpace({0, 0});
    EXPECT_NEAR(world.x, 512, 1e-3);
    EXPECT_NEAR(world.y, 768 - 0.875f * 68, 1e-3);
}

TEST_F(NodeTest, ConversionsRoundTripThroughNestedTransforms) {
    Node root;
    root.setPosition(300, 200);
    root.setRotation(30);
    root.setScale(1.5f);
    auto* mid = root.addChild(Node::createNode());
    mid->setPosition(-40, 25);
    // The mirror and the uneven scale make the chain more than a turn and a zoom, so swapped steps
    // in a conversion would show.
    mid->setScale(-1, 2);
    auto* leaf = mid->addChild(Node::createNode());
    leaf->setContentSize({10, 10});
    leaf->setAnchorPoint({0.5f, 0.5f});
    leaf->setPosition(7, 9);
    leaf->setRotation(-75);
    const Vec2 world{412, -33};
    const Vec2 back = leaf->convertToWorldSpace(leaf->convertToNodeSpace(world));
    EXPECT_NEAR(back.x, world.x, 1e-3);
    EXPECT_NEAR(back.y, world.y, 1e-3);
    // The anchor of the leaf sits at its position in its parent.
    const Vec2 anchorInMid = mid->convertToNodeSpace(leaf->convertToWorldSpace({5, 5}));
    // (5, 5) is the centre of the 10 x 10 leaf and so its anchor. Its own rotation pivots there
    // and can't move it.
    EXPECT_NEAR(anchorInMid.x, 7, 1e-3);
    EXPECT_NEAR(anchorInMid.y, 9, 1e-3);
}

TEST_F(NodeTest, DrawOrderSortsByZStablyAndPutsNegativeZBeforeTheParent) {
    drawEverything();
    // Each sprite gets a picture of its own, so the list of textures drawn spells out the draw
    // order.
    for (const char* name : {"parent", "a", "b", "c", "d", "e"})
        files.addPicture(name, 10, 10);
    auto scene = Scene::create();
    auto* parent = scene->addChild(Sprite::create("parent"));
    parent->setPosition(100, 100);  // children and all inside the frame
    parent->addChild(Sprite::create("a"), 0);
    parent->addChild(Sprite::create("b"), -1);
    parent->addChild(Sprite::create("c"), 2);
    parent->addChild(Sprite::create("d"), 0);
    auto* e = parent->addChild(Sprite::create("e"), -1);
    director->runWithScene(std::move(scene));
    step();
    // The two at -1 come before the parent in the order they were added, then a and d at 0, then c
    // at 2.
    EXPECT_EQ(renderer.textures(), (std::vector<std::string>{"b", "e", "parent", "a", "d", "c"}));

    // A new z on a child already in the tree must take effect by the next step: 5 puts e behind
    // nobody, after c.
    e->setLocalZOrder(5);
    step();
    EXPECT_EQ(renderer.textures(), (std::vector<std::string>{"b", "parent", "a", "d", "c", "e"}));

    // Hidden: the subtree goes, the box stays.
    const Rect box = parent->getBoundingBox();
    parent->setVisible(false);
    step();
    EXPECT_TRUE(renderer.quads.empty());
    EXPECT_EQ(parent->getBoundingBox(), box);
}

TEST_F(NodeTest, OpacityAndColourAreEachNodesOwn) {
    drawEverything();
    files.addPicture("pic", 10, 10);
    Layer* layer = runLayer();
    auto* parent = layer->addChild(Sprite::create("pic"));
    parent->setPosition(100, 100);
    parent->setOpacity(40);
    parent->setColor({10, 20, 30});
    // An invisible layer must not fade what it holds: the sprites below keep their own alpha.
    layer->setOpacity(0);
    parent->addChild(Sprite::create("pic"));
    step();
    // One submission for both: they share a picture.
    ASSERT_EQ(renderer.quads.size(), 1u);
    ASSERT_EQ(renderer.quads[0].vertices.size(), 8u);
    EXPECT_EQ(renderer.quads[0].vertices[0].color, (Color4B{10, 20, 30, 40}));
    // Each sprite brings four vertices, so number 4 is the first of the child, still plain white
    // and opaque under its tinted parent.
    EXPECT_EQ(renderer.quads[0].vertices[4].color, (Color4B{255, 255, 255, 255}));
}

TEST_F(NodeTest, TagsFindTheFirstMatchAndAddingKeepsTheChildsOwnOrderAndTag) {
    Node root;
    auto first = Node::createNode();
    first->setLocalZOrder(3);
    first->setTag(7);
    Node* a = root.addChild(std::move(first));
    // This overload sets z and tag, while the one above leaves both as the node had them.
    Node* b = root.addChild(Node::createNode(), 0, 7);
    EXPECT_EQ(root.getChildByTag(7), a);
    EXPECT_EQ(a->getLocalZOrder(), 3);
    // Only one node goes, though two carry the tag; the next lookup then finds b.
    root.removeChildByTag(7);
    EXPECT_EQ(root.getChildByTag(7), b);
    EXPECT_EQ(root.getChildByTag(99), nullptr);
}

TEST_F(NodeTest, RemovalInsideAStepIsDeferredAndStopsTheNodesActionsTimersAndListeners) {
    Layer* layer = runLayer();
    Probe::alive = 0;
    auto* doomed = layer->addChild(std::make_unique<Probe>());
    // A child of doomed, despite its name: removing the parent has to clean up the whole subtree.
    auto* sibling = doomed->addChild(std::make_unique<Probe>());
    int siblingFired = 0;
    bool hookCalled = false;
    sibling->schedule([&](float) { ++siblingFired; }, "tick");
    Action* act = sibling->runAction(moveBy(5.0, {100, 0}));
    act->setOnStop([&] { hookCalled = true; });
    auto listener = EventListenerTouchOneByOne::create();
    listener->onTouchBegan = [](Touch*, Event*) { return true; };
    director->getEventDispatcher().addEventListenerWithSceneGraphPriority(listener, sibling);
    // Counted with the new listener already in, so one fewer is expected after the removal.
    const size_t listenersBefore = director->getEventDispatcher().listenerCount();

    int aliveDuringStep = -1;
    doomed->scheduleOnce(
        [&](float) {
            doomed->removeFromParent();
            // Both probes must survive their removal here, because this callback belongs to a
            // timer of the node being removed.
            aliveDuringStep = Probe::alive;
        },
        0.0, "remove");
    step();
    EXPECT_EQ(aliveDuringStep, 2);  // still in memory while the step runs
    EXPECT_EQ(Probe::alive, 0);
    EXPECT_TRUE(hookCalled);
    EXPECT_EQ(director->getEventDispatcher().listenerCount(), listenersBefore - 1);
    // Read after the removal instead of assumed, so the test doesn't depend on whether the tick
    // came before the removal in that step.
    const int fired = siblingFired;
    step(3);
    EXPECT_EQ(siblingFired, fired);
    EXPECT_EQ(layer->getChildrenCount(), 0u);

    // Outside a step nothing walks the tree: freed at once.
    auto* now = layer->addChild(std::make_unique<Probe>());
    now->removeFromParent();
    EXPECT_EQ(Probe::alive, 0);
}

TEST_F(NodeTest, DetachedNodesKeepTheirActionsButPauseThem) {
    Layer* layer = runLayer();
    auto* n = layer->addChild(Node::createNode());
    n->runAction(moveBy(1.0, {60, 0}));
    step(30);
    // Ownership passes to the caller, which keeps n valid while it is out of the tree.
    auto owned = layer->detachChild(n);
    ASSERT_NE(owned, nullptr);
    EXPECT_FALSE(n->isRunning());
    step(30);
    // Half of the 60 was covered in the first 30 steps; the 30 steps spent detached add nothing.
    EXPECT_NEAR(n->getPositionX(), 30, 1e-3);
    layer->addChild(std::move(owned));
    // Back in the tree, the action carries on from its halfway point and needs only the other 30
    // steps.
    step(30);
    EXPECT_FLOAT_EQ(n->getPositionX(), 60);
}

}  // namespace
}  // namespace enginetest
