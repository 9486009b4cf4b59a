#pragma once
// Plays any level's value: runs the set-up steps the value lists, owns the level's pieces and
// asks them about every touch before the tray. A level class is this runner given its value.

#include <memory>
#include <stdexcept>
#include <vector>

#include "levels/LevelPiece.h"
#include "levels/LevelScaffold.h"
#include "levels/LevelValue.h"

class LevelRunner : public LevelScaffold {
  public:
    explicit LevelRunner(const LevelValue& value);
    bool init() override;

    // The item popup, then the pieces in the value's order, then the tray's tool.
    bool onTouchesBegan(engine::Touch* touch, engine::Event* event) override;
    void onTouchesMoved(engine::Touch* touch, engine::Event* event) override;
    void onTouchesEnded(engine::Touch* touch, engine::Event* event) override;
    void onTouchesCancelled(engine::Touch* touch, engine::Event* event) override;

    // The level-complete popup over the level.
    virtual void levelComplate();
    // The value's finale: the hand's stars, then levelComplate when its popup is due.
    void playFinale();

    // The value's name, so that a level with no class of its own traces as itself.
    std::string_view traceName() const override { return value_.name; }

    const LevelValue& value() const { return value_; }
    // The level's piece of type P (the first, if it lists several); null when it has none.
    template <class P>
    P* findPiece() const {
        for (const auto& piece : pieces_) {
            if (auto* found = dynamic_cast<P*>(piece.get()))
                return found;
        }
        return nullptr;
    }
    // The same for a piece the level must have.
    template <class P>
    P& piece() const {
        if (P* found = findPiece<P>())
            return *found;
        throw std::logic_error("the level has no such piece");
    }

    using LevelScaffold::addHidden;
    using LevelScaffold::hand;

  protected:
    void trayToolAction(int k) override;
    void allToolsPlaced() override;

  private:
    void runStep(const SetUpStep& step);

    const LevelValue& value_;
    std::vector<std::unique_ptr<LevelPiece>> pieces_;
};

// A new scene of the level whose value is V, for a level with no class of its own.
template <const LevelValue& V>
std::unique_ptr<engine::Scene> runnerScene() {
    auto scene = engine::Scene::create();
    auto level = std::make_unique<LevelRunner>(V);
    if (level->init())
        scene->addChild(std::move(level), 0);
    return scene;
}
