/*
 * Builds the title screen and answers its touches. init adds the pictures, starts timed actions on
 * them and keeps input closed for the first two seconds. After that a touch goes through
 * onTouchesBegan to a chain of tap methods, which share touchPoint and stop at the first hit.
 * Input is switched at the director's dispatcher, not in this layer, so whoever closes it must
 * also arrange who opens it again. Play leads to the loading scene, not straight to the levels.
 */
#include "screens/Main_Screen.h"

#include "app/EmptyNode.h"
#include "app/GameState.h"
#include "app/SceneRouter.h"
#include "app/ScreenLayer.h"
#include "app/SoundSwitch.h"
#include "bridge/AdSdkBridge.h"
#include "bridge/BannerSqueeze.h"
#include "bridge/BridgeClass.h"

namespace {

constexpr double kInputClosedSeconds = 2.0;
constexpr double kFadeToLoadingSeconds = 1.0;

engine::Director& director() {
    return *engine::Director::getInstance();
}

engine::AudioEngine& audio() {
    return engine::AudioEngine::getInstance();
}

// Grows a button from nothing to its size, `delay` seconds after set-up.
engine::ActionPtr popIn(double delay) {
    // The caller sets the scale to 0 first. Back-out easing runs a little past the target before
    // it settles; with a delay of 1.0 the button is at rest at 1.3 s.
    return engine::sequence(engine::delayTime(delay),
                            engine::easeBackOut(engine::scaleTo(0.3, widthRatio(), heightRatio())));
}

engine::ActionPtr wobble() {
    // One round takes 10 s: 2 s still, 3 s to 10 degrees, 3 s to -10, 2 s still. It touches only
    // the rotation, so it can run beside popIn and pressButton, which drive the scale.
    return engine::repeatForever(
        engine::sequence(engine::delayTime(2.0), engine::rotateTo(3.0, 10.0f),
                         engine::rotateTo(3.0, -10.0f), engine::delayTime(2.0)));
}

engine::ActionPtr pulseSoundButton() {
    const float wr = widthRatio();
    const float hr = heightRatio();
    // The first swell starts at 1.5 s, after popIn(1.0) has ended at 1.3 s. Both drive the scale
    // and would fight if they overlapped.
    return engine::repeatForever(engine::sequence(
        engine::delayTime(1.5), engine::easeBackOut(engine::scaleTo(0.25, 1.1f * wr, 1.1f * hr)),
        engine::easeBackIn(engine::scaleTo(0.15, wr, hr)), engine::delayTime(1.0)));
}

// One beat of the title pulse: up to `peak` x average ratio and back.
engine::ActionPtr beat(double delay, float peak) {
    // With an average ratio of 0.8 and a peak of 1.05 the piece goes to 0.84 and back to 0.8, in
    // 0.4 s after the delay.
    const float avg = averageRatio();
    return engine::sequence(engine::delayTime(delay), engine::scaleTo(0.2, peak * avg),
                            engine::scaleTo(0.2, avg));
}

}  // namespace

std::unique_ptr<engine::Scene> Main_Screen::createScene() {
    auto scene = engine::Scene::create();
    scene->addChild(engine::create<Main_Screen>());
    return scene;
}

bool Main_Screen::init() {
    if (!engine::Layer::init())
        return false;

    requestCrossPromotion();

    // Children of equal z are drawn in the order they are added, so the background goes first.
    // Buttons and burst use z 10 to stay on top of what is added after them.
    background = addFullScreenPicture(*this, "L1_BG.png");

    backgroundPart = addChild(engine::Sprite::create("MS_BG_part.png"));
    backgroundPart->setPosition(designPoint(673, 96));
    backgroundPart->setScale(widthRatio(), heightRatio());

    addTitle();
    // Needs the letters from addTitle, and creates titleReveal, which scienceEffect uses later.
    startTitleIntro();
    titleEffect();
    addButtons();
    addBoyAndTable();
    addBurst();

    // The first wave waits 6 s because the intro still scales the same pieces until 4.7 s (letter
    // 25). A wave lasts 3.6 s, so the 5 s interval lets it finish before the next.
    schedule([this](float) { scienceEffect(); }, "scienceEffect", 5.0, engine::kRepeatForever, 6.0);
    listenToTouches(*this);
    closeInputForAWhile();
    setKeyboardEnabled(true);

    keepAboveBanner(*this);
    return true;
}

