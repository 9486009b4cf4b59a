/*
 * Runs the in-level menu: a settings button that unfolds a column of three more, and a popup that
 * asks before the player leaves for the level list. The buttons are menus whose presses arrive as
 * member calls, while the popup's buttons all report to onButtonClick, which tells them apart by
 * tag. Buttons are disabled while the column moves, and timers set to outlast the movement enable
 * them again. The global music value, 0 or 1, decides both the sound button's picture and the
 * volumes.
 */
#include "overlays/setting_panel.h"

#include "app/GameState.h"
#include "app/SceneRouter.h"
#include "app/ScreenLayer.h"
#include "app/SoundSwitch.h"
#include "bridge/AdSdkBridge.h"

namespace {

constexpr const char* kTapSound = "tap button.mp3";
constexpr int kPopupChildZ = 300;

void playTap() {
    playEffect(kTapSound);
}

engine::ActionPtr moveThrough(double wait, std::initializer_list<engine::Vec2> legs) {
    std::vector<engine::ActionPtr> steps;
    steps.push_back(engine::delayTime(wait));
    for (const auto& p : legs)
        steps.push_back(engine::moveTo(0.1, p));
    return engine::sequence(std::move(steps));
}

}  // namespace

std::unique_ptr<setting_panel> setting_panel::create() {
    engine::Director::getInstance()->trace("overlay", "setting_panel");
    return engine::create<setting_panel>();
}

std::unique_ptr<engine::Scene> setting_panel::createScene() {
    auto scene = engine::Scene::create();
    scene->addChild(create());
    return scene;
}

bool setting_panel::init() {
    if (!engine::Layer::init())
        return false;
    // Has to come before the buttons are made, because addButton places each of them at
    // buttonPositions[0].
    computeButtonPositions();
    // All four start on the same spot, so the falling z-orders keep the settings button on top of
    // the others while the column is folded.
    settingsButton = addButton("Setting.png", 100, &setting_panel::settingAction);
    moreAppsButton = addButton("More_App.png", 99, &setting_panel::MoreGames);
    levelButton = addButton("Menu.png", 98, &setting_panel::levelAction);
    soundButton =
        addButton(music == 0 ? "Sound_off.png" : "Sound_on.png", 97, &setting_panel::soundAction);
    applySoundState();
    createExitPopup();
    enableAllButton();
    scheduleOnce([this](float) { KeyBackOn(); }, 1.0, "KeyBackOn");

    listenToTouches(*this, &setting_panel::onTouchBegan);

    ShowStartAD();
    return true;
}

void setting_panel::computeButtonPositions() {
    // how_open chooses the column; it is always 1, the right edge.
    if (how_open == 1) {
        buttonPositions = {designPoint(969, 698), designPoint(969, 604), designPoint(969, 510),
                           designPoint(969, 416)};
    }
}

engine::Menu* setting_panel::addButton(const char* picture, int zOrder,
                                       void (setting_panel::*pressed)()) {
    // The normal and pressed pictures are the same; the visible response to a tap comes from
    // pressEffect. Each item gets a menu of its own, so that each button can be moved and disabled
    // separately.
    auto item = engine::MenuItemImage::create(
        picture, picture, [this, pressed](engine::MenuItemImage*) { (this->*pressed)(); });
    item->setScale(widthRatio(), heightRatio());
    auto menu = engine::Menu::create(std::move(item));
    menu->setPosition(buttonPositions[0]);
    return addChild(std::move(menu), zOrder);
}

void setting_panel::applySoundState() {
    // A music value other than 0 or 1 leaves the volumes as they are.
    if (music == 0) {
        setSoundVolumes(false);
    } else if (music == 1) {
        setSoundVolumes(true);
    }
}

