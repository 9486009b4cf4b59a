/*
 * Runs a coin-catching drive on a timeline set up by init: a hint, a count three seconds later,
 * and two seconds into the count the scrolling, the coins and the touch input. The car stays in
 * place while backgrounds and coins move left past it, all timed by scrollTime. A tap makes the
 * car layer jump, and update compares the car's rectangle with each live coin's. Coins are found
 * by tag, from kCoinTagBase up to the number spawned. The last coin needed stops the run and leads
 * to the completion popup.
 */
#include "runjump/Run_And_Jump.h"

#include <string>

#include "app/GameState.h"
#include "app/ScreenLayer.h"
#include "app/SoundSwitch.h"

namespace {

// Where each part sits in the car layer, which mirrors them (they show at 1024 - x).
constexpr std::array<CarPartPlace, kCarPartCount> kPartPlaces{{
    {{610, 157}, 5},
    {{761, 243}, 5},
    {{677, 253}, 5},
    {{674, 324}, 3},
    {{460, 194}, 2},
    {{637, 198}, 3},
    {{743, 192}, 2},
    {{676, 221}, 3},
    {{590, 230}, 3},
    {{579, 206}, 2},
    {{734, 225}, 3},
    {{748, 157}, 5},
    {{605, 214}, 1},
    {{746, 214}, 1},
}};
// Counted from 1, so this is the sixth row above, {637, 198}, which shows at 1024 - 637 = 387.
constexpr int kBodyPart = 6;

constexpr const char* kFont = "BD_Cartoon_Shout.ttf";
constexpr engine::Size kShadowOffset{2, -2};
constexpr engine::Vec2 kOnScreen{512, 384};
// The two waiting places lie one design width of 1024 from the centre: 512 + 1024 = 1536 and 512 -
// 1024 = -512.
constexpr engine::Vec2 kRightOfScreen{1536, 384};
constexpr engine::Vec2 kLeftOfScreen{-512, 384};

// The scheduler belongs to the director and not to this scene, so a changed scale stays in force
// until it is set back to 1.
void setTimeScale(float scale) {
    if (auto* director = engine::Director::getInstance())
        director->getScheduler().setTimeScale(scale);
}

engine::Label* addShadowedLabel(engine::Node& parent, std::unique_ptr<engine::Label> label,
                                engine::Vec2 at, int zOrder) {
    label->setPosition(at);
    label->enableShadow({0, 0, 0, 255}, kShadowOffset, 0);
    return parent.addChild(std::move(label), zOrder);
}

engine::Vec2 onScreen() {
    return designPoint(kOnScreen);
}

// A countdown label: waits, grows in, fades away.
engine::ActionPtr countIn(double wait, double grow) {
    std::vector<engine::ActionPtr> steps;
    if (wait > 0)
        steps.push_back(engine::delayTime(wait));
    steps.push_back(engine::scaleTo(grow, averageRatio()));
    steps.push_back(engine::fadeOut(0.3));
    return engine::sequence(std::move(steps));
}

// The picture is flipped at its narrowest, where the change hardly shows. One cycle takes four
// half-second scalings and a 0.3 s rest, 2.3 s in all.
engine::ActionPtr coinSpin() {
    const float wr = widthRatio();
    const float hr = heightRatio();
    return engine::repeat(
        engine::sequence(engine::scaleTo(0.5, wr * 0.1f, hr * 0.6f), engine::flipX(true),
                         engine::scaleTo(0.5, wr * 0.6f, hr * 0.6f),
                         engine::scaleTo(0.5, wr * 0.1f, hr * 0.6f), engine::flipX(false),
                         engine::scaleTo(0.5, wr * 0.6f, hr * 0.6f), engine::delayTime(0.3)),
        engine::kRepeatForever);
}

}  // namespace

std::unique_ptr<engine::Scene> Run_And_Jump::createScene() {
    return sceneOf<Run_And_Jump>();
}

bool Run_And_Jump::init() {
    if (!setUpOverlays())
        return false;
    // The car has to exist before scheduleUpdate below, because update reads the body's position
    // each frame, even while there are no coins.
    buildCar();
    buildLandscape();
    showHint();
    scheduleOnce([this](float) { goCount(); }, 3.0, "goCount");
    listenToTouches(*this);
    // Input stays closed through the hint and the first two seconds of the count, until
    // moveBackLayer opens it.
    Touch_Disable();
    scheduleUpdate();
    scheduleOnce([this](float) { KeyBackOn(); }, 1.0, "KeyBackOn");
    return true;
}

