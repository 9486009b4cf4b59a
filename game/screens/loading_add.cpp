/*
 * Shows the title while waiting and then replaces itself with the next scene. init builds the same
 * pictures each time, then a flag kept outside the class picks one of two paths. The first run
 * fills the bar and goes to the title screen; later runs hide the bar, may ask for an ad and fade
 * to the level list. Touches are only recorded and start nothing.
 */
#include "screens/loading_add.h"

#include "app/EmptyNode.h"
#include "app/GameState.h"
#include "app/SceneRouter.h"
#include "app/ScreenLayer.h"
#include "bridge/BannerSqueeze.h"
#include "bridge/BridgeClass.h"

namespace {

constexpr double kFirstRunSeconds = 7.0;
constexpr double kLaterRunSeconds = 2.0;
constexpr double kFadeToListSeconds = 1.0;

}  // namespace

std::unique_ptr<engine::Scene> loading_add::createScene() {
    auto scene = engine::Scene::create();
    scene->addChild(engine::create<loading_add>());
    return scene;
}

bool loading_add::init() {
    if (!engine::Layer::init())
        return false;

    background = addFullScreenPicture(*this, "L1_BG.png");

    addTitle();
    addProgress();
    // Despite its name the flag is false before the first run; startFirstRun sets it, so later
    // loading screens take the other branch.
    if (!isFirstTimeLoad) {
        startFirstRun();
    } else {
        startLaterRun();
    }

    keepAboveBanner(*this);
    listenToTouches(*this);
    return true;
}

void loading_add::addTitle() {
    titleLayer = addChild(engine::create<engine::Layer>());
    titleLetters = addTitleLetters(*titleLayer);
}

void loading_add::addProgress() {
    auto label = orEmpty(engine::Label::createWithTTF("Loading...", "BD_Cartoon_Shout_0.ttf", 50,
                                                      {}, engine::TextHAlignment::LEFT,
                                                      engine::TextVAlignment::TOP));
    label->setPosition(designPoint(526, 138));
    label->setScale(widthRatio(), heightRatio());
    loadingLabel = addChild(std::move(label), 20);
    loadingLabel->setTextColor({0, 0, 0, 255});

    progressBack = addChild(engine::Sprite::create("Progress_back.png"), 2);
    progressBack->setPosition(designPoint(512, 224));
    progressBack->setScale(widthRatio(), heightRatio());

    auto bar = orEmpty(engine::ProgressTimer::create(engine::Sprite::create("Progress_bar.png")));
    bar->setType(engine::ProgressTimer::Type::BAR);
    bar->setPosition(designPoint(512, 224));
    bar->setScale(1.0f);
    bar->setPercentage(0.0f);
    // The midpoint at the left and change along x only make the bar fill from left to right.
    bar->setMidpoint({0.0f, 1.0f});
    bar->setBarChangeRate({1.0f, 0.0f});
    progressBar = addChild(std::move(bar), 3);
}

void loading_add::startFirstRun() {
    isFirstTimeLoad = true;
    progressBar->runAction(engine::progressTo(kFirstRunSeconds, 100.0f));
    // The same time as the bar's action, so the scene changes as the bar reaches 100.
    scheduleOnce([this](float) { ReplaceToMainScreen(); }, kFirstRunSeconds, "ReplaceToMainScreen");
}

void loading_add::startLaterRun() {
    loadingLabel->setVisible(false);
    progressBack->setVisible(false);
    progressBar->setVisible(false);
    // Left to the scheduler instead of called here, so the ad request comes after init has
    // finished building the screen.
    scheduleOnce([this](float) { Full_Add(); }, 0.0, "Full_Add");
    scheduleOnce([this](float) { ReplaceScene(); }, kLaterRunSeconds, "ReplaceScene");
}

void loading_add::ReplaceToMainScreen() {
    engine::Director::getInstance()->replaceScene(makeScene(SceneId::Title));
}

void loading_add::ReplaceScene() {
    engine::Director::getInstance()->replaceScene(
        engine::TransitionFade::create(kFadeToListSeconds, makeScene(SceneId::LevelList)));
}

// Every second loading screen after the first asks for a full-screen ad.
void loading_add::Full_Add() {
    // Starting from 0, the first call stores 1 and shows nothing; the second counts 2, resets to 0
    // and asks for the ad.
    const int count = isFullAdShow + 1;
    if (count > 1) {
        isFullAdShow = 0;
        BridgeClass::admobFullAd();
    } else {
        isFullAdShow = count;
    }
}

// Squeezes the layer towards its top edge so the bottom banner covers nothing.
void loading_add::viewScale() {
    squeezeAboveBanner(*this);
}

bool loading_add::onTouchesBegan(engine::Touch* touch, engine::Event*) {
    touchPoint = touchInLayer(*this, *touch);
    return true;
}

void loading_add::onTouchesMoved(engine::Touch* touch, engine::Event*) {
    touchPoint = touchInLayer(*this, *touch);
}

void loading_add::onTouchesEnded(engine::Touch* touch, engine::Event*) {
    touchPoint = touchInLayer(*this, *touch);
}
