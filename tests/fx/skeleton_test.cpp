/*
 * Checks how skeleton and atlas texts are parsed, how animations pose bones over time, and what is
 * drawn from the result. The reader and pose tests use the embedded texts directly, without files,
 * and compare with values worked out by hand. The SkeletonFiles tests put the same texts into a
 * fake platform's file table, build a director on it, load by file name and inspect recorded draw
 * calls or log lines. Time moves by explicit update calls that pass the seconds since the previous
 * one; in the last test the director's steps drive it instead.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>
#include <string>
#include <vector>

#include "engine/director.h"
#include "engine/draw_context.h"
#include "engine/skeleton.h"
#include "engine/texture_cache.h"
#include "fx_fakes.h"
#include "fx_skeleton_data.h"

namespace {

using engine::SkeletonAnimation;

// root at the origin; body 10,20 turned 90 degrees; arm 50 along the body.
const char* const kSkeleton = R"({
  "skeleton": { "width": 40, "height": 90 },
  "bones": [
    { "name": "root" },
    { "name": "body", "parent": "root", "x": 10, "y": 20, "rotation": 90 },
    { "name": "arm", "parent": "body", "x": 50, "length": 30 }
  ],
  "slots": [
    { "name": "body", "bone": "body", "attachment": "torso" },
    { "name": "hand", "bone": "arm", "attachment": "open", "color": "ffffff80" }
  ],
  "skins": { "default": {
    "body": { "torso": { "width": 20, "height": 40 } },
    "hand": { "open": { "path": "hand_open", "x": 5, "width": 10, "height": 6 },
              "closed": { "path": "hand_closed", "width": 10, "height": 6 } }
  } },
  "animations": {
    "turn": { "bones": {
      "arm": { "rotate": [ { "time": 0, "angle": 0 }, { "time": 1, "angle": 90 } ] },
      "body": { "translate": [ { "time": 0, "x": 0, "y": 0, "curve": "stepped" },
                               { "time": 1, "x": 10, "y": 0 } ] } } },
    "jump": { "bones": { "root": { "translate": [ { "time": 0 }, { "time": 0.5, "y": 30 } ] } } },
    "grab": { "slots": { "hand": { "attachment": [ { "time": 0.25, "name": "closed" },
                                                   { "time": 0.5, "name": null } ] } } },
    "ease": { "bones": { "arm": { "rotate": [
      { "time": 0, "angle": 0, "curve": [ 0, 0.33333333, 1, 0.66666667 ] },
      { "time": 1, "angle": 80 } ] } } },
    "ease4": { "bones": { "arm": { "rotate": [
      { "time": 0, "angle": 0, "curve": 0.33333333, "c2": 0, "c3": 0.66666667, "c4": 0 },
      { "time": 1, "angle": 80 } ] } } },
    "grow": { "bones": { "arm": { "scale": [ { "time": 0 }, { "time": 1, "x": 3, "y": 0.5 } ] } } }
  }
})";

// Page 64 x 64: the torso upright, the open hand turned and trimmed.
const char* const kAtlas = R"(
char.png
size: 64,64
format: RGBA8888
filter: Linear,Linear
repeat: none
torso
  rotate: false
  xy: 0, 0
  size: 20, 40
  orig: 20, 40
  offset: 0, 0
  index: -1
hand_open
  rotate: true
  xy: 30, 0
  size: 10, 6
  orig: 12, 8
  offset: 1, 1
  index: -1
hand_closed
  xy: 40, 0
  size: 10, 6
)";

// A failed parse is reported with EXPECT because the ASSERT macros need a function that returns
// void. The scale goes to the parser alone; the node that later uses the data is not told about
// it.
std::shared_ptr<engine::SkeletonData> skeletonData(float scale = 1.0f) {
    auto data = engine::parseSkeletonJson(kSkeleton, scale);
    EXPECT_TRUE(data);
    return data;
}

// Null as the second argument to init means that the pose tests need neither an atlas nor a
// renderer. The caller owns the node and moves its time with update; no scene is involved.
std::unique_ptr<SkeletonAnimation> skeleton(float scale = 1.0f) {
    auto node = std::make_unique<SkeletonAnimation>();
    node->init(skeletonData(scale), nullptr);
    return node;
}

// A bone's expected pose with its parents' transforms applied; rotation is in degrees,
// counter-clockwise. The default scales let cases that do not touch scale give three numbers.
struct Expected {
    float x, y, rotation;
    float scaleX = 1.0f, scaleY = 1.0f;
};

// Looks the bone up by name and compares its pose within small tolerances. A failing ASSERT leaves
// this helper but not the calling test, and it keeps the lines below from reading an empty result.
void expectPose(const SkeletonAnimation& s, const std::string& bone, const Expected& e,
                const std::string& what) {
    const auto pose = s.bonePose(bone);
    ASSERT_TRUE(pose) << what;
    EXPECT_NEAR(pose->position.x, e.x, 1e-3) << what;
    EXPECT_NEAR(pose->position.y, e.y, 1e-3) << what;
    // Compares angles modulo a full turn: remainder brings the difference into -180 to 180, so 270
    // and -90 count as equal.
    EXPECT_NEAR(std::remainder(pose->rotation - e.rotation, 360.0f), 0.0f, 1e-2) << what;
    EXPECT_NEAR(pose->scale.x, e.scaleX, 1e-4) << what;
    EXPECT_NEAR(pose->scale.y, e.scaleY, 1e-4) << what;
}

// The body is turned 90 degrees, so the arm's offset of 50 along the body's x axis points up: y is
// 20 + 50 = 70 and x stays 10. The arm has no rotation of its own and inherits 90. An unknown bone
// gives an empty result rather than a default pose.
TEST(Skeleton, SetupPoseChainsParentTransforms) {
    const auto s = skeleton();
    expectPose(*s, "root", {0, 0, 0}, "root");
    expectPose(*s, "body", {10, 20, 90}, "body");
    expectPose(*s, "arm", {10, 70, 90}, "arm");
    EXPECT_FALSE(s->bonePose("tail"));
    EXPECT_EQ(s->slotAttachment("hand"), "open");
}

// Each case plays one animation in a single update. Rotate and translate keys add to the setup
// pose: halfway through turn, 45 degrees on top of the inherited 90 give 135. The first key of
// grow names no x or y, so scale starts from 1 and at half time reaches 2 in x and 0.75 in y.
TEST(Skeleton, TimelinesSampleLinearSteppedAndCurves) {
    struct Case {
        const char* animation;
        bool loop;
        float time;
        const char* bone;
        Expected pose;
    };
    // The curve array of ease holds the control points (0, 1/3) and (1, 2/3). Its y grows evenly
    // with t, so at time 0.104, where t is 0.2, the arm has turned 80 * 0.2 = 16 degrees, to 106.
    // In ease4 the points are four separate numbers, (1/3, 0) and (2/3, 0), which makes x even and
    // y = t^3: at 0.5 that is 80 / 8 = 10, giving 100. The looped turn at 1.25 wraps to 0.25, or
    // 22.5 degrees, with the stepped body move back at its first key.
    const std::vector<Case> cases = {
        {"turn", false, 0.5f, "arm", {10, 70, 135}},  // linear rotate
        {"turn", false, 0.5f, "body", {10, 20, 90}},  // stepped translate holds its first key
        {"turn", false, 1.0f, "body", {20, 20, 90}},
        {"turn", false, 1.0f, "arm", {20, 70, 180}},
        {"turn", false, 3.0f, "arm", {20, 70, 180}},     // holds the end
        {"turn", true, 1.25f, "arm", {10, 70, 112.5f}},  // loops
        {"jump", false, 0.25f, "arm", {10, 85, 90}},
        {"ease", false, 0.104f, "arm", {10, 70, 106}},  // x(t) = 3t^2 - 2t^3 solved for t = 0.2
        {"ease4", false, 0.5f, "arm", {10, 70, 100}},   // y(0.5) = 1/8
        {"grow", false, 0.5f, "arm", {10, 70, 90, 2, 0.75f}},
    };
    for (const Case& c : cases) {
        const std::string what = std::string(c.animation) + " at " + std::to_string(c.time);
        auto s = skeleton();
        // A fresh skeleton per case keeps one pose from leaking into the next, and stopping here
        // on an unknown name avoids a misleading pose failure below.
        ASSERT_TRUE(s->setAnimation(0, c.animation, c.loop)) << what;
        s->update(c.time);
        expectPose(*s, c.bone, c.pose, what);
    }
}

TEST(Skeleton, QueuedAnimationStartsWhenTheFirstEnds) {
    auto s = skeleton();
    s->setAnimation(0, "jump", false);
    ASSERT_TRUE(s->addAnimation(0, "turn", false));
    s->update(0.25f);
    EXPECT_EQ(s->getCurrentAnimation(), "jump");
    s->update(0.25f);
    EXPECT_EQ(s->getCurrentAnimation(), "turn");
    s->update(0.25f);
    expectPose(*s, "arm", {10, 70, 112.5f}, "turn 0.25 s in, root back in its setup place");
}

TEST(Skeleton, QueuedAfterALoopWaitsForTheEndOfThatLoop) {
    auto s = skeleton();
    s->setAnimation(0, "jump", true);
    s->update(0.6f);
    s->addAnimation(0, "turn", false);
    s->update(0.3f);
    EXPECT_EQ(s->getCurrentAnimation(), "jump");
    expectPose(*s, "arm", {10, 94, 90}, "second loop of jump at 0.4");
    s->update(0.2f);
    EXPECT_EQ(s->getCurrentAnimation(), "turn");
    expectPose(*s, "arm", {10, 70, 99}, "turn at 0.1");
}

// The delay of 0.25 s ends turn well before its last key at 1 s. At 0.3 s jump has run for 0.05 s
// and lifted the root by 3, and the arm is back at 90 because turn no longer applies.
TEST(Skeleton, DelaysCountFromTheStartOfThePreviousEntry) {
    auto s = skeleton();
    s->setAnimation(0, "turn", false);
    s->addAnimation(0, "jump", false, 0.25f);
    s->update(0.3f);
    EXPECT_EQ(s->getCurrentAnimation(), "jump");
    expectPose(*s, "arm", {10, 73, 90}, "jump at 0.05");

    auto waiting = skeleton();
    waiting->addAnimation(0, "jump", false, 0.5f);  // empty track: waits, then plays
    waiting->update(0.25f);
    expectPose(*waiting, "arm", {10, 70, 90}, "still waiting");
    // The total of 0.75 s less the 0.5 s delay leaves 0.25 s of jump, a lift of 15.
    waiting->update(0.5f);
    expectPose(*waiting, "arm", {10, 85, 90}, "jump at 0.25");
}

// The steps are increments, so the checks fall at 0.1, 0.3 and 0.6 s, around the keys at 0.25 and
// 0.5. Before the first key the setup attachment shows. A null name hides the slot, and the query
// then gives an empty string, the same answer as for a slot that does not exist.
TEST(Skeleton, AttachmentTimelineSwapsAndHidesRegions) {
    auto s = skeleton();
    s->setAnimation(0, "grab", false);
    const std::vector<std::pair<float, std::string>> steps = {
        {0.1f, "open"}, {0.2f, "closed"}, {0.3f, ""}};
    for (const auto& [dt, shown] : steps) {
        s->update(dt);
        EXPECT_EQ(s->slotAttachment("hand"), shown) << dt;
    }
    EXPECT_EQ(s->slotAttachment("nose"), "");
}

// Clearing the tracks ends playback but leaves the last pose, and further updates do not change
// it; setToSetupPose is what resets the bones. An unknown name or a negative track makes the call
// return false and starts nothing, so the current animation stays empty.
TEST(Skeleton, SetupPoseClearTracksAndUnknownNames) {
    auto s = skeleton();
    s->setAnimation(0, "turn", false);
    s->update(0.5f);
    s->clearTracks();
    EXPECT_EQ(s->getCurrentAnimation(), "");
    s->update(0.5f);
    expectPose(*s, "arm", {10, 70, 135}, "a cleared track leaves the pose");
    s->setToSetupPose();
    expectPose(*s, "arm", {10, 70, 90}, "setup pose");

    EXPECT_FALSE(s->setAnimation(0, "dance", true));
    EXPECT_FALSE(s->addAnimation(0, "dance", true));
    EXPECT_FALSE(s->setAnimation(-1, "turn", true));
    EXPECT_EQ(s->getCurrentAnimation(), "");
    const auto names = s->animationNames();
    // Compared as sets, so the order in which the names come back does not matter.
    EXPECT_EQ(std::set<std::string>(names.begin(), names.end()),
              (std::set<std::string>{"turn", "jump", "grab", "ease", "ease4", "grow"}));
}

// Bone offsets and translate keys both double while the rotation stays at 90: the arm's setup y is
// (20 + 50) * 2 = 140, and the lift of 30 becomes 60, giving 200.
TEST(Skeleton, ScaleFactorScalesLengthsNotAngles) {
    auto s = skeleton(2.0f);
    expectPose(*s, "arm", {20, 140, 90}, "setup");
    s->setAnimation(0, "jump", false);
    s->update(0.5f);
    expectPose(*s, "arm", {20, 200, 90}, "jump end");
}

// The appended text starts with a blank line, which closes the first page and lets the next name
// open a second one. The hand_closed entry leaves out rotate, orig, offset and index, so the
// reader must supply 0 degrees, an original size equal to the stored one, no offset and index -1.
// Rotate is either true, read as 90 degrees, or a number such as 270.
TEST(Atlas, ReadsPagesAndRegions) {
    const std::string text = std::string(kAtlas) +
                             "\nsecond.png\nsize: 32,16\nfilter: Nearest,Nearest\n"
                             "star\n  rotate: 270\n  xy: 1, 2\n  size: 3, 4\n  index: 5\n";
    const auto atlas = engine::parseAtlas(text);
    ASSERT_TRUE(atlas);
    ASSERT_EQ(atlas->pages.size(), 2u);
    EXPECT_EQ(atlas->pages[0].name, "char.png");
    EXPECT_EQ(atlas->pages[0].width, 64);
    EXPECT_EQ(atlas->pages[1].name, "second.png");
    EXPECT_EQ(atlas->pages[1].height, 16);

    struct Case {
        const char* name;
        int page, degrees, index;
        float x, y, w, h, origW, origH, offX, offY;
    };
    for (const Case& c : {Case{"torso", 0, 0, -1, 0, 0, 20, 40, 20, 40, 0, 0},
                          Case{"hand_open", 0, 90, -1, 30, 0, 10, 6, 12, 8, 1, 1},
                          Case{"hand_closed", 0, 0, -1, 40, 0, 10, 6, 10, 6, 0, 0},
                          Case{"star", 1, 270, 5, 1, 2, 3, 4, 3, 4, 0, 0}}) {
        const engine::AtlasRegion* r = atlas->find(c.name);
        ASSERT_NE(r, nullptr) << c.name;
        EXPECT_EQ(r->page, c.page) << c.name;
        EXPECT_EQ(r->degrees, c.degrees) << c.name;
        EXPECT_EQ(r->index, c.index) << c.name;
        // Exact comparison works here because the values are small whole numbers, which a float
        // holds without rounding.
        EXPECT_EQ((std::vector<float>{r->x, r->y, r->width, r->height, r->origWidth, r->origHeight,
                                      r->offsetX, r->offsetY}),
                  (std::vector<float>{c.x, c.y, c.w, c.h, c.origW, c.origH, c.offX, c.offY}))
            << c.name;
    }
}

// Each text must make its reader return nothing instead of crashing or giving half a skeleton.
// Besides broken syntax, that covers a root of the wrong type, a bone whose parent is not defined,
// entries without a name and brackets nested 5000 deep.
TEST(SkeletonReaders, CorruptInputsGiveNothing) {
    const std::string json = kSkeleton;
    // Cutting three characters removes the last two closing braces and the newline between them,
    // so this text is whole except for its end.
    const std::vector<std::string> jsonCases = {
        "",
        "{",
        "[]",
        "null",
        "\"bones\"",
        json.substr(0, json.size() / 2),
        json.substr(0, json.size() - 3),
        R"({"bones": 5})",
        R"({"bones": [{"name": "a", "parent": "nobody"}]})",
        R"({"bones": [{"parent": "a"}, 7, null]})",
        std::string(5000, '[') + std::string(5000, ']'),
        "{\"bones\":[{\"name\":\"\xff\xfe\"}]}",  // not UTF-8
    };
    for (const std::string& text : jsonCases) {
        EXPECT_FALSE(engine::parseSkeletonJson(text, 1.0f)) << text.substr(0, 60);
    }

    const std::string atlas = kAtlas;
    // An atlas needs at least one region: a page header alone, or size lines without a page name,
    // give nothing. The 35-character cut ends inside the format line, before the first region.
    const std::vector<std::string> atlasCases = {
        "", "\n\n\n", "char.png\nsize: 64,64\n", "xy: 1, 2\nsize: 3, 4\n", atlas.substr(0, 35),
    };
    for (const std::string& text : atlasCases) {
        EXPECT_FALSE(engine::parseAtlas(text)) << text;
    }
}

// A value of the wrong type counts as absent instead of failing the whole text: x and rotation
// become 0, scaleX becomes 1 and the attachment is empty. The huge y is a proper number, so it is
// limited to 1.0e6 instead. Both rotate keys survive, in spite of an unreadable time, a negative
// time and a curve with two numbers.
TEST(SkeletonReaders, WrongTypesFallBackToDefaults) {
    const auto data = engine::parseSkeletonJson(
        R"({"bones": [{"name": "a", "x": "far", "rotation": [1], "scaleX": null, "y": 1e300}],
            "slots": [{"name": "s", "bone": "a", "color": "zz", "attachment": 3}],
            "skins": {"default": {"s": {"r": {"width": "wide", "type": 4}}}},
            "animations": {"x": {"bones": {"a": {"rotate": [{"time": "soon", "angle": {}},
                                                            {"time": -5, "curve": [1, 2]}]}}}}})",
        1.0f);
    ASSERT_TRUE(data);
    ASSERT_EQ(data->bones.size(), 1u);
    EXPECT_EQ(data->bones[0].x, 0.0f);
    EXPECT_EQ(data->bones[0].rotation, 0.0f);
    EXPECT_EQ(data->bones[0].scaleX, 1.0f);
    EXPECT_EQ(data->bones[0].y, 1.0e6f);
    ASSERT_EQ(data->slots.size(), 1u);
    EXPECT_EQ(data->slots[0].attachment, "");
    ASSERT_EQ(data->animations.size(), 1u);
    EXPECT_EQ(data->animations[0].bones.at(0).keys.size(), 2u);

    // Truncated atlases keep what was read before the cut, each region on its page.
    const std::string atlas = kAtlas;
    // Steps of 7 characters put the cut at many different places within names, keys and numbers.
    // Cuts too early to hold a region give nothing and are passed over.
    for (size_t cut = 0; cut < atlas.size(); cut += 7) {
        const auto partial = engine::parseAtlas(atlas.substr(0, cut));
        if (!partial)
            continue;
        for (const auto& region : partial->regions) {
            // The cast turns a negative page into a huge number, so this one check covers both
            // ends of the range.
            EXPECT_LT(static_cast<size_t>(region.page), partial->pages.size());
        }
    }
}

// --- through the director, files and the renderer ---

class SkeletonFiles : public ::testing::Test {
  protected:
    // Declared before the director so that it is destroyed after it: the director is built on this
    // platform's services.
    fxtest::FakePlatform platform;
    std::unique_ptr<engine::Director> director;

    // Runs before each test, so the files are in place before anything loads them. The 64 x 64
    // page is what the uv checks divide by.
    void SetUp() override {
        platform.files.files["char.json"] = kSkeleton;
        platform.files.files["char.atlas"] = kAtlas;
        platform.files.files["char.png"] = "IMG 64 64";
        director = std::make_unique<engine::Director>(platform.services());
    }
    // Draws once into a new recorder, so the returned calls belong to this draw alone. The node
    // needs no scene: its own node-to-world transform is passed in, and textures come from the
    // director's cache.
    std::vector<fxtest::RecordingRenderer::Call> drawn(SkeletonAnimation& s) {
        fxtest::RecordingRenderer renderer;
        engine::DrawContext ctx{renderer, director->getTextureCache()};
        s.draw(ctx, s.getNodeToWorldTransform());
        return renderer.calls;
    }
    // Picks the log lines that contain the word "skipped", so other messages do not upset the
    // counts.
    std::vector<std::string> skippedLines() const {
        std::vector<std::string> out;
        for (const auto& line : platform.log.lines) {
            if (line.find("skipped") != std::string::npos)
                out.push_back(line);
        }
        return out;
    }
};

// The uv tolerance is tighter than the one for positions because a whole texel of a 64-pixel page
// is just 1/64, about 0.0156.
void expectVertex(const engine::Vertex& v, engine::Vec2 position, engine::Vec2 uv,
                  const std::string& what) {
    EXPECT_NEAR(v.position.x, position.x, 1e-3) << what;
    EXPECT_NEAR(v.position.y, position.y, 1e-3) << what;
    EXPECT_NEAR(v.uv.x, uv.x, 1e-5) << what;
    EXPECT_NEAR(v.uv.y, uv.y, 1e-5) << what;
}

// Each region gives four corners, starting bottom-left, top-left, top-right, and six indices for
// two triangles. The body maps a local point x,y to 10 - y, 20 + x, so the torso's bottom-left at
// -10,-20 lands on 30,10. Texture v grows downwards, which gives that corner v = 40/64.
TEST_F(SkeletonFiles, DrawsEachSlotsRegionWithItsBoneTransform) {
    auto s = SkeletonAnimation::createWithJsonFile("char.json", "char.atlas");
    ASSERT_TRUE(s->hasData());
    auto calls = drawn(*s);
    ASSERT_EQ(calls.size(), 1u);  // both regions on one page: one batch
    const auto& call = calls.front();
    EXPECT_EQ(call.texture, "char.png");
    ASSERT_EQ(call.vertices.size(), 8u);
    EXPECT_EQ(call.indices.size(), 12u);

    // Torso 20 x 40 on the body (at 10,20, turned 90 degrees counter-clockwise).
    expectVertex(call.vertices[0], {30, 10}, {0, 40.0f / 64}, "torso bottom-left");
    expectVertex(call.vertices[1], {-10, 10}, {0, 0}, "torso top-left");
    expectVertex(call.vertices[2], {-10, 30}, {20.0f / 64, 0}, "torso top-right");
    // Hand: trimmed from 12 x 8 to 10 x 6 at (1, 1), shown 10 x 6 at x 5 on the arm, stored
    // turned in the page: its bottom-left is the stored area's top-left.
    const float left = 5 - 5 + 10.0f / 12, bottom = -3 + 0.75f;
    // The arm maps local x,y to 10 - y, 70 + x. Being turned, the stored area covers 6 x 10 texels
    // from 30,0, so going up the hand moves u from 30 to 36 while v stays 0.
    expectVertex(call.vertices[4], {10 - bottom, 70 + left}, {30.0f / 64, 0}, "hand bottom-left");
    expectVertex(call.vertices[5], {10 - 2.25f, 70 + left}, {36.0f / 64, 0}, "hand top-left");
    // The hand slot's colour ends in hexadecimal 80, which is 128; the body slot names no colour
    // and stays opaque.
    EXPECT_EQ(call.vertices[4].color.a, 128);
    EXPECT_EQ(call.vertices[0].color.a, 255);

    s->setScaleX(-1.0f);  // mirrored like the level characters
    calls = drawn(*s);
    expectVertex(calls.at(0).vertices[0], {-30, 10}, {0, 40.0f / 64}, "mirrored");

    s->setAnimation(0, "grab", false);
    s->update(0.6f);
    EXPECT_EQ(drawn(*s).at(0).vertices.size(), 4u);  // the hand is hidden
}

// A missing or cut skeleton file still gives a node that can be used as usual: it has no data,
// refuses animations, accepts updates and draws nothing. The log is cleared for each case, so each
// one has to leave a line of its own.
TEST_F(SkeletonFiles, MissingOrCorruptFilesGiveAnEmptySkeleton) {
    platform.files.files["broken.json"] = "{\"bones\": [";
    platform.files.files["broken.atlas"] = "\n\n";
    for (const auto& [json, atlas] : std::vector<std::pair<std::string, std::string>>{
             {"none.json", "char.atlas"}, {"broken.json", "char.atlas"}}) {
        platform.log.lines.clear();
        auto s = SkeletonAnimation::createWithJsonFile(json, atlas);
        ASSERT_TRUE(s) << json;
        EXPECT_FALSE(s->hasData()) << json;
        EXPECT_FALSE(s->setAnimation(0, "turn", true)) << json;
        s->update(0.5f);
        EXPECT_TRUE(drawn(*s).empty()) << json;
        EXPECT_FALSE(s->bonePose("arm")) << json;
        EXPECT_FALSE(platform.log.lines.empty()) << json;
    }
    auto noAtlas = SkeletonAnimation::createWithJsonFile("char.json", "broken.atlas");
    EXPECT_TRUE(noAtlas->setAnimation(0, "turn", true));  // animates, draws nothing
    EXPECT_TRUE(drawn(*noAtlas).empty());
}

// A kind of unsupported part is reported once, however often it occurs: two bones with shearX, two
// meshes and two shear timelines make one line each. The set comparison catches repeated lines and
// the count catches lost ones. The rest of the skeleton still loads.
TEST_F(SkeletonFiles, UnsupportedPartsAreSkippedWithOneLineEach) {
    platform.files.files["extra.json"] = R"({
      "bones": [ { "name": "root", "shearX": 3 }, { "name": "b", "parent": "root", "shearX": 1 } ],
      "slots": [ { "name": "s", "bone": "b", "blend": "additive" } ],
      "skins": { "default": { "s": { "m1": { "type": "mesh" }, "m2": { "type": "mesh" } } },
                 "winter": {} },
      "ik": [],
      "animations": { "a": { "bones": { "b": { "shear": [ {} ] }, "root": { "shear": [ {} ] } },
                             "events": [] } }
    })";
    platform.log.lines.clear();
    auto s = SkeletonAnimation::createWithJsonFile("extra.json", "char.atlas");
    EXPECT_TRUE(s->hasData());
    const auto lines = skippedLines();
    EXPECT_EQ(std::set<std::string>(lines.begin(), lines.end()).size(), lines.size());
    EXPECT_EQ(lines.size(), 7u);  // ik, bone shearX, blend, mesh, other skin, shear, events
}

TEST_F(SkeletonFiles, AnimatesOnItsOwnOnceItsSceneRuns) {
    auto scene = engine::Scene::create();
    // The scene takes over the node, and the raw pointer stays usable after the scene is moved
    // into the director, because moving a unique_ptr does not move the object it owns.
    auto* s = scene->addChild(SkeletonAnimation::createWithJsonFile("char.json", "char.atlas"), 0);
    s->setAnimation(0, "turn", false);
    director->runWithScene(std::move(scene));
    for (int i = 0; i < 40; ++i)
        director->step();
    const auto pose = s->bonePose("arm");
    ASSERT_TRUE(pose);
    // Turn adds 90 degrees per second to the inherited 90, so the limits stand for about 0.11 to
    // 0.78 s of play. They leave room for step timing but exclude both the start and the finished
    // turn at 180.
    EXPECT_GT(pose->rotation, 100.0f);
    EXPECT_LT(pose->rotation, 160.0f);
}

}  // namespace
