#pragma once
// The game without a window: a director fed by recording services, stepped by a virtual clock
// of exactly 1/60 s per step. Touches and keys go into the one event dispatcher like a
// platform's; pictures are drawn only when a frame is captured.

#include <functional>
#include <memory>
#include <string>

#include "engine/director.h"
#include "headless/recorders.h"
#include "services/file_system.h"
#include "services/script_player.h"
#include "services/settings_store.h"

namespace headless {

// The build tree's asset folder.
std::string defaultAssetDir();

struct HeadlessConfig {
    std::string assetDir = defaultAssetDir();
    // Empty: a fresh temporary folder, removed with the platform.
    std::string dataDir;
    // No writable folder at all: settings live in memory and no file is written.
    bool keepsNoFiles = false;
    int frameWidth = 1024;
    int frameHeight = 768;
    uint64_t seed = 1;
    // Painted as a plain strip at the bottom of captured frames.
    int bannerPx = 0;
    // Calls go on to these after being recorded (all optional, non-owning).
    engine::HostChannel* hostForward = nullptr;
    engine::TraceSink* traceForward = nullptr;
    engine::LogSink* logForward = nullptr;
    engine::AudioBackend* audioForward = nullptr;
    // Every host query traced, not only those whose answer changed.
    bool traceEveryQuery = false;
    // Off, the recorders only pass calls on: a long run's memory stays flat, and what was
    // recorded can't be read back.
    bool keepRecords = true;
    // Off, steps draw nothing at all (their frame figures stay zero): only captures draw.
    bool drawSteps = true;
};

class HeadlessPlatform : public services::ScriptTarget {
  public:
    explicit HeadlessPlatform(HeadlessConfig config = {});
    ~HeadlessPlatform() override;
    HeadlessPlatform(const HeadlessPlatform&) = delete;
    HeadlessPlatform& operator=(const HeadlessPlatform&) = delete;

    engine::Director& director() { return *director_; }
    // The application whose background/foreground hooks run on lifecycle changes (non-owning).
    void attach(engine::Application* app) { app_ = app; }
    engine::Application* application() const { return app_; }

    // --- the clock ---
    // One tick of 1/60 s; the director steps unless its frame loop is stopped (background).
    void step();
    void step(int count);
    // Ticks taken, counting those spent in the background.
    uint64_t ticks() const override { return ticks_; }
    double clockSeconds() const { return static_cast<double>(ticks_) * engine::kStepSeconds; }
    double gameSeconds() const { return director_->getGameSeconds(); }

    // --- input in view coordinates (frame pixels, origin top-left) ---
    // Queued for the next step; dropped while in the background (no finger reaches a
    // backgrounded app).
    void touchDown(engine::Vec2 viewPoint, int finger = 0);
    void touchMove(engine::Vec2 viewPoint, int finger = 0);
    void touchUp(engine::Vec2 viewPoint, int finger = 0);
    void touchCancel(engine::Vec2 viewPoint, int finger = 0);
    void keyDown(int code);
    void keyUp(int code);
    void queueTouch(engine::InputKind kind, engine::Vec2 viewPoint) override;
    void queueKey(engine::InputKind kind, int code) override;
    // Design units -> view coordinates of the current frame.
    engine::Vec2 designToView(engine::Vec2 designPoint) const override;

    // --- lifecycle ---
    void enterBackground() override;
    void enterForeground() override;
    bool isInBackground() const { return background_; }

    // Steps draw with `renderer` from now on (non-owning); null goes back to how they drew.
    void drawStepsWith(engine::Renderer* renderer);

    // --- captures (the software renderer, only on demand) ---
    engine::Image capture();
    // A captured frame no longer needed: the next capture reads into its buffer.
    void recycle(engine::Image spare);
    // A capture drawn on a thread of its own while the game steps on: the frame of this step is
    // collected now, drawn there (read into `spare`'s buffer) and handed to `done` there. One at
    // a time: the next one, capture() and an offscreen renderer wait for it. With recorders that
    // keep records (they would be written from two threads) it is drawn at once instead.
    void captureInBackground(engine::Image spare, std::function<void(engine::Image)> done);
    // Waits until the capture in the background is done.
    void finishCaptures();
    // PNG of capture(); false when nothing could be drawn or written.
    bool saveScreenshot(const std::string& path);

    // --- recorders and services ---
    RecordingAudio& audio() { return *audio_; }
    RecordingHost& host() { return *host_; }
    RecordingTrace& trace() { return *trace_; }
    RecordingLog& log() { return *log_; }
    services::FileSettingsStore& settings() { return *settings_; }
    services::DesktopFileSystem& files() { return *files_; }
    engine::ImageCodec& images() { return *images_; }
    const std::string& dataDir() const { return dataDir_; }
    const HeadlessConfig& config() const { return config_; }

  private:
    class BackgroundCaptures;
    void queue(engine::InputKind kind, engine::Vec2 viewPoint, int finger,
               engine::KeyCode key = engine::KeyCode::NONE);
    std::unique_ptr<engine::Renderer> makeCaptureRenderer();

    HeadlessConfig config_;
    std::string dataDir_;
    bool ownsDataDir_ = false;
    std::unique_ptr<services::DesktopFileSystem> files_;
    std::unique_ptr<services::FileSettingsStore> settings_;
    std::unique_ptr<RecordingAudio> audio_;
    std::unique_ptr<RecordingHost> host_;
    std::unique_ptr<RecordingTrace> trace_;
    std::unique_ptr<RecordingLog> log_;
    std::unique_ptr<engine::ImageCodec> images_;
    std::unique_ptr<engine::FontRasterizer> fonts_;
    std::unique_ptr<engine::Renderer> stepRenderer_;
    // Made at the first capture and kept: pictures are uploaded once.
    std::unique_ptr<engine::Renderer> captureRenderer_;
    std::unique_ptr<BackgroundCaptures> captures_;
    std::unique_ptr<engine::Director> director_;
    engine::Application* app_ = nullptr;
    uint64_t ticks_ = 0;
    bool background_ = false;
};

}  // namespace headless
