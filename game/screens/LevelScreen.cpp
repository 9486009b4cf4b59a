/*
 * Shows one level card at a time and lets the player slide between cards, open one or go back to
 * the title. All cards exist from the start and wait beside the screen; which_level, shared with
 * the rest of the game, says which is in the centre. A touch is offered to the arrows, the home
 * button and the shown card in turn. Arrows change which_level and start two slides, while the
 * other two targets close the input, play a press animation and replace the scene when it ends.
 */
#include "screens/LevelScreen.h"

#include <string>

#include "app/EmptyNode.h"
#include "app/GameState.h"
#include "app/SceneRouter.h"
#include "app/ScreenLayer.h"
#include "bridge/BannerSqueeze.h"

namespace {

constexpr double kSlideSeconds = 1.0;
constexpr double kBackKeyFadeSeconds = 0.4;
constexpr double kBackKeyDelaySeconds = 1.0;

// Page slots, design units.
constexpr engine::Vec2 kCentreSlot{512, 384};
// The slots are 1024 apart, one design width. Pages wait at -512 or 1536 at first, but one sent
// away by the right arrow goes on to -1536.
constexpr engine::Vec2 kLeftSlot{-512, 384};
constexpr engine::Vec2 kFarLeftSlot{-1536, 384};
constexpr engine::Vec2 kRightSlot{1536, 384};

engine::Director& director() {
    return *engine::Director::getInstance();
}

}  // namespace

std::unique_ptr<engine::Scene> LevelScreen::createScene() {
    auto scene = engine::Scene::create();
    scene->addChild(engine::create<LevelScreen>());
    return scene;
}

bool LevelScreen::init() {
    if (!engine::Layer::init())
        return false;

    background = addFullScreenPicture(*this, "LS_bg.png");

    addArrowsAndHome();
    addPages();
    addSparkles();
    listenToTouches(*this);
    // Reopens the input the title screen's Play closed.
    director().getEventDispatcher().setEnabled(true);
    // For the first second the back key does nothing here.
    scheduleOnce([this](float) { KeyBackOn(); }, kBackKeyDelaySeconds, "KeyBackOn");

    keepAboveBanner(*this);
    return true;
}

void LevelScreen::addArrowsAndHome() {
    const float wr = widthRatio();
    const float hr = heightRatio();
    leftArrow = addChild(engine::Sprite::create("LS_Next.png"), 5);
    leftArrow->setPosition(designPoint(110, 384));
    leftArrow->setScale(wr, hr);
    leftArrow->setFlippedX(true);

    rightArrow = addChild(engine::Sprite::create("LS_Next.png"), 5);
    rightArrow->setPosition(designPoint(914, 384));
    rightArrow->setScale(wr, hr);

    // Dimming also disables the arrow, so at either end of the list which_level cannot step out of
    // 1 ... kLevelCount.
    if (which_level == kLevelCount)
        rightArrow->setOpacity(kArrowDimmed);
    if (which_level == 1)
        leftArrow->setOpacity(kArrowDimmed);

    homeButton = addChild(engine::Sprite::create("Home.png"), 5);
    homeButton->setPosition(designPoint(70, 698));
    homeButton->setScale(wr, hr);
}

void LevelScreen::addPages() {
    const float wr = widthRatio();
    const float hr = heightRatio();
    for (int i = 1; i <= kLevelCount; ++i) {
        // Each level from 1 to kLevelCount needs a row with a value, since both pointers are
        // followed here.
        auto* p = addChild(engine::Sprite::create(std::string(levelRow(i)->value->card)));
        levelPages[static_cast<size_t>(i - 1)] = p;
        // The left slot is the default and holds for levels below which_level. At which_level 3,
        // pages 1 and 2 stay left, 3 goes to the centre and the rest to the right.
        p->setPosition(designPoint(kLeftSlot));
        p->setScale(wr, hr);
        if (i == which_level) {
            p->setPosition(designPoint(kCentreSlot));
        } else if (i > which_level) {
            p->setPosition(designPoint(kRightSlot));
        }

        // A child of the card, so it slides along with it, and at z -1 it is drawn behind it.
        auto* wave = p->addChild(engine::Sprite::create("LS_wave_1.png"), -1);
        pageWaves[static_cast<size_t>(i - 1)] = wave;
        wave->setPosition(designPoint(346, 650));
        wave->setScale(wr, hr);
        wave->runAction(engine::repeatForever(
            engine::animate(engine::Animation::create({"LS_wave_2.png", "LS_wave_1.png"}, 0.2))));
    }
}

void LevelScreen::addSparkles() {
    auto effect = orEmpty(engine::ParticleSystem::create("sparkles.plist"));
    effect->setPosition(512, 384);
    effect->setScale(widthRatio(), heightRatio());
    sparkles = addChild(std::move(effect), 5);
    // Silent until tapPage resets it at the chosen card.
    sparkles->stopSystem();
}

void LevelScreen::selectScreen() {
    auto scene = makeScene(SceneId::Level, which_level);
    // When makeScene gives null, the list stays on screen.
    if (scene != nullptr)
        director().replaceScene(std::move(scene));
}

void LevelScreen::homeScreen() {
    director().replaceScene(makeScene(SceneId::Title));
}

void LevelScreen::Tap_Sound() {
    engine::AudioEngine::getInstance().playEffect("Tap Button.mp3");
}

void LevelScreen::KeyBackOn() {
    setKeyboardEnabled(true);
}

void LevelScreen::viewScale() {
    squeezeAboveBanner(*this);
}

