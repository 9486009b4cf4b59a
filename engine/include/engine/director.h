#pragma once
// The director runs one scene at a time and advances the game in fixed 1/60 s steps.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/audio.h"
#include "engine/events.h"
#include "engine/layer.h"
#include "engine/services.h"

namespace engine {

class DrawList;
class Scheduler;
class TextureCache;
class HostBridge;
class Random;

constexpr double kStepSeconds = 1.0 / 60.0;
constexpr float kDesignWidth = 1024.0f;
constexpr float kDesignHeight = 768.0f;

enum class ResolutionPolicy { EXACT_FIT, SHOW_ALL, NO_BORDER };

// The view: its name (the window title), the frame in pixels and the design resolution.
class GLView {
  public:
    static std::unique_ptr<GLView> create(const std::string& name);
    explicit GLView(std::string name) : name_(std::move(name)) {}
    const std::string& getViewName() const { return name_; }
    Size getFrameSize() const { return frame_; }
    void setFrameSize(Size frame) { frame_ = frame; }
    void setDesignResolutionSize(float w, float h, ResolutionPolicy policy);
    Size getDesignResolutionSize() const { return design_; }
    ResolutionPolicy getResolutionPolicy() const { return policy_; }
    // Frame pixels (origin top-left, y down) -> design units (origin bottom-left).
    Vec2 viewToDesign(Vec2 viewPoint) const;
    Vec2 designToView(Vec2 designPoint) const;

  private:
    std::string name_;
    Size frame_{kDesignWidth, kDesignHeight};
    Size design_{kDesignWidth, kDesignHeight};
    ResolutionPolicy policy_ = ResolutionPolicy::EXACT_FIT;
};

// A scene that fades from the running scene to `next` through black.
class TransitionFade : public Scene {
  public:
    static std::unique_ptr<TransitionFade> create(double duration, std::unique_ptr<Scene> next);
    using Scene::init;
    bool init(double duration, std::unique_ptr<Scene> next);
    double getDuration() const { return duration_; }
    Scene* getInScene() const { return in_.get(); }
    std::unique_ptr<Scene> takeInScene() { return std::move(in_); }

  private:
    double duration_ = 0.0;
    std::unique_ptr<Scene> in_;
};

struct GLContextAttrs {
    int red = 8, green = 8, blue = 8, alpha = 8, depth = 24, stencil = 8;
};

// The game's application object; the platform calls these.
class Application {
  public:
    virtual ~Application() = default;
    virtual void initGLContextAttrs() {}
    virtual bool applicationDidFinishLaunching() = 0;
    virtual void applicationDidEnterBackground() {}
    virtual void applicationWillEnterForeground() {}
    static void setGLContextAttrs(const GLContextAttrs& attrs);
    static GLContextAttrs getGLContextAttrs();
};

class Director {
  public:
    explicit Director(const Services& services);
    ~Director();
    Director(const Director&) = delete;
    Director& operator=(const Director&) = delete;

    // The one director of the process (the latest constructed, until destroyed).
    static Director* getInstance();

    // --- scenes ---
    void runWithScene(std::unique_ptr<Scene> scene);
    // Takes effect at the start of the next step; a TransitionFade fades.
    void replaceScene(std::unique_ptr<Scene> scene);
    // Whether a replacement waits for the next step (the running scene is being left).
    bool isReplacementPending() const;
    Scene* getRunningScene() const;
    // What --trace printed when the running scene started, e.g. "Main_Screen".
    const std::string& getRunningSceneName() const { return runningName_; }
    bool isTransitionRunning() const;

