/*
 * Builds the end-of-level screen and turns taps on its three buttons into a change of scene or a
 * shared screenshot. Setting it up starts the star animation, schedules an ad call and switches
 * touch off for the first second. After that, each new touch is stored in touchPoint and offered
 * to the buttons in turn through pressButton, which plays a short press animation before it runs
 * the button's action.
 */
#include "overlays/StarPopup.h"

#include <cstdio>
#include <string>

#include "app/GameState.h"
#include "app/SceneRouter.h"
#include "app/ScreenLayer.h"
#include "app/SoundSwitch.h"
#include "bridge/BridgeClass.h"

namespace {

constexpr const char* kScreenshotFile = "ScreenShot.png";

// Serves only the log line in sharePopup; the save itself is given the bare file name. With no
// file service or an empty folder the result is the bare name, not a path starting with a slash.
std::string screenshotPath() {
    const auto* files = engine::Director::getInstance()->getFiles();
    const std::string folder = files != nullptr ? files->writablePath() : std::string();
    return folder.empty() ? std::string(kScreenshotFile) : folder + "/" + kScreenshotFile;
}

}  // namespace

std::unique_ptr<StarPopup> StarPopup::create() {
    engine::Director::getInstance()->trace("overlay", "StarPopup");
    return engine::create<StarPopup>();
}

std::unique_ptr<engine::Scene> StarPopup::createScene() {
    auto scene = engine::Scene::create();
    scene->addChild(create());
    return scene;
}

bool StarPopup::init() {
    if (!engine::Layer::init())
        return false;
    const float halfWidth = engine::Director::getInstance()->getWinSize().width * 0.5f;
    const float wr = widthRatio();
    const float hr = heightRatio();

    backdrop = addPicture("L1_night_bg.png", {halfWidth, designPoint(0, 384).y}, wr, hr);
    board = addPicture("SP_popup.png", {halfWidth, designPoint(0, 412).y}, wr, hr);
    const std::array<engine::Vec2, 3> starAt = {designPoint(312, 598), designPoint(502, 650),
                                                designPoint(686, 587)};
    // Scale 0 keeps the stars invisible until startStars grows them. Picture names count from 1,
    // so index 0 loads SP_Star_1.png.
    for (size_t i = 0; i < stars.size(); ++i) {
        char picture[32];
        std::snprintf(picture, sizeof picture, "SP_Star_%d.png", static_cast<int>(i) + 1);
        stars[i] = addPicture(picture, starAt[i], 0.0f, 0.0f);
    }
    title = addPicture("SP_congratulation.png", designPoint(498, 384), wr, hr);
    levelListButton = addPicture("SP_Level.png", designPoint(320, 175), wr * 1.1f, hr * 1.1f);
    shareButton = addPicture("SP_Sharing.png", designPoint(710, 175), wr * 1.1f, hr * 1.1f);
    replayButton = addPicture("SP_Replay.png", designPoint(515, 175), wr, hr);

    startStars();
    scheduleOnce([this](float) { fullAdDelay(); }, 1.0, "fullAdDelay");

    listenToTouches(*this);

    // This is the Director's shared dispatcher, so touches stop for everything, not just this
    // layer, until the Touch_Enable scheduled below has run.
    engine::Director::getInstance()->getEventDispatcher().setEnabled(false);
    scheduleOnce([this](float) { Touch_Enable(); }, 1.0, "Touch_Enable");
    return true;
}

engine::Sprite* StarPopup::addPicture(const char* picture, engine::Vec2 at, float scaleX,
                                      float scaleY) {
    return addSprite(*this, picture, at, scaleX, scaleY, 0);
}

void StarPopup::startStars() {
    // Star i waits 1.0 + 0.8 * i seconds, so the three appear at 1.0, 1.8 and 2.6. The zero-length
    // step makes a star jump to 1.3 before it settles to 1.0.
    for (size_t i = 0; i < stars.size(); ++i) {
        stars[i]->runAction(engine::sequence(engine::delayTime(1.0 + 0.8 * static_cast<double>(i)),
                                             engine::scaleTo(0.0, 1.3f),
                                             engine::easeBackIn(engine::scaleTo(0.1, 1.0f))));
    }
}

void StarPopup::Touch_Enable() {
    engine::Director::getInstance()->getEventDispatcher().setEnabled(true);
}

void StarPopup::fullAdDelay() {
    BridgeClass::rewardAd();
}

// Returns true if the button takes the touch at touchPoint, which the caller must set first.
// Opacity 254 looks the same as 255 but fails the kReady test, and nothing here sets it back, so a
// button fires once per popup. The action follows both 0.15-second legs, 0.3 seconds after the
// tap.
bool StarPopup::pressButton(engine::Sprite* button, float peak, float rest,
                            void (StarPopup::*then)()) {
    if (button->getOpacity() != kReady || !button->getBoundingBox().containsPoint(touchPoint)) {
        return false;
    }
    playEffect("tap_item.mp3");
    button->setOpacity(kPressed);
    const float avg = averageRatio();
    button->runAction(engine::sequence(engine::scaleTo(0.15, avg * peak),
                                       engine::scaleTo(0.15, avg * rest),
                                       engine::callFunc([this, then] { (this->*then)(); })));
    return true;
}

// The first button to take the touch ends the search; a touch that hits none of them still returns
// true.
bool StarPopup::onTouchesBegan(engine::Touch* touch, engine::Event*) {
    touchPoint = touchInLayer(*this, *touch);
    if (pressButton(levelListButton, 1.15f, 1.1f, &StarPopup::levelAction))
        return true;
    if (pressButton(shareButton, 1.15f, 1.1f, &StarPopup::sharePopup))
        return true;
    pressButton(replayButton, 1.05f, 1.0f, &StarPopup::nextAction);
    return true;
}

void StarPopup::onTouchesMoved(engine::Touch* touch, engine::Event*) {
    touchPoint = touchInLayer(*this, *touch);
}

void StarPopup::onTouchesEnded(engine::Touch* touch, engine::Event*) {
    touchPoint = touchInLayer(*this, *touch);
}

void StarPopup::levelAction() {
    engine::Director::getInstance()->replaceScene(
        engine::TransitionFade::create(0.4, makeScene(SceneId::Loading)));
}

void StarPopup::nextAction() {
    // Builds the level numbered which_level afresh; if that gives no scene, the popup stays up.
    auto scene = makeScene(SceneId::Level, which_level);
    if (scene == nullptr)
        return;
    engine::Director::getInstance()->replaceScene(
        engine::TransitionFade::create(0.4, std::move(scene)));
}

void StarPopup::sharePopup() {
    auto* director = engine::Director::getInstance();
    const auto size = director->getWinSize();
    auto target =
        engine::RenderTexture::create(static_cast<int>(size.width), static_cast<int>(size.height));
    auto* scene = director->getRunningScene();
    if (target != nullptr && scene != nullptr) {
        // The popup is left out: the picture shows the finished level.
        target->capture(scene, this);
        target->saveToFile(kScreenshotFile);
    }
    engine::log("StarPopup", "File path ::  %s", screenshotPath().c_str());
    // Sharing starts a tenth of a second after the save, not within the same call.
    scheduleOnce([this](float) { shareDelay(); }, 0.1, "shareDelay");
}

void StarPopup::shareDelay() {
    BridgeClass::ShareMyImage();
}