void Run_And_Jump::buildCar() {
    worldLayer = addChild(engine::Layer::createLayer(), 0);
    carLayer = worldLayer->addChild(engine::Layer::createLayer(), 500);
    // The negative scale mirrors everything in this layer.
    carLayer->setScaleX(-widthRatio());

    carShadow = addSprite(*carLayer, "L1_car_shadow.png", designPoint(612, 163), 1.0f, 0);
    // Negative times negative: this cancels the layer's mirroring, so the shadow picture shows the
    // way it was drawn.
    carShadow->setScale(widthRatio() * -0.9f, heightRatio());

    carParts = addCarParts(*carLayer, kPartPlaces, averageRatio());
}

void Run_And_Jump::buildLandscape() {
    const float avg = averageRatio();
    scrollBackground1 = addSprite(*worldLayer, "Run_And_Jump_BG_1.png", onScreen(), 1.0f, 0);
    scrollBackground2 = addSprite(*worldLayer, "Run_And_Jump_BG_2.png", onScreen(), 1.0f, 0);
    scrollBackground1->setScale(avg);
    scrollBackground2->setScale(avg);
    scrollBackground1->setPosition(designPoint(kRightOfScreen));

    // Invisible and never moved, this sprite only lends its bounding box to the tap test, while
    // the visible backgrounds scroll away.
    tapArea = addSprite(*this, "Run_And_Jump_BG_1.png", onScreen(), 1.0f, -100);
    tapArea->setScale(widthRatio(), heightRatio());
    tapArea->setVisible(false);
}

void Run_And_Jump::showHint() {
    const float halfWidth = engine::Director::getInstance()->getWinSize().width * 0.5f;
    hintLabel = addShadowedLabel(
        *this, engine::Label::createWithTTF("Tap on the screen to JUMP", kFont, 38),
        {halfWidth, heightRatio() * 550}, 50);
    // Delay and fade add up to 3 s, so the hint is gone when goCount starts.
    hintLabel->runAction(engine::sequence(engine::delayTime(1.5), engine::fadeOut(1.5)));
}

void Run_And_Jump::goCount() {
    Touch_Disable();
    for (auto& label : countLabels) {
        label = addShadowedLabel(*this, engine::Label::createWithSystemFont("", kFont, 250),
                                 onScreen(), 100);
        // At scale zero a label cannot be seen while it waits for its turn.
        label->setScale(0.0f);
        label->setTextColor({255, 255, 255, 255});
    }
    static constexpr std::array<const char*, 4> kTexts{"1", "2", "3", "Go"};
    for (size_t i = 0; i < countLabels.size(); ++i)
        countLabels[i]->setString(kTexts[i]);

    // Each wait is the end of the label before, counting 0.3 s of fading: the first ends at 0.4 +
    // 0.3 = 0.7, the second at 0.7 + 1.0 + 0.3 = 2.0, the third at 3.3 and the last at 4.6. A
    // changed length has to be carried into the later waits.
    countLabels[0]->runAction(countIn(0.0, 0.4));
    countLabels[1]->runAction(countIn(0.7, 1.0));
    countLabels[2]->runAction(countIn(2.0, 1.0));
    countLabels[3]->runAction(countIn(3.3, 1.0));

    scheduleOnce([this](float) { moveBackLayer(); }, 2.0, "moveBackLayer");
    scheduleOnce([this](float) { createView(); }, 2.0, "createView");
}

// Starts the car's moving parts and creates the coin panel and counter. catchCoin uses both
// without a test, so this has to run before a coin can reach the car.
void Run_And_Jump::createView() {
    fanAnimation();
    for (const int wheel : kCarWheelParts) {
        carParts[static_cast<size_t>(wheel - 1)]->runAction(
            engine::repeatForever(engine::rotateBy(3.5, -360.0f)));
    }
    // Parts are counted from 1; parts 1 and 12 to 14 do not bob.
    for (int part = 2; part <= 11; ++part) {
        // Window units, so the bob looks the same on every screen.
        carParts[static_cast<size_t>(part - 1)]->runAction(engine::repeatForever(
            engine::sequence(engine::moveBy(0.4, {0, 4}), engine::moveBy(0.4, {0, -4}))));
    }

    coinPanel = addSprite(*this, "L2_coin_panel.png", designPoint(512, 720), 1.0f, 50);
    coinPanel->setScale(averageRatio());
    coinCountLabel = addShadowedLabel(*this, engine::Label::createWithTTF("0", kFont, 30),
                                      designPoint(532, 720), 50);
}