// The very first title screen after installation is spared the cross-promotion.
void Main_Screen::requestCrossPromotion() {
    auto* settings = director().getSettings();
    // The key reads the other way round: true means an earlier title screen has already run.
    // Without settings neither branch runs, so there is no promotion and no mark.
    const bool installedBefore = settings != nullptr && settings->getBoolForKey("FirstInstall");
    if (installedBefore) {
        AdSdkBridge::Show_interstitial_Cross_Promotion();
    } else if (settings != nullptr) {
        settings->setBoolForKey("FirstInstall", true);
        // Written out at once, so the mark does not depend on the app being closed in an orderly
        // way.
        settings->flush();
    }
}

void Main_Screen::addTitle() {
    titleLayer = addChild(engine::create<engine::Layer>());
    titleLetters = addTitleLetters(*titleLayer);
}

void Main_Screen::startTitleIntro() {
    const float avg = averageRatio();

    letter(15)->setScale(0.0f);
    letter(15)->runAction(
        engine::sequence(engine::delayTime(0.6), engine::easeBackIn(engine::scaleTo(0.3, avg))));

    // The word grows up letter by letter from its bottom edge.
    for (int n = 16; n <= 22; ++n) {
        // Scaling works from the anchor, so the bottom edge stays put. Start times step by 0.2 s:
        // letter 16 at 1.0 s, letter 22 at 2.2 s.
        letter(n)->setAnchorPoint({0.5f, 0.0f});
        letter(n)->setScaleY(0.0f);
        letter(n)->runAction(engine::sequence(engine::delayTime(1.0 + 0.2 * (n - 16)),
                                              engine::easeBounceOut(engine::scaleTo(0.4, avg))));
    }

    // Piece 23 is shown by a progress timer instead, because a sprite cannot be uncovered bit by
    // bit. The sprite stays at scale 0 and only lends its position.
    letter(23)->setScale(0.0f);
    auto reveal = orEmpty(engine::ProgressTimer::create(engine::Sprite::create("MS_TL_23.png")));
    reveal->setType(engine::ProgressTimer::Type::BAR);
    // Change along x only, with the midpoint at the left, uncovers the picture from left to right.
    reveal->setBarChangeRate({1.0f, 0.0f});
    reveal->setMidpoint({0.0f, 0.0f});
    reveal->setPercentage(0.0f);
    reveal->setPosition(letter(23)->getPosition());
    reveal->setScale(1.0f);
    titleReveal = titleLayer->addChild(std::move(reveal));
    titleReveal->runAction(
        engine::sequence(engine::delayTime(2.5), engine::progressTo(1.0, 100.0f)));

    // A scaleTo of zero length is a jump, so the piece appears in one step and then takes `settle`
    // seconds to reach the average ratio. Letter 14 comes last, done at 5.3 s.
    const auto popWithOvershoot = [avg](engine::Sprite* s, double delay, double settle) {
        s->setScale(0.0f);
        s->runAction(engine::sequence(engine::delayTime(delay), engine::scaleTo(0.0, 1.15f),
                                      engine::scaleTo(settle, avg)));
    };
    popWithOvershoot(letter(24), 3.7, 0.4);
    popWithOvershoot(letter(25), 4.3, 0.4);
    popWithOvershoot(letter(13), 4.8, 0.2);
    popWithOvershoot(letter(14), 5.1, 0.2);

    for (int n = 2; n <= 8; ++n) {
        // Drawn anew for each letter, so neighbours can turn opposite ways.
        const float turn = engine::randomInt(0, 1) == 0 ? 360.0f : -360.0f;
        letter(n)->runAction(engine::sequence(engine::delayTime(5.5),
                                              engine::repeatForever(engine::rotateBy(4.0, turn))));
    }

    letter(10)->setOpacity(0);
    letter(10)->runAction(engine::sequence(engine::delayTime(7.0),
                                           engine::callFunc([this] { Title_Sound(); }),
                                           engine::fadeTo(3.0, 255)));
}

void Main_Screen::addButtons() {
    playButton = addChild(engine::Sprite::create("Play.png"), 10);
    playButton->setPosition(designPoint(275, 181));
    playButton->setScale(0.75f * widthRatio(), 0.75f * heightRatio());
    // Hidden but still tappable: tapPlay tests only the bounding box and never asks whether the
    // sprite is visible.
    playButton->setVisible(false);

    soundButton = addChild(engine::Sprite::create("Main_Sound_ON.png"), 10);
    soundButton->setPosition(designPoint(145, 713));
    soundButton->setScale(0.0f);
    soundButton->runAction(popIn(1.0));
    soundButton->runAction(pulseSoundButton());
    // music is kept outside this layer and may already be 0 when the screen is built, so the
    // picture has to follow it.
    if (music == 0)
        soundButton->setTexture("Main_Sound_OFF.png");

    ratingButton = addChild(engine::Sprite::create("Rating.png"), 10);
    ratingButton->setPosition(designPoint(50, 713));
    ratingButton->setScale(0.0f);
    ratingButton->runAction(popIn(1.5));
    ratingButton->runAction(wobble());

    moreButton = addChild(engine::Sprite::create("More_App.png"), 10);
    moreButton->setPosition(designPoint(240, 713));
    moreButton->setScale(0.0f);
    moreButton->runAction(popIn(2.0));
    moreButton->runAction(wobble());
}

