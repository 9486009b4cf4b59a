/*
 * Builds the game's director on recording services and SDL-made codecs, fonts and renderers, then
 * moves it by a tick counter instead of real time. Input goes through queue() to the director's
 * dispatcher and waits there for a later step(). Captures draw the current scene with one software
 * renderer, made at first need, either on the calling thread or on a worker. Because both ways
 * share that renderer, the calling thread waits for the worker's job before using it.
 */
#include "headless/headless_platform.h"

#include <stdlib.h>

#include <condition_variable>
#include <filesystem>
#include <mutex>
#include <optional>
#include <thread>

#include "sdl/factories.h"
#include "services/banner_strip.h"

namespace fs = std::filesystem;

namespace headless {

// One thread that draws collected frames, one at a time.
class HeadlessPlatform::BackgroundCaptures {
  public:
    // What one background drawing needs, moved in whole, so the worker side holds it until the
    // picture is handed on.
    struct Job {
        std::unique_ptr<engine::Director::CollectedFrame> frame;
        engine::Image spare;
        std::function<void(engine::Image)> done;
    };

    // The thread starts in the body, when the mutex, the condition and the flags it reads are
    // already constructed.
    explicit BackgroundCaptures(std::function<void(Job&)> draw) : draw_(std::move(draw)) {
        thread_ = std::thread([this] { work(); });
    }
    // A job already handed over is still drawn: work() returns only when it wakes and finds no
    // job. The lock is released before the join, as the worker needs it to see stopping_.
    ~BackgroundCaptures() {
        {
            const std::lock_guard lock(mutex_);
            stopping_ = true;
        }
        changed_.notify_all();
        thread_.join();
    }

    // Waits for the one in flight first.
    void start(Job job) {
        std::unique_lock lock(mutex_);
        // job_ stays filled while it is being drawn, so empty means finished, not merely picked
        // up.
        changed_.wait(lock, [this] { return !job_; });
        job_ = std::move(job);
        changed_.notify_all();
    }
    // Returns at once when idle. Must not be called from a job's done callback: the job counts as
    // in flight until done has returned, so the worker would wait for itself.
    void finish() {
        std::unique_lock lock(mutex_);
        changed_.wait(lock, [this] { return !job_; });
    }

  private:
    void work() {
        std::unique_lock lock(mutex_);
        for (;;) {
            changed_.wait(lock, [this] { return stopping_ || job_; });
            // The job is looked at before stopping_, which lets a last job be drawn before the
            // thread ends.
            if (!job_)
                return;
            // Drawn without the lock. job_ can't be replaced meanwhile, because start() waits
            // until it is empty.
            lock.unlock();
            draw_(*job_);
            lock.lock();
            job_.reset();  // the frame's pictures go here
            changed_.notify_all();
        }
    }