void Run_And_Jump::fanAnimation() {
    turnCarFans(*carParts[kUpperFanPart - 1], *carParts[kFrontFanPart - 1]);
}

void Run_And_Jump::Touch_Disable() {
    // This closes the director's whole dispatcher and not just this layer's listener.
    engine::Director::getInstance()->getEventDispatcher().setEnabled(false);
}

void Run_And_Jump::moveBackLayer() {
    Touch_Enable();
    // Set before the actions below and before the first addCoin, since all of them take their
    // speed from it.
    scrollTime = 3.5f;
    const engine::Vec2 on = onScreen();
    const engine::Vec2 right = designPoint(kRightOfScreen);
    const engine::Vec2 left = designPoint(kLeftOfScreen);
    // The first pass of background 1 is hidden behind background 2, which waits on screen.
    scrollBackground1->runAction(engine::repeatForever(engine::sequence(
        engine::moveTo(3.5, left), engine::moveTo(0.0, right), engine::moveTo(scrollTime, on))));
    // Both cycles last 7 s. The first step here moves to where the background already is, which
    // makes it a 3.5 s wait. From then on one background leaves while the other enters, each
    // covering 1024 design units in 3.5 s.
    scrollBackground2->runAction(engine::repeatForever(
        engine::sequence(engine::moveTo(scrollTime, on), engine::moveTo(scrollTime, left),
                         engine::moveTo(0.0, right))));
    // A new group is due every 3.5 - 0.5 = 3 s.
    schedule([this](float) { generateObject(); }, "generateObject", scrollTime - 0.5,
             engine::kRepeatForever, 0.0);
}

// Keeps two successive distances at least 100 apart. With 1500 before, a draw of 1560 is too close
// and gives 1400, while 1650 is kept. Results can fall below the drawn range: 1200 may be followed
// by 1100, and 1100 by 1000, but no lower.
int Run_And_Jump::randomNoGenerator(int previous) {
    const int r = engine::randomInt(1200, 1800);
    if (previous - 100 <= r && r <= previous + 100)
        return previous - 100;
    return r;
}

void Run_And_Jump::generateObject() {
    lastGroupDistance = randomNoGenerator(lastGroupDistance);
    // One draw sets both the group size and the lane, so n = 3 gives three coins at height 210.
    const int n = engine::randomInt(1, 3);
    const float lane = kLanes[static_cast<size_t>(n - 1)];
    // Distances run from 1000 to 1800, so a group's first coin starts at design x 2000 to 3600,
    // well beyond the right edge at 1024.
    int x = 2 * lastGroupDistance;
    for (int i = 0; i < n; ++i) {
        if (i > 0) {
            // Each further coin two coin widths behind the one before.
            const engine::Node* previous = coinWithTag(kCoinTagBase + coinsSpawned - 1);
            x = static_cast<int>(previous->getPositionX() + 2 * previous->getContentSize().width);
        }
        addCoin(x, lane);
    }
}

engine::Sprite* Run_And_Jump::addCoin(int x, float lane) {
    auto sprite = engine::Sprite::create("L2_coin.png");
    sprite->setScale(averageRatio());
    const float width = sprite->getContentSize().width;
    const float y = lane * heightRatio();
    sprite->setPosition(static_cast<float>(x) * widthRatio(), y);
    // Tags are not reused, even after a coin is gone. The returned pointer is valid only until the
    // coin removes itself; coinWithTag looks it up afresh.
    auto* coin = worldLayer->addChild(std::move(sprite), 101, kCoinTagBase + coinsSpawned);

    // At the ground's speed, off the left edge, then gone; the spin does not hold it back.
    const double travel = scrollTime * (static_cast<float>(x) + width) / 1024.0;
    coin->runAction(engine::sequence(engine::moveTo(travel, {-width, y}), engine::removeSelf()));
    coin->runAction(coinSpin());
    ++coinsSpawned;
    return coin;
}