void setting_panel::createExitPopup() {
    auto popup = engine::Layer::createLayer();
    // Scale 0 is the popup's hidden state: it is built once here, and ShowExitPopup and
    // HideExitPopup only scale it between 0 and 1. exitPopup must be set before the calls below,
    // since addPopupButton adds to it.
    popup->setScale(0.0f);
    exitPopup = addChild(std::move(popup), 1000);

    exitBoard = addPopupButton("Tv_PopupBG.png", designPoint(512, 384), 1.2f, kBoardTag);
    exitYesButton = addPopupButton("UP_ExitYes.png", designPoint(812, 544), 1.0f, kYesTag);
    exitNoButton = addPopupButton("UP_ExitNo.png", designPoint(812, 384), 1.0f, kNoTag);
    exitMoreGamesButton =
        addPopupButton("UP_MoreGamesButon.png", designPoint(812, 224), 1.0f, kMoreGamesTag);

    auto text = engine::Sprite::create("Up_TextExitPopup.png");
    text->setScale(averageRatio() * 0.7f);
    text->setPosition(designPoint(512, 90));
    exitText = exitPopup->addChild(std::move(text), kPopupChildZ);
}

engine::Button* setting_panel::addPopupButton(const char* picture, engine::Vec2 at, float scale,
                                              int tag) {
    auto button = engine::Button::create(picture);
    button->setScale(widthRatio() * scale, heightRatio() * scale);
    button->setPosition(at);
    button->setTag(tag);
    button->addTouchEventListener(
        [this](engine::Button* sender, engine::Button::TouchEventType type) {
            onButtonClick(sender, type);
        });
    return exitPopup->addChild(std::move(button), kPopupChildZ, tag);
}

engine::MenuItemImage* setting_panel::itemOf(engine::Menu* menu) {
    return menu->getItems().front();
}

// Scales the item to peak and back, taking two legs, then calls then if one was given. It animates
// the item inside the menu, while the column's moves run on the menu itself, so stopping the
// item's actions does not halt a move. Stopping them does drop a callback still waiting from an
// earlier press.
void setting_panel::pressEffect(engine::Menu* menu, float peak, double leg,
                                std::function<void()> then) {
    auto* item = itemOf(menu);
    const float avg = averageRatio();
    item->stopAllActions();
    std::vector<engine::ActionPtr> steps;
    steps.push_back(engine::scaleTo(leg, avg * peak));
    steps.push_back(engine::scaleTo(leg, avg));
    if (then)
        steps.push_back(engine::callFunc(std::move(then)));
    item->runAction(engine::sequence(std::move(steps)));
}

void setting_panel::settingAction() {
    // Still in its previous press effect: a double press.
    if (itemOf(settingsButton)->getNumberOfRunningActions() > 0)
        return;
    playTap();
    // Stays off until the enable_setting timer fires 0.8 seconds later, so the column cannot be
    // reversed halfway.
    settingsButton->setEnabled(false);
    if (!isUnfolded) {
        SettingON();
    } else {
        SettingOFF();
    }
}

void setting_panel::SettingON() {
    isUnfolded = true;
    disbleAllButton();
    pressEffect(settingsButton, 1.1f, 0.2);
    // The three stop at different places: more apps at p[1] after 0.3 seconds, levels at p[2]
    // after 0.4 and sound at p[3] after 0.5. All are at rest before the 0.8-second timers make
    // them pressable. A longer wait or an extra leg must still fit within that time.
    const auto& p = buttonPositions;
    soundButton->runAction(moveThrough(0.2, {p[1], p[2], p[3]}));
    levelButton->runAction(moveThrough(0.2, {p[1], p[2]}));
    moreAppsButton->runAction(moveThrough(0.2, {p[1]}));
    scheduleOnce([this](float dt) { enable_setting(dt); }, 0.8, "enable_setting");
    scheduleOnce([this](float) { enableAllButton(); }, 0.8, "enableAllButton");
}

void setting_panel::SettingOFF() {
    isUnfolded = false;
    disbleAllButton();
    pressEffect(settingsButton, 1.1f, 0.2);
    // The waits make the buttons gather on the way up. Sound reaches p[2] at 0.3 seconds, just as
    // levels starts from there; both reach p[1] at 0.4, just as more apps starts; and all three
    // arrive at p[0] at 0.5.
    const auto& p = buttonPositions;
    soundButton->runAction(moveThrough(0.2, {p[2], p[1], p[0]}));
    levelButton->runAction(moveThrough(0.3, {p[1], p[0]}));
    moreAppsButton->runAction(moveThrough(0.4, {p[0]}));
    // Folded, the lower buttons stay off: they lie under the settings button.
    scheduleOnce([this](float dt) { enable_setting(dt); }, 0.8, "enable_setting");
}

