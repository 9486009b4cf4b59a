#include "desktop/stats_readout.h"

#include <cstdio>

#include "engine/director.h"
#include "engine/draw_context.h"
#include "engine/layer.h"
#include "engine/widgets.h"

namespace desktop {

// The root sits at the design's top-left corner, its pieces hang below it.
StatsReadout::StatsReadout() {
    root_.setPosition(0, engine::kDesignHeight);
    auto backing = engine::LayerColor::create({0, 0, 0, 160});
    backing_ = root_.addChild(std::move(backing));
    auto label = engine::Label::createWithTTF("", "BD_Cartoon_Shout.ttf", 16);
    label->setAnchorPoint({0, 1});
    label->setPosition(kPadding, -kPadding);
    label_ = root_.addChild(std::move(label));
}

void StatsReadout::show(const services::SceneSummary& s, engine::Renderer& renderer,
                        engine::TextureCache& textures, engine::Size frame, engine::Size drawn) {
    // Text is rasterised anew only twice a second.
    if (framesUntilText_-- <= 0) {
        framesUntilText_ = 30;
        char text[200];
        std::snprintf(text, sizeof text,
                      "%s  %.1f ms (p95 %.1f)  fill %.2f  draws %.1f  scale=%.2f", s.scene.c_str(),
                      s.frameMsMedian, s.frameMsP95, s.fill, s.draws,
                      frame.width > 0 ? drawn.width / frame.width : 1.0);
        label_->setString(text);
        const engine::Size size = label_->getContentSize();
        backing_->setContentSize({size.width + 2 * kPadding, size.height + 2 * kPadding});
        backing_->setPosition(0, -size.height - 2 * kPadding);
    }
    // The design is stretched over the frame; the readout is not.
    if (frame.width > 0 && frame.height > 0)
        root_.setScale(engine::kDesignWidth / frame.width, engine::kDesignHeight / frame.height);
    engine::DrawContext ctx{renderer, textures};
    root_.visit(ctx, engine::AffineTransform::identity());
}

}  // namespace desktop