void Main_Screen::addBoyAndTable() {
    auto boy =
        orEmpty(engine::SkeletonAnimation::createWithJsonFile("MS_boy.json", "MS_boy.atlas", 1.0f));
    boy->setPosition(designPoint(268, -160));
    boy->setToSetupPose();
    boy->clearTracks();
    boy->setAnimation(0, "Animation", true);
    boy->setScale(averageRatio());
    boySkeleton = addChild(std::move(boy));

    // Added after the boy at the same z, so the table is drawn over him.
    table = addChild(engine::Sprite::create("MS_table.png"));
    table->setPosition(designPoint(230, -4));
    table->setScale(widthRatio(), heightRatio());
}

void Main_Screen::addBurst() {
    auto burst = orEmpty(engine::ParticleSystem::create("toolComplete.plist"));
    burst->setScale(averageRatio());
    // Parked and stopped until tapPlay moves it to the button and restarts it.
    burst->setPosition(kParkedPosition);
    burst->stopSystem();
    burstEffect = addChild(std::move(burst), 10);
}

void Main_Screen::closeInputForAWhile() {
    // This closes the dispatcher as a whole, not just this layer. The layer's own timer opens it
    // again, so removing that timer would leave the title screen deaf.
    director().getEventDispatcher().setEnabled(false);
    scheduleOnce([this](float) { Touch_Enable(); }, kInputClosedSeconds, "Touch_Enable");
}

void Main_Screen::ReplaceScene() {
    // The loading screen goes on to the level list once its first run is behind it.
    director().replaceScene(
        engine::TransitionFade::create(kFadeToLoadingSeconds, makeScene(SceneId::Loading)));
}

void Main_Screen::titleEffect() {
    // Up 7 and down 7 cancel out, so each 6 s round ends where it began and the layer does not
    // drift.
    titleLayer->runAction(engine::repeat(
        engine::sequence(engine::moveBy(3.0, {0.0f, 7.0f}), engine::moveBy(3.0, {0.0f, -7.0f})),
        engine::kRepeatForever));
}

// A wave along the title: letter 15 at 0 s, letters 16 to 22 from 0.5 to 1.7 s, piece 23 at 2.2 s,
// letter 24 at 2.7 s and letter 25 at 3.2 s.
void Main_Screen::scienceEffect() {
    const float avg = averageRatio();
    letter(15)->runAction(beat(0.0, 1.05f));
    for (int k = 0; k <= 6; ++k) {
        letter(16 + k)->runAction(
            engine::sequence(engine::delayTime(0.5 + 0.2 * k),
                             engine::easeBackOut(engine::scaleTo(0.2, 1.075f * avg)),
                             engine::easeBackIn(engine::scaleTo(0.15, avg))));
    }
    // Uses the timer and not letter(23): a beat would scale that hidden sprite up and make it
    // visible.
    titleReveal->runAction(beat(2.2, 1.05f));
    letter(24)->runAction(beat(2.7, 1.05f));
    letter(25)->runAction(beat(3.2, 1.05f));
}

void Main_Screen::Title_Sound() {
    audio().playEffect("title.mp3");
}

void Main_Screen::Tap_Sound() {
    audio().playEffect("tap button.mp3");
}

void Main_Screen::MoreAppCall() {
    AdSdkBridge::Show_MoreGames();
}

void Main_Screen::Touch_Enable() {
    director().getEventDispatcher().setEnabled(true);
}

void Main_Screen::viewScale() {
    squeezeAboveBanner(*this);
}

bool Main_Screen::onTouchesBegan(engine::Touch* touch, engine::Event*) {
    // The buttons' bounding boxes are in this layer's space, so the touch is converted before any
    // test. Hits then stay right when viewScale has squeezed the layer.
    touchPoint = touchInLayer(*this, *touch);
    // The first target hit takes the touch; the ones after it are not tested.
    static_cast<void>(tapPlay() || tapSound() || tapRating() || tapMore() || tapTitle());
    return true;
}

