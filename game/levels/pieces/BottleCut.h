#pragma once
// Level 2's bottle: it rides in pulsing and is tapped, not dragged; the tap opens a popup in
// which the cutter is drawn across the bottle's cut line, and the popup closes by itself.

#include <cstdint>

#include "levels/LevelPiece.h"

class BottleCut : public LevelPiece {
  public:
    using LevelPiece::LevelPiece;

    // The cutter has cut and cannot be taken again.
    static constexpr uint8_t kCutterUsed = 254;

    // The popup, hidden, with the bottle and the cutter on it.
    void build() override;
    bool bringTool(int k) override;
    // While the popup is up every touch is the cutter's; during the bottle's step a touch can
    // only tap the bottle.
    bool touchBegan(const engine::Touch& touch) override;
    bool touchMoved(const engine::Touch& touch) override;
    bool touchEnded(const engine::Touch& touch) override;
    bool touchCancelled() override;

    engine::LayerColor* cutPopup = nullptr;
    engine::Sprite* cutFrame = nullptr;
    engine::Sprite* halfBottle = nullptr;
    engine::Sprite* bottleTop = nullptr;
    engine::ProgressTimer* cutLine = nullptr;
    engine::Sprite* cutter = nullptr;
    bool isCutPopupOpen = false;

  private:
    engine::Sprite* bottle() const;
    void tapBottle();
    engine::Vec2 touchInCutPopup() const;
    void openCutPopup();
    void cutterTouchBegan();
    void cutterTouchMoved();
    void cutterTouchEnded();
    void cutBottle();
};