void setting_panel::disble_setting(float) {
    settingsButton->setEnabled(false);
}

void setting_panel::enable_setting(float) {
    settingsButton->setEnabled(true);
}

void setting_panel::disbleAllButton() {
    soundButton->setEnabled(false);
    moreAppsButton->setEnabled(false);
    levelButton->setEnabled(false);
}

void setting_panel::enableAllButton() {
    soundButton->setEnabled(true);
    moreAppsButton->setEnabled(true);
    levelButton->setEnabled(true);
}

void setting_panel::MoreGames() {
    AdSdkBridge::Show_MoreGames();
}

void setting_panel::soundAction() {
    playTap();
    pressEffect(soundButton, 0.92f, 0.1);
    auto* item = itemOf(soundButton);
    auto showFrame = [item](const char* picture) {
        // The size is read before the picture changes, so the new picture is shown through a
        // rectangle as large as the old one.
        const auto size = item->getContentSize();
        item->setNormalImage(picture);
        item->setTextureRect(engine::Rect(0, 0, size.width, size.height));
    };
    // The branches must stay exclusive: the first sets music to 0, which a separate second test
    // would at once turn back to 1.
    if (music == 1) {
        showFrame("Sound_off.png");
        setSoundVolumes(false);
        music = 0;
    } else if (music == 0) {
        showFrame("Sound_on.png");
        setSoundVolumes(true);
        music = 1;
    }
}

void setting_panel::levelAction() {
    // Disabled at once, because the popup only begins to open when the 0.2-second press effect
    // ends. HideExitPopup enables the three buttons again.
    disbleAllButton();
    playTap();
    pressEffect(levelButton, 0.92f, 0.1, [this] { ShowExitPopup(); });
}

void setting_panel::ShowExitPopup() {
    isExitPopupVisible = true;
    AdSdkBridge::Hide_Banner();
    AdSdkBridge::Show_BoxAD_Landscape_Right();
    // Ends a closing animation that may still be running, so that two scalings do not pull the
    // popup in opposite directions.
    exitPopup->stopAllActions();
    exitPopup->runAction(engine::scaleTo(0.2, 1.0f));
}

void setting_panel::HideExitPopup() {
    isExitPopupVisible = false;
    enableAllButton();
    AdSdkBridge::Show_Banner();
    AdSdkBridge::Hide_BoxAD();
    exitPopup->stopAllActions();
    exitPopup->runAction(engine::scaleTo(0.2, 0.0f));
}

void setting_panel::onButtonClick(engine::Button* sender, engine::Button::TouchEventType type) {
    if (type != engine::Button::TouchEventType::ENDED)
        return;
    lastClickedTag = sender->getTag();
    switch (lastClickedTag) {
        case kYesTag:
            // Leaving does not pass through HideExitPopup, so the banner and the box ad are put
            // back here before the scene is replaced.
            AdSdkBridge::Show_Banner();
            AdSdkBridge::Hide_BoxAD();
            replace_level();
            break;
        case kNoTag:
            HideExitPopup();
            break;
        case kMoreGamesTag:
            // The exit popup stays open, and the player still has to answer yes or no.
            AdSdkBridge::Show_MoreGames();
            break;
        default:  // the board itself
            break;
    }
}

void setting_panel::replace_level() {
    engine::Director::getInstance()->replaceScene(makeScene(SceneId::LevelList));
}

void setting_panel::ShowStartAD() {
    // Called at the end of init, so every panel that is set up asks for an interstitial.
    AdSdkBridge::Show_InterstitialAD();
}

void setting_panel::KeyBackOn() {
    // Keyboard input is turned on by a timer one second after init, not during it.
    setKeyboardEnabled(true);
}

// The panel's own listener only watches; its buttons are menus and the popup's are buttons.
bool setting_panel::onTouchBegan(engine::Touch*, engine::Event*) {
    return true;
}

void setting_panel::onTouchesMoved(engine::Touch*, engine::Event*) {}

void setting_panel::onTouchesEnded(engine::Touch*, engine::Event*) {}