// Buttons act on touch down; moving or lifting the finger only keeps touchPoint current.
void Main_Screen::onTouchesMoved(engine::Touch* touch, engine::Event*) {
    touchPoint = touchInLayer(*this, *touch);
}

void Main_Screen::onTouchesEnded(engine::Touch* touch, engine::Event*) {
    touchPoint = touchInLayer(*this, *touch);
}

void Main_Screen::onKeyReleased(engine::KeyCode key, engine::Event*) {
    if (key == engine::KeyCode::BACK)
        BridgeClass::exitGame();
}

// Dips to 0.9 and back in 0.4 s, then runs `then`. Callers close input first, so a second tap
// cannot start another press on top of this one.
void Main_Screen::pressButton(engine::Sprite* button, engine::ActionPtr then) {
    const float wr = widthRatio();
    const float hr = heightRatio();
    button->runAction(engine::sequence(engine::scaleTo(0.2, 0.9f * wr, 0.9f * hr),
                                       engine::scaleTo(0.2, wr, hr), std::move(then)));
}

// The Play picture is invisible: the sign the child sees is painted on the table.
bool Main_Screen::tapPlay() {
    if (!playButton->getBoundingBox().containsPoint(touchPoint))
        return false;
    Tap_Sound();
    // Moved before the restart, so the new particles start at the button.
    burstEffect->setPosition(playButton->getPosition());
    burstEffect->resetSystem();
    // Stays closed: the level list opens input again.
    director().getEventDispatcher().setEnabled(false);
    pressButton(playButton, engine::callFunc([this] { ReplaceScene(); }));
    return true;
}

bool Main_Screen::tapSound() {
    if (!soundButton->getBoundingBox().containsPoint(touchPoint))
        return false;
    // Played before the switch, so it starts under the old volumes.
    Tap_Sound();
    if (music == 1) {
        music = 0;
        setSoundVolumes(false);
        soundButton->setTexture("Main_Sound_OFF.png");
    } else {
        music = 1;
        setSoundVolumes(true);
        soundButton->setTexture("Main_Sound_ON.png");
    }
    return true;
}

bool Main_Screen::tapRating() {
    if (!ratingButton->getBoundingBox().containsPoint(touchPoint))
        return false;
    Tap_Sound();
    BridgeClass::RateGame();
    // Closed for the 0.4 s of the press; Touch_Enable then opens it.
    director().getEventDispatcher().setEnabled(false);
    pressButton(ratingButton, engine::callFunc([this] { Touch_Enable(); }));
    return true;
}

bool Main_Screen::tapMore() {
    if (!moreButton->getBoundingBox().containsPoint(touchPoint))
        return false;
    Tap_Sound();
    director().getEventDispatcher().setEnabled(false);
    // Input opens before MoreAppCall, so its return does not depend on how that call goes.
    pressButton(moreButton, engine::sequence(engine::callFunc([this] { Touch_Enable(); }),
                                             engine::callFunc([this] { MoreAppCall(); })));
    return true;
}

// The title layer's opacity is the jingle's busy mark: 254 while it plays, 255 when ready.
bool Main_Screen::tapTitle() {
    // The touch point lives in this layer's space; the letters in the title layer's.
    const auto inTitle = titleLayer->getNodeToParentTransform().inverse().apply(touchPoint);
    // Letter 11 gets no action of its own, so its box stands still inside the title layer. With
    // that layer floated up by 7 at scale 1, a touch at y 357 is tested at y 350.
    if (!letter(11)->getBoundingBox().containsPoint(inTitle))
        return false;
    // Tested before anything is stopped, so a tap in the busy time does not restart the jingle.
    if (titleLayer->getOpacity() != 255)
        return false;
    audio().stopAllEffects();
    Title_Sound();
    // Ends the running float, or the titleEffect call below would add a second one. It has to come
    // before the new sequence, which it would otherwise stop too.
    titleLayer->stopAllActions();
    const float avg = averageRatio();
    // The zero-length fades only set the mark. It stays at 254 for 0.3 + 0.3 + 0.5 = 1.1 s, timed
    // by these actions and not by the end of the sound.
    titleLayer->runAction(
        engine::sequence(engine::fadeTo(0.0, 254), engine::scaleTo(0.3, 1.05f * avg),
                         engine::scaleTo(0.3, avg), engine::delayTime(0.5),
                         engine::fadeTo(0.0, 255), engine::callFunc([this] { titleEffect(); })));
    return true;
}
