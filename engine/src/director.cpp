/*
 * Runs the game in fixed steps: step() swaps in a pending scene, delivers input, advances the
 * scheduler, then collects and submits a frame. Scene changes and node removal are only requested
 * by callers; a requested scene waits for the start of a step, and nodes retired inside a step are
 * freed at its end, so callbacks may ask for either while the tree is being walked. Drawing is
 * split into collecting a draw list and submitting it, which the window, the offscreen images and
 * the collected frames share. The view code converts between window points with y down and design
 * points with y up.
 */
#include "engine/director.h"

#include <algorithm>
#include <set>
#include <utility>

#include "draw_list.h"
#include "draw_util.h"
#include "engine/draw_context.h"
#include "engine/host.h"
#include "engine/random.h"
#include "engine/scheduler.h"
#include "engine/texture_cache.h"
#include "node_internal.h"

namespace engine {

namespace {

// Set by the constructor and restored or cleared by the destructor, so with several directors the
// one built last is current.
Director* gInstance = nullptr;
GLContextAttrs gContextAttrs;

}  // namespace

// --- GLView ---

std::unique_ptr<GLView> GLView::create(const std::string& name) {
    return std::make_unique<GLView>(name);
}

void GLView::setDesignResolutionSize(float w, float h, ResolutionPolicy policy) {
    design_ = {w, h};
    policy_ = policy;
}

namespace {

struct Mapping {
    float scaleX, scaleY, offsetX, offsetY;  // view = offset + design * scale (y flipped)
};

// Takes a frame of 1000x500 and a design of 500x500: sx is 2 and sy is 1. SHOW_ALL scales by 1 and
// leaves bars of 250 left and right; the remaining policies except EXACT_FIT scale by 2 and get
// offsetY -250, cropping top and bottom.
Mapping mappingOf(Size frame, Size design, ResolutionPolicy policy) {
    // An empty size yields scale 1, so neither this function nor viewToDesign() divides by zero.
    if (design.width <= 0 || design.height <= 0 || frame.width <= 0 || frame.height <= 0) {
        return {1, 1, 0, 0};
    }
    const float sx = frame.width / design.width;
    const float sy = frame.height / design.height;
    if (policy == ResolutionPolicy::EXACT_FIT)
        return {sx, sy, 0, 0};
    const float s = policy == ResolutionPolicy::SHOW_ALL ? std::min(sx, sy) : std::max(sx, sy);
    return {s, s, (frame.width - design.width * s) / 2, (frame.height - design.height * s) / 2};
}

}  // namespace

// Inverse of designToView(). With SHOW_ALL, a 1000x500 frame and a 500x500 design, view point
// (250, 0) becomes design point (0, 500), the top left corner of the picture.
Vec2 GLView::viewToDesign(Vec2 p) const {
    const Mapping m = mappingOf(frame_, design_, policy_);
    return {(p.x - m.offsetX) / m.scaleX, design_.height - (p.y - m.offsetY) / m.scaleY};
}

Vec2 GLView::designToView(Vec2 p) const {
    const Mapping m = mappingOf(frame_, design_, policy_);
    return {m.offsetX + p.x * m.scaleX, m.offsetY + (design_.height - p.y) * m.scaleY};
}

// --- TransitionFade ---

std::unique_ptr<TransitionFade> TransitionFade::create(double duration,
                                                       std::unique_ptr<Scene> next) {
    return engine::create<TransitionFade>(duration, std::move(next));
}

// Fails without a next scene, so a transition that initialised holds one to hand over. A negative
// duration becomes 0, which step() treats as an immediate swap.
bool TransitionFade::init(double duration, std::unique_ptr<Scene> next) {
    if (!Scene::init() || next == nullptr)
        return false;
    duration_ = std::max(0.0, duration);
    in_ = std::move(next);
    return true;
}

// --- Application ---

void Application::setGLContextAttrs(const GLContextAttrs& attrs) {
    gContextAttrs = attrs;
}
GLContextAttrs Application::getGLContextAttrs() {
    return gContextAttrs;
}

// --- Director ---

struct Director::Impl {
    std::unique_ptr<Scene> running;
    // Waits for the next step(); a later request replaces it before it ever enters the stage.
    std::unique_ptr<Scene> pending;
    // During a fade: the frozen old scene, drawn in the first half.
    std::unique_ptr<Scene> outgoing;
    bool fading = false;
    double fadeDuration = 0.0;
    double fadeElapsed = 0.0;
    // Tells retire() whether to queue a node or let it die at once.
    bool inStep = false;
    DrawList drawList;
    std::vector<std::unique_ptr<Node>> retired;
    // Swapped with retired in step(), so the list being cleared there is not the one retire()
    // appends to.
    std::vector<std::unique_ptr<Node>> freeing;
    std::set<std::string> missingAssets;
};

Director::Director(const Services& services)
    : services_(services),
      scheduler_(std::make_unique<Scheduler>()),
      audio_(std::make_unique<AudioEngine>(services.audio, this)),
      host_(std::make_unique<HostBridge>(services.host, this, services.traceEveryQuery)),
      textures_(std::make_unique<TextureCache>(services.files, services.images)),
      random_(std::make_unique<Random>(services.seed)),
      impl_(std::make_unique<Impl>()) {
    // Set after the members are built, so a member constructor calling getInstance() gets the
    // earlier director or null.
    gInstance = this;
}

namespace {

// The scene leaves the stage for good: hooks of unfinished actions run, timers and listeners go.
void stopScene(Scene& scene) {
    Node::Internal::exitTree(scene);
    Node::Internal::cleanupTree(scene);
}

}  // namespace

Director::~Director() {
    Director* const previous = gInstance;
    gInstance = this;  // nodes find their scheduler while they go
    for (Scene* s : {impl_->running.get(), impl_->outgoing.get()}) {
        if (s != nullptr)
            stopScene(*s);
    }
    // The pending scene never entered the stage, so it is freed without stopScene().
    impl_->pending.reset();
    impl_->outgoing.reset();
    impl_->running.reset();
    impl_->retired.clear();
    gInstance = previous == this ? nullptr : previous;
}

Director* Director::getInstance() {
    return gInstance;
}

void Director::runWithScene(std::unique_ptr<Scene> scene) {
    if (scene == nullptr)
        return;
    if (impl_->running != nullptr || impl_->fading) {
        replaceScene(std::move(scene));
        return;
    }
    if (auto* fade = dynamic_cast<TransitionFade*>(scene.get())) {
        // Nothing to fade from: show the incoming scene at once.
        std::unique_ptr<Scene> in = fade->takeInScene();
        scene = std::move(in);
    }
    // Stored before enterTree(), so enter hooks that ask for the running scene get this one.
    impl_->running = std::move(scene);
    runningName_ = impl_->running->describe();
    trace("scene", runningName_);
    Node::Internal::enterTree(*impl_->running);
}

void Director::replaceScene(std::unique_ptr<Scene> scene) {
    if (scene == nullptr)
        return;
    // Goes through retire() because this may be called in the middle of a step.
    if (impl_->pending != nullptr)
        retire(std::move(impl_->pending));
    impl_->pending = std::move(scene);
}

bool Director::isReplacementPending() const {
    return impl_->pending != nullptr;
}

Scene* Director::getRunningScene() const {
    return impl_->running.get();
}

bool Director::isTransitionRunning() const {
    return impl_->fading;
}

Size Director::getWinSize() const {
    return view_ != nullptr ? view_->getDesignResolutionSize() : Size{kDesignWidth, kDesignHeight};
}

Vec2 Director::convertToGL(Vec2 viewPoint) const {
    if (view_ != nullptr)
        return view_->viewToDesign(viewPoint);
    return {viewPoint.x, getWinSize().height - viewPoint.y};
}

Vec2 Director::convertToUI(Vec2 glPoint) const {
    if (view_ != nullptr)
        return view_->designToView(glPoint);
    return {glPoint.x, getWinSize().height - glPoint.y};
}

double Director::getGameSeconds() const {
    // Derived from the step count, so rounding errors don't pile up and the scheduler's time scale
    // has no effect.
    return static_cast<double>(steps_) * kStepSeconds;
}

void Director::trace(const std::string& kind, const std::string& text) {
    if (services_.trace != nullptr)
        services_.trace->event(getGameSeconds(), kind, text);
}

bool Director::firstTimeMissing(const std::string& asset) {
    // insert() reports true only when the name was not yet in the set, so a caller can report each
    // missing asset once.
    return impl_->missingAssets.insert(asset).second;
}

void Director::retire(std::unique_ptr<Node> node) {
    if (node == nullptr)
        return;
    if (impl_->inStep)
        impl_->retired.push_back(std::move(node));
    // Outside a step nothing walks the tree: free at once.
}

namespace {

// Repeated addition can land just short of a limit: ten times 0.1 sums to 0.9999999999999999.
// Without the slack a fade could last one step too long.
constexpr double kFadeSlack = 1e-9;

}  // namespace

void Director::step() {
    if (stopped_)
        return;
    Impl& m = *impl_;
    m.inStep = true;

    // (1) The fade moves on; a pending replacement takes effect.
    if (m.fading) {
        m.fadeElapsed += kStepSeconds;
        if (m.fadeElapsed >= m.fadeDuration - kFadeSlack) {
            m.fading = false;
            // The old scene goes before the purge, so textures held only by it can count as
            // unused.
            m.outgoing.reset();
            textures_->purgeUnused();
        }
    }
    if (m.pending != nullptr) {
        // Emptied before any hook runs, so a replaceScene() call from an exit or enter hook is
        // kept for the next step.
        std::unique_ptr<Scene> next = std::move(m.pending);
        // A replacement during a fade drops the outgoing scene; the running one becomes the scene
        // to leave.
        if (m.fading) {
            m.fading = false;
            m.outgoing.reset();
        }
        dispatcher_.dropClaimedTouch();
        std::unique_ptr<Scene> old = std::move(m.running);
        if (old != nullptr)
            stopScene(*old);
        double fade = 0.0;
        if (auto* t = dynamic_cast<TransitionFade*>(next.get())) {
            // Read now, because assigning to next below destroys the transition.
            fade = t->getDuration();
            std::unique_ptr<Scene> in = t->takeInScene();
            next = std::move(in);
        }
        if (fade > 0.0 && old != nullptr) {
            // Already stopped, it is kept only to be drawn until the fade ends.
            m.outgoing = std::move(old);
            m.fading = true;
            m.fadeDuration = fade;
            m.fadeElapsed = 0.0;
        } else {
            old.reset();
            textures_->purgeUnused();
        }
        m.running = std::move(next);
        runningName_ = m.running->describe();
        trace("scene", runningName_);
        Node::Internal::enterTree(*m.running);
    }

    // (2) Input.
    dispatcher_.deliverPending(m.fading);

    // (3) Time.
    ++steps_;
    scheduler_->update(kStepSeconds * static_cast<double>(scheduler_->getTimeScale()));

    // (4) Picture.
    figures_ =
        services_.renderer != nullptr ? drawFrame(*services_.renderer, nullptr) : FrameFigures{};

    // Cleared before the queue is emptied, so nodes retired by destructors are freed directly.
    m.inStep = false;
    // Freeing may free more (nothing walks the tree now).
    while (!m.retired.empty()) {
        m.freeing.swap(m.retired);
        m.freeing.clear();
    }
}

// Nothing reaches the renderer while a frame is collected, so it may begin after.
void Director::collectInto(DrawList& list, Renderer& r, Node* skip) {
    Impl& m = *impl_;
    const Size win = getWinSize();
    list.begin(r, win, !skippingHidden_, textures_.get());
    DrawContext ctx{list, *textures_, skip};
    const double half = m.fadeDuration / 2.0;
    // The first half darkens the outgoing scene, the second brightens the running one. The overlay
    // is fully black at the midpoint, which hides the switch.
    const bool firstHalf = m.fading && m.fadeElapsed < half - kFadeSlack;
    Scene* shown = firstHalf ? m.outgoing.get() : m.running.get();
    if (shown != nullptr)
        shown->visit(ctx, AffineTransform::identity());
    if (m.fading) {
        // For a fade of 1.0 s, half is 0.5: at 0.25 s and again at 0.75 s f is 0.5 and alpha 128,
        // and at 0.5 s alpha is 255. half is above zero because step() starts a fade only for a
        // positive duration.
        const double f = firstHalf ? m.fadeElapsed / half : 1.0 - (m.fadeElapsed - half) / half;
        const auto alpha = static_cast<uint8_t>(std::clamp(f, 0.0, 1.0) * 255.0 + 0.5);
        drawQuad(list, nullptr, AffineTransform::identity(), Rect{0, 0, win.width, win.height}, {},
                 {0, 0, 0, alpha}, BlendMode::ALPHA);
    }
}

FrameFigures Director::drawFrame(Renderer& r, Node* skip) {
    collectInto(impl_->drawList, r, skip);
    r.beginFrame({0, 0, 0, 255});
    const FrameFigures figures = impl_->drawList.submit();
    r.endFrame();
    return figures;
}

Image Director::renderFrameWith(Renderer& renderer) {
    // Draws the current state without advancing time, reusing the same draw list as step().
    drawFrame(renderer, nullptr);
    return renderer.readPixels();
}

struct Director::CollectedFrame::Parts {
    DrawList list;
    // Shared ownership keeps the textures alive until the frame is drawn, even if the cache purges
    // them in between.
    std::vector<std::shared_ptr<const Texture>> pictures;
};

Director::CollectedFrame::CollectedFrame() : parts(std::make_unique<Parts>()) {}
// Defined here, where Parts is complete, as its unique_ptr needs that to delete it.
Director::CollectedFrame::~CollectedFrame() = default;

std::unique_ptr<Director::CollectedFrame> Director::collectFrame(Renderer& renderer) {
    auto frame = std::make_unique<CollectedFrame>();
    collectInto(frame->parts->list, renderer, nullptr);
    frame->parts->pictures = frame->parts->list.pictures();
    return frame;
}

// The list was begun with the renderer given to collectFrame() and submit() takes none, so pass
// the same renderer here.
Image Director::drawCollected(CollectedFrame& frame, Renderer& renderer) {
    renderer.beginFrame({0, 0, 0, 255});
    frame.parts->list.submit();
    renderer.endFrame();
    return renderer.readPixels();
}

// Returns an empty image when no offscreen renderer can be made. With a root, only that subtree is
// drawn, without the fade overlay.
Image Director::renderToImage(Node* root, Node* skip) {
    if (!services_.makeOffscreenRenderer)
        return {};
    std::unique_ptr<Renderer> r = services_.makeOffscreenRenderer();
    if (r == nullptr)
        return {};
    if (root == nullptr) {
        // The window's picture, fade overlay and all.
        drawFrame(*r, skip);
        return r->readPixels();
    }
    r->beginFrame({0, 0, 0, 255});
    // A local list leaves the director's own untouched.
    DrawList list;
    list.begin(*r, getWinSize(), !skippingHidden_, textures_.get());
    DrawContext ctx{list, *textures_, skip};
    // Starting from the parent's world transform puts the subtree where it stands in the window; a
    // root without a parent starts at the origin.
    const AffineTransform parent = root->getParent() != nullptr
                                       ? root->getParent()->getNodeToWorldTransform()
                                       : AffineTransform::identity();
    root->visit(ctx, parent);
    list.submit();
    r->endFrame();
    return r->readPixels();
}

}  // namespace engine