void LevelScreen::onKeyReleased(engine::KeyCode key, engine::Event*) {
    if (key != engine::KeyCode::BACK)
        return;
    // Switched off first, so a second press during the fade cannot start another transition.
    setKeyboardEnabled(false);
    director().replaceScene(
        engine::TransitionFade::create(kBackKeyFadeSeconds, makeScene(SceneId::Title)));
}

bool LevelScreen::onTouchesBegan(engine::Touch* touch, engine::Event*) {
    touchPoint = touchInLayer(*this, *touch);
    // The first target hit takes the touch; the ones after it are not tested.
    static_cast<void>(tapRightArrow() || tapLeftArrow() || tapHome() || tapPage());
    return true;
}

void LevelScreen::onTouchesMoved(engine::Touch* touch, engine::Event*) {
    touchPoint = touchInLayer(*this, *touch);
}

void LevelScreen::onTouchesEnded(engine::Touch* touch, engine::Event*) {
    touchPoint = touchInLayer(*this, *touch);
}

// An arrow is blocked only while its own press animation runs.
bool LevelScreen::arrowAccepts(const engine::Sprite* arrow) const {
    return arrow->getBoundingBox().containsPoint(touchPoint) &&
           arrow->getNumberOfRunningActions() == 0 && arrow->getOpacity() == kArrowEnabled;
}

engine::Sprite* LevelScreen::page(int level) const {
    if (level < 1 || level > static_cast<int>(levelPages.size()))
        return nullptr;
    return levelPages[static_cast<size_t>(level - 1)];
}

// Sends a page from wherever it is to `slot`; a level without a page is ignored.
void LevelScreen::slidePage(int level, engine::Vec2 slot) {
    auto* p = page(level);
    if (p == nullptr)
        return;
    // Drops a slide still under way, so that two moves do not pull at the same page. The wave
    // animation runs on the child and goes on.
    p->stopAllActions();
    p->runAction(engine::easeSineIn(engine::moveTo(kSlideSeconds, designPoint(slot))));
}

// Squash, twist and back; at the end the arrow dims itself when no page is left on its side.
// The end state is read when the animation ends, so a tap on the other arrow meanwhile counts.
void LevelScreen::animateArrow(engine::Sprite* arrow, int dimOnLevel) {
    const float wr = widthRatio();
    const float hr = heightRatio();
    // The steps add up to 0.7 s, and arrowAccepts refuses the arrow for that long. If the right
    // arrow reaches the last level and the left one is tapped within that time, which_level is one
    // lower at the end and the right arrow stays lit.
    arrow->runAction(engine::sequence(
        engine::scaleTo(0.2, 0.7f * wr, hr), engine::easeBackOut(engine::rotateBy(0.2, 45.0f)),
        engine::easeBackOut(engine::rotateBy(0.2, -45.0f)),
        engine::easeBackOut(engine::scaleTo(0.1, wr, hr)), engine::callFunc([arrow, dimOnLevel] {
            arrow->setOpacity(which_level == dimOnLevel ? kArrowDimmed : kArrowEnabled);
        })));
}

// The other arrow lights up at once; the shown page leaves for `leaveSlot` and its neighbour
// `step` away slides in.
bool LevelScreen::turnPage(engine::Sprite* arrow, engine::Sprite* otherArrow, int step,
                           engine::Vec2 leaveSlot, int lastLevel) {
    if (!arrowAccepts(arrow))
        return false;
    Tap_Sound();
    otherArrow->setOpacity(kArrowEnabled);
    // The order matters: the first slide needs the old which_level and the second the new one.
    // From level 2 with step +1, page 2 leaves, which_level becomes 3 and page 3 comes to the
    // centre.
    slidePage(which_level, leaveSlot);
    animateArrow(arrow, lastLevel);
    which_level += step;
    slidePage(which_level, kCentreSlot);
    return true;
}

bool LevelScreen::tapRightArrow() {
    return turnPage(rightArrow, leftArrow, +1, kFarLeftSlot, kLevelCount);
}

bool LevelScreen::tapLeftArrow() {
    return turnPage(leftArrow, rightArrow, -1, kRightSlot, 1);
}

bool LevelScreen::tapHome() {
    if (!homeButton->getBoundingBox().containsPoint(touchPoint))
        return false;
    Tap_Sound();
    // Without this, a second tap during the 0.5 s press animation could start another scene
    // change. The dispatcher is the director's, so it stays closed after the scene is replaced,
    // until something opens it.
    director().getEventDispatcher().setEnabled(false);
    const float avg = averageRatio();
    homeButton->runAction(engine::sequence(engine::scaleTo(0.1, 0.9f * avg),
                                           engine::scaleTo(0.4, avg),
                                           engine::callFunc([this] { homeScreen(); })));
    return true;
}

bool LevelScreen::tapPage() {
    auto* p = page(which_level);
    if (p == nullptr || !p->getBoundingBox().containsPoint(touchPoint) ||
        p->getNumberOfRunningActions() != 0) {
        return false;
    }
    engine::AudioEngine::getInstance().playEffect("tool_particle.mp3");
    director().getEventDispatcher().setEnabled(false);
    // The level opens when the press animation ends, after 0.2 + 0.4 = 0.6 s.
    p->runAction(engine::sequence(engine::scaleTo(0.2, 0.9f), engine::scaleTo(0.4, 1.0f),
                                  engine::callFunc([this] { selectScreen(); })));
    // Card and sparkles are children of the same layer, so the position carries over without
    // conversion.
    sparkles->setPosition(p->getPosition());
    sparkles->resetSystem();
    return true;
}