    // --- view ---
    GLView* getOpenGLView() const { return view_.get(); }
    void setOpenGLView(std::unique_ptr<GLView> view) { view_ = std::move(view); }
    Size getWinSize() const;
    Size getVisibleSize() const { return getWinSize(); }
    Vec2 getVisibleOrigin() const { return {}; }
    Vec2 convertToGL(Vec2 viewPoint) const;
    Vec2 convertToUI(Vec2 glPoint) const;
    void setAnimationInterval(double seconds) { animationInterval_ = seconds; }
    double getAnimationInterval() const { return animationInterval_; }
    void setDisplayStats(bool show) { displayStats_ = show; }
    bool isDisplayStats() const { return displayStats_; }

    // --- time ---
    // One step: pending replacement, input, scheduler (actions, per-frame, timers), draw.
    void step();
    // Background: no steps advance game time while stopped.
    void stopAnimation() { stopped_ = true; }
    void startAnimation() { stopped_ = false; }
    bool isAnimationStopped() const { return stopped_; }
    // Game seconds: steps taken x 1/60, ignoring the time scale.
    double getGameSeconds() const;
    uint64_t getStepCount() const { return steps_; }
    // Frames leave out what can't be seen and join submissions that share a picture (the
    // default); off, every draw call goes to the renderer as made.
    void setSkippingHidden(bool skipping) { skippingHidden_ = skipping; }
    // The renderer every step draws with from now on (null: none).
    void setRenderer(Renderer* renderer) { services_.renderer = renderer; }
    // The figures of the frame the last step drew (nothing drawn: zeros).
    const FrameFigures& getFrameFigures() const { return figures_; }
    Scheduler& getScheduler() { return *scheduler_; }

    // --- services ---
    EventDispatcher& getEventDispatcher() { return dispatcher_; }
    AudioEngine& getAudio() { return *audio_; }
    SettingsStore* getSettings() const { return services_.settings; }
    FileSystem* getFiles() const { return services_.files; }
    HostBridge& getHost() { return *host_; }
    TextureCache& getTextureCache() { return *textures_; }
    Random& getRandom() { return *random_; }
    const Services& getServices() const { return services_; }
    void trace(const std::string& kind, const std::string& text);
    // True the first time an asset is reported missing: one log line per file, however often
    // it is asked for.
    bool firstTimeMissing(const std::string& asset);
    // Draws what the window shows (or only `root`) into an offscreen image; empty when
    // unsupported.
    Image renderToImage(Node* root = nullptr, Node* skip = nullptr);
    // Draws what the window shows with `renderer` (kept by the caller, so its uploaded
    // pictures serve the next capture too) and reads it back.
    Image renderFrameWith(Renderer& renderer);
    // The same in two halves: the frame collected now for `renderer`, holding the pictures it
    // shows, and drawn and read back later by drawCollected, on any thread, as long as nothing
    // else draws with that renderer meanwhile.
    class CollectedFrame {
      public:
        CollectedFrame();
        ~CollectedFrame();
        struct Parts;
        std::unique_ptr<Parts> parts;
    };
    std::unique_ptr<CollectedFrame> collectFrame(Renderer& renderer);
    static Image drawCollected(CollectedFrame& frame, Renderer& renderer);
    // Frees nodes removed during this step.
    void retire(std::unique_ptr<Node> node);

  private:
    struct Impl;
    // The frame as the window shows it: the scene of the moment, under a fade's overlay.
    FrameFigures drawFrame(Renderer& r, Node* skip);
    void collectInto(DrawList& list, Renderer& r, Node* skip);
    Services services_;
    std::unique_ptr<GLView> view_;
    EventDispatcher dispatcher_;
    std::unique_ptr<Scheduler> scheduler_;
    std::unique_ptr<AudioEngine> audio_;
    std::unique_ptr<HostBridge> host_;
    std::unique_ptr<TextureCache> textures_;
    std::unique_ptr<Random> random_;
    std::unique_ptr<Impl> impl_;
    double animationInterval_ = kStepSeconds;
    bool displayStats_ = false;
    bool stopped_ = false;
    uint64_t steps_ = 0;
    FrameFigures figures_;
    std::string runningName_;
    bool skippingHidden_ = true;
};

}  // namespace engine