    std::function<void(Job&)> draw_;
    std::mutex mutex_;
    std::condition_variable changed_;
    std::optional<Job> job_;
    bool stopping_ = false;
    std::thread thread_;
};

namespace {

// mkdtemp creates the folder and writes its real name over the X's in place. An empty result means
// failure, and the constructor then owns no folder.
std::string makeTemporaryDir() {
    std::error_code ec;
    std::string pattern = (fs::temp_directory_path(ec) / "quenbrook-XXXXXX").string();
    if (::mkdtemp(pattern.data()) == nullptr)
        return {};
    return pattern;
}

}  // namespace

std::string defaultAssetDir() {
    return QB_BUILD_ASSET_DIR;
}

// Order matters: the files come before the settings and audio that use them, and the services
// before the director, which gets plain pointers to them.
HeadlessPlatform::HeadlessPlatform(HeadlessConfig config) : config_(std::move(config)) {
    dataDir_ = config_.dataDir;
    if (dataDir_.empty() && !config_.keepsNoFiles) {
        dataDir_ = makeTemporaryDir();
        // Ownership is taken just for a folder made here, so the destructor doesn't delete one the
        // caller named.
        ownsDataDir_ = !dataDir_.empty();
    }
    files_ = std::make_unique<services::DesktopFileSystem>(config_.assetDir, dataDir_);
    dataDir_ = files_->writablePath();  // the one spelling every service uses
    settings_ = std::make_unique<services::FileSettingsStore>(services::settingsFileIn(dataDir_));
    audio_ = std::make_unique<RecordingAudio>(files_.get(), config_.audioForward);
    host_ = std::make_unique<RecordingHost>(config_.hostForward);
    trace_ = std::make_unique<RecordingTrace>(config_.traceForward);
    log_ = std::make_unique<RecordingLog>(config_.logForward);
    audio_->setKeeping(config_.keepRecords);
    host_->setKeeping(config_.keepRecords);
    trace_->setKeeping(config_.keepRecords);
    log_->setKeeping(config_.keepRecords);
    images_ = sdl::makeImageCodec();
    fonts_ = sdl::makeFontRasterizer(files_.get());
    stepRenderer_ = sdl::makeNullRenderer();

    engine::Services services;
    services.audio = audio_.get();
    services.settings = settings_.get();
    services.files = files_.get();
    services.host = host_.get();
    services.log = log_.get();
    services.trace = trace_.get();
    services.images = images_.get();
    services.fonts = fonts_.get();
    services.renderer = config_.drawSteps ? stepRenderer_.get() : nullptr;
    // Each call makes a separate renderer, not the one capture() keeps. The lambda holds this, so
    // it must not be called after the platform is gone.
    services.makeOffscreenRenderer = [this] {
        // Pictures drawn in the background must not be read here at the same time.
        finishCaptures();
        return makeCaptureRenderer();
    };
    services.seed = config_.seed;
    services.traceEveryQuery = config_.traceEveryQuery;
    director_ = std::make_unique<engine::Director>(services);

    auto view = engine::GLView::create("Quenbrook");
    view->setFrameSize(
        {static_cast<float>(config_.frameWidth), static_cast<float>(config_.frameHeight)});
    director_->setOpenGLView(std::move(view));
}

HeadlessPlatform::~HeadlessPlatform() {
    // Waits for a last drawing, which uses captureRenderer_ and the collected frame, so it must
    // end before the renderer and director go.
    captures_.reset();
    // The scene tree goes first: its nodes may still talk to the services on the way out.
    director_.reset();
    captureRenderer_.reset();
    // The settings are let go before their folder is removed, so their destruction can't come
    // after it.
    settings_.reset();
    if (ownsDataDir_) {
        std::error_code ec;
        // With an error code a failed removal is ignored instead of throwing out of the
        // destructor.
        fs::remove_all(dataDir_, ec);
    }
}

std::unique_ptr<engine::Renderer> HeadlessPlatform::makeCaptureRenderer() {
    return sdl::makeSoftwareRenderer(&director_->getTextureCache(), config_.frameWidth,
                                     config_.frameHeight);
}

// Null means the null renderer when steps draw; with drawSteps off it stays null and is passed on
// as such.
void HeadlessPlatform::drawStepsWith(engine::Renderer* renderer) {
    if (renderer == nullptr && config_.drawSteps)
        renderer = stepRenderer_.get();
    director_->setRenderer(renderer);
}

void HeadlessPlatform::step() {
    // Counted before the director steps and also while it is stopped, so a script's foreground
    // event can still come due in the background. After 3 steps a new touch is recorded at tick 3,
    // and the next step runs with ticks_ at 4.
    ++ticks_;
    if (!director_->isAnimationStopped())
        director_->step();
}

void HeadlessPlatform::step(int count) {
    for (int i = 0; i < count; ++i)
        step();
}

void HeadlessPlatform::queue(engine::InputKind kind, engine::Vec2 viewPoint, int finger,
                             engine::KeyCode key) {
    if (background_)
        return;
    // Input dropped above isn't recorded either. A key of NONE marks a touch, which the recorder
    // gets in design units while the dispatcher gets the view point.
    if (auto* recording = recorder()) {
        if (key == engine::KeyCode::NONE)
            recording->touch(ticks_, kind, director_->getOpenGLView()->viewToDesign(viewPoint));
        else
            recording->key(ticks_, kind, static_cast<int>(key));
    }
    director_->getEventDispatcher().queue(
        engine::InputEvent{.kind = kind, .id = finger, .viewPoint = viewPoint, .key = key});
}

void HeadlessPlatform::touchDown(engine::Vec2 viewPoint, int finger) {
    queue(engine::InputKind::TOUCH_DOWN, viewPoint, finger);
}

void HeadlessPlatform::touchMove(engine::Vec2 viewPoint, int finger) {
    queue(engine::InputKind::TOUCH_MOVE, viewPoint, finger);
}

void HeadlessPlatform::touchUp(engine::Vec2 viewPoint, int finger) {
    queue(engine::InputKind::TOUCH_UP, viewPoint, finger);
}

void HeadlessPlatform::touchCancel(engine::Vec2 viewPoint, int finger) {
    queue(engine::InputKind::TOUCH_CANCEL, viewPoint, finger);
}

void HeadlessPlatform::keyDown(int code) {
    queue(engine::InputKind::KEY_DOWN, {}, 0, static_cast<engine::KeyCode>(code));
}

void HeadlessPlatform::keyUp(int code) {
    queue(engine::InputKind::KEY_UP, {}, 0, static_cast<engine::KeyCode>(code));
}

void HeadlessPlatform::queueTouch(engine::InputKind kind, engine::Vec2 viewPoint) {
    queue(kind, viewPoint, 0);
}

void HeadlessPlatform::queueKey(engine::InputKind kind, int code) {
    queue(kind, {}, 0, static_cast<engine::KeyCode>(code));
}

engine::Vec2 HeadlessPlatform::designToView(engine::Vec2 designPoint) const {
    return director_->getOpenGLView()->designToView(designPoint);
}

void HeadlessPlatform::enterBackground() {
    // A repeated call does nothing, so the recorder and the application hear one call per change.
    if (background_)
        return;
    if (auto* recording = recorder())
        recording->background(ticks_);
    background_ = true;
    // With an application attached, stopping the frame loop is left to its hook. step() asks the
    // director whether it is stopped and doesn't look at background_.
    if (app_ != nullptr) {
        app_->applicationDidEnterBackground();
    } else {
        director_->stopAnimation();
    }
}

void HeadlessPlatform::enterForeground() {
    if (!background_)
        return;
    if (auto* recording = recorder())
        recording->foreground(ticks_);
    // Cleared before the hook runs, so input queued from within it is accepted.
    background_ = false;
    if (app_ != nullptr) {
        app_->applicationWillEnterForeground();
    } else {
        director_->startAnimation();
    }
}

engine::Image HeadlessPlatform::capture() {
    finishCaptures();
    // Tried again at the next capture if no renderer could be made; until then the picture is an
    // empty image.
    if (captureRenderer_ == nullptr)
        captureRenderer_ = makeCaptureRenderer();
    engine::Image image = captureRenderer_ != nullptr
                              ? director_->renderFrameWith(*captureRenderer_)
                              : engine::Image{};
    services::paintBannerStrip(image, config_.bannerPx, static_cast<float>(config_.frameHeight));
    return image;
}

// The worker uses the same renderer, hence the wait. Before the first capture there is no renderer
// to take the buffer, and the spare is simply dropped.
void HeadlessPlatform::recycle(engine::Image spare) {
    finishCaptures();
    if (captureRenderer_ != nullptr)
        captureRenderer_->recycle(std::move(spare));
}

void HeadlessPlatform::captureInBackground(engine::Image spare,
                                           std::function<void(engine::Image)> done) {
    // On this path done runs on the calling thread, before this method returns.
    if (config_.keepRecords) {
        recycle(std::move(spare));
        done(capture());
        return;
    }
    // Made here, before a job can start, because the worker's lambda uses the renderer without
    // checking it.
    if (captureRenderer_ == nullptr)
        captureRenderer_ = makeCaptureRenderer();
    if (captureRenderer_ == nullptr) {
        // done is called even without a renderer, with an empty image, so a caller waiting for it
        // isn't left hanging.
        done({});
        return;
    }
    if (captures_ == nullptr) {
        captures_ = std::make_unique<BackgroundCaptures>([this](BackgroundCaptures::Job& job) {
            // The spare goes in before the drawing, so that this very frame can be read into it.
            captureRenderer_->recycle(std::move(job.spare));
            engine::Image image = engine::Director::drawCollected(*job.frame, *captureRenderer_);
            services::paintBannerStrip(image, config_.bannerPx,
                                       static_cast<float>(config_.frameHeight));
            job.done(std::move(image));
        });
    }
    // Collected before the previous one is drawn would touch pictures it is drawing.
    captures_->finish();
    captures_->start(
        {director_->collectFrame(*captureRenderer_), std::move(spare), std::move(done)});
}

void HeadlessPlatform::finishCaptures() {
    if (captures_ != nullptr)
        captures_->finish();
}

bool HeadlessPlatform::saveScreenshot(const std::string& path) {
    const engine::Image image = capture();
    if (image.empty())
        return false;
    const auto png = images_->encodePng(image);
    // When encoding fails the write isn't reached, and a file already at the path stays as it was.
    return png && services::writeFileAtomically(path, *png);
}

}  // namespace headless