engine::Node* Run_And_Jump::coinWithTag(int tag) const {
    return worldLayer->getChildByTag(tag);
}

bool Run_And_Jump::onTouchesBegan(engine::Touch* touch, engine::Event*) {
    updateTouchPoint(touch);
    // The zoom outlasts the jump: no new jump until it has ended.
    if (!tapArea->getBoundingBox().containsPoint(touchPoint) ||
        worldLayer->getNumberOfRunningActions() > 0) {
        return true;
    }
    playEffect("Jump.mp3");
    setTimeScale(kJumpTimeScale);
    // The zero offset brings the car down where it took off.
    auto jump = engine::sequence(engine::jumpBy(0.8, {0, 0}, 250 * heightRatio(), 1),
                                 engine::callFunc([this] { valueChanger(); }));
    // Slow motion never outlives the jump, however the jump ends.
    jump->setOnStop([] { setTimeScale(1.0f); });
    carLayer->runAction(std::move(jump));
    worldLayer->runAction(engine::sequence(engine::scaleTo(0.5, 1.1f), engine::scaleTo(0.5, 1.0f)));
    return true;
}

void Run_And_Jump::valueChanger() {
    setTimeScale(1.0f);
}

engine::Rect Run_And_Jump::coinCatchRect(const engine::Node& coin) const {
    const engine::Vec2 origin = worldLayer->convertToNodeSpace(coin.getPosition());
    // The content size ignores scaling, so the catch box does not narrow while the coin spins.
    const engine::Size size = coin.getContentSize();
    return {origin.x, origin.y, size.width, size.height};
}

engine::Rect Run_And_Jump::carCatchRect() const {
    const engine::Sprite& body = *carParts[kBodyPart - 1];
    const engine::Vec2 origin =
        worldLayer->convertToNodeSpace(carLayer->convertToWorldSpace(body.getPosition()));
    const engine::Size size = body.getContentSize();
    // Half the body's width and height, so a coin has to come closer than the full picture before
    // it counts.
    return {origin.x, origin.y, size.width * 0.5f, size.height * 0.5f};
}

void Run_And_Jump::update(float) {
    const engine::Rect car = carCatchRect();
    for (int k = 0; k < coinsSpawned; ++k) {
        engine::Node* coin = coinWithTag(kCoinTagBase + k);
        // A coin that ran off the left edge has removed itself, but its tag is still walked.
        if (coin == nullptr)
            continue;
        if (coinCatchRect(*coin).intersectsRect(car) && coin->getOpacity() == kCoinCatchable) {
            catchCoin(*coin);
            return;
        }
    }
}

void Run_And_Jump::catchCoin(engine::Node& coin) {
    playEffect("Pickup_Coin.mp3");
    // Any value other than kCoinCatchable makes update pass this coin over, so it counts once. A
    // difference of 1 in 255 is not visible.
    coin.setOpacity(kCoinCaught);
    // Ends the drive to the left, the removal at its end and the spin, which would otherwise work
    // against the flight to the panel.
    coin.stopAllActions();
    const engine::Vec2 panel{coinPanel->getPositionX() - 40 * widthRatio(),
                             coinPanel->getPositionY()};
    coin.runAction(engine::spawn(engine::moveTo(0.8, panel), engine::scaleTo(1.0, 0.0f)));
    ++coinsCollected;
    coinCountLabel->setString(std::to_string(coinsCollected));
    // The count rises by one per call, so equality is met exactly once.
    if (coinsCollected == kCoinsToFinish)
        endRun();
}

void Run_And_Jump::endRun() {
    // A jump in the air stops where it is; its stop hook ends the slow motion.
    scrollBackground1->stopAllActions();
    scrollBackground2->stopAllActions();
    // Has to come before the closing sequence, which runs on the same layer and would be stopped
    // too.
    carLayer->stopAllActions();
    // Ends the generateObject schedule, so no further groups appear.
    unscheduleAllCallbacks();
    // appriciation comes 0.6 s after the last catch and levelComplete 0.5 s later, at 1.1 s.
    carLayer->runAction(
        engine::sequence(engine::delayTime(0.6), engine::callFunc([this] { appriciation(); }),
                         engine::delayTime(0.5), engine::callFunc([this] { levelComplete(); })));
}

void Run_And_Jump::levelComplete() {
    showLevelCompletePopup();
}
