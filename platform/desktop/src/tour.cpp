/*
 * Plays the built-in scripts one after another on headless platforms and leaves their captures, a
 * contact sheet and an HTML index in one folder. runTour parses the scripts, checks the folder and
 * calls playStop for each stop; the results carry the goal times and thumbnails from which
 * contactSheet and indexPage are built. The folder check and the captures both take their names
 * from shotFile, so a tour can be repeated into its own folder. The exit code is 2 for an unusable
 * folder, and 1 for a bad script, a missed goal or a failed write.
 */
#include "desktop/tour.h"

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <set>

#include "desktop/headless_run.h"
#include "headless/headless_platform.h"
#include "sdl/factories.h"
#include "services/file_system.h"
#include "services/picture_writer.h"
#include "services/quoted.h"
#include "services/run_ticks.h"
#include "services/script_player.h"
#include "tour_scripts.h"

#include "app/GameState.h"
#include "levels/Levels.h"

namespace desktop {
namespace {

namespace fs = std::filesystem;

// The run's taps were made for the coins of this seed.
constexpr uint64_t kTourSeed = 1;
// 176 by 132 is 4:3, like the 256 by 192 images of the index page. A frame of another shape is
// stretched to fit, as shrink scales each axis on its own.
constexpr int kThumbWidth = 176;
constexpr int kThumbHeight = 132;
constexpr int kSheetColumns = 6;
constexpr int kSheetGap = 6;
// One grey level for red, green and blue; 40 is the 28 in the index page's #282828.
constexpr uint8_t kSheetBackground = 40;
constexpr const char* kIndex = "index.html";
constexpr const char* kContactSheet = "contact-sheet.png";

std::string secondsText(double seconds) {
    char text[32];
    std::snprintf(text, sizeof text, "%.3f s", seconds);
    return text;
}

// Counts from one and pads the stop to two digits, so that the files sort in tour order: the first
// stop with the slug "menu" gives "01-menu-2.png" for its second shot. tourOutputNames predicts
// these names, so they may depend on nothing but the stop and the two indexes.
std::string shotFile(size_t stopIndex, const TourStop& stop, size_t shotIndex) {
    char number[16];
    std::snprintf(number, sizeof number, "%02zu", stopIndex + 1);
    return std::string(number) + "-" + stop.slug + "-" + std::to_string(shotIndex + 1) + ".png";
}

// The double quote is escaped because labels also go into alt="...". The single quote is not, so
// attributes have to be written with double quotes.
std::string htmlEscaped(std::string_view text) {
    std::string out;
    for (const char c : text) {
        switch (c) {
            case '&':
                out += "&amp;";
                break;
            case '<':
                out += "&lt;";
                break;
            case '>':
                out += "&gt;";
                break;
            case '"':
                out += "&quot;";
                break;
            default:
                out += c;
        }
    }
    return out;
}

// Each thumbnail pixel the mean of the frame pixels it covers.
engine::Image shrink(const engine::Image& frame, int width, int height) {
    // An empty frame gives a transparent thumbnail of the full size, so contactSheet can still
    // copy whole rows from it.
    engine::Image thumb{width, height, std::vector<uint8_t>(size_t(width) * height * 4, 0)};
    if (frame.empty())
        return thumb;
    for (int y = 0; y < height; ++y) {
        // Whole-number bounds that leave no gap between neighbours: with 768 frame rows and 132
        // thumbnail rows, row 1 covers frame rows 5 to 10 and row 2 starts at 11. The max gives
        // each thumbnail row at least one frame row when the frame is the smaller of the two,
        // which also keeps the count below from being zero.
        const int y0 = y * frame.height / height;
        const int y1 = std::max(y0 + 1, (y + 1) * frame.height / height);
        for (int x = 0; x < width; ++x) {
            const int x0 = x * frame.width / width;
            const int x1 = std::max(x0 + 1, (x + 1) * frame.width / width);
            unsigned sum[4] = {0, 0, 0, 0};
            for (int sy = y0; sy < y1; ++sy) {
                const uint8_t* row = frame.rgba.data() + (size_t(sy) * frame.width + x0) * 4;
                for (int sx = x0; sx < x1; ++sx, row += 4) {
                    for (int c = 0; c < 4; ++c)
                        sum[c] += row[c];
                }
            }
            const unsigned count = unsigned((y1 - y0) * (x1 - x0));
            uint8_t* out = thumb.rgba.data() + (size_t(y) * width + x) * 4;
            for (int c = 0; c < 4; ++c)
                out[c] = uint8_t(sum[c] / count);
        }
    }
    return thumb;
}

// Trace lines of one stop: when its goal came.
class GoalWatcher : public engine::TraceSink {
  public:
    explicit GoalWatcher(const TourStop& stop) : stop_(stop) {}
    void event(double gameSeconds, const std::string& kind, const std::string& text) override {
        // Kind and text must both match exactly, and only the first match sets the time.
        if (!reachedAt_ && kind == stop_.goalKind && text == stop_.goalText)
            reachedAt_ = gameSeconds;
    }
    std::optional<double> reachedAt() const { return reachedAt_; }

  private:
    // Not a copy: the stop must outlive the watcher.
    const TourStop& stop_;
    std::optional<double> reachedAt_;
};

struct TourCapture {
    // The bare name without the folder, so that the links in the index are relative and the folder
    // can be moved.
    std::string file;
    std::string scene;
    double gameSeconds = 0.0;
    std::string label;
    // Kept in memory until the contact sheet is made, while the full frame goes to the picture
    // writer.
    engine::Image thumbnail;
};

struct StopResult {
    // Empty when the goal did not come before the last shot.
    std::optional<double> reachedAt;
    std::vector<TourCapture> captures;
};

// From launch on a fresh data folder, the script played in and a capture at each shot.
StopResult playStop(const TourStop& stop, size_t index, const fs::path& dir,
                    const std::string& assetDir, services::PictureWriter& pictures) {
    // Each stop as the first start of a fresh process.
    resetGameState();
    // Declared before the platform, which gets a pointer to it through the config, and so
    // destroyed after it.
    GoalWatcher watcher(stop);
    headless::HeadlessConfig config;
    config.assetDir = assetDir;
    config.seed = kTourSeed;
    config.traceForward = &watcher;
    config.keepRecords = false;
    config.drawSteps = false;
    headless::HeadlessPlatform platform(config);
    launchGame(platform);
    services::ScriptPlayer player(stop.input, platform);
    StopResult result;
    // The clock runs on from shot to shot, and a shot whose tick has already passed is taken at
    // once. The run ends with the last shot, so the goal has to come before it.
    for (size_t k = 0; k < stop.shots.size(); ++k) {
        const uint64_t due = services::dueTick(stop.shots[k].time);
        while (platform.ticks() < due) {
            // Input goes in ahead of the step, so the step that follows already sees it.
            player.injectDue();
            platform.step();
        }
        engine::Image frame = platform.capture();
        TourCapture capture{shotFile(index, stop, k), platform.director().getRunningSceneName(),
                            platform.gameSeconds(), stop.shots[k].label,
                            shrink(frame, kThumbWidth, kThumbHeight)};
        // Gives the frame away, so the thumbnail has to be made first.
        pictures.save(std::move(frame), (dir / capture.file).string());
        result.captures.push_back(std::move(capture));
    }
    // Read before the shutdown, so a goal event traced while the game closes does not count.
    result.reachedAt = watcher.reachedAt();
    shutDownGame(platform);
    return result;
}

// Holds pointers into the results while it works. Thumbnails are laid out row by row in the order
// they were captured.
engine::Image contactSheet(const std::vector<StopResult>& results) {
    std::vector<const engine::Image*> thumbs;
    for (const auto& result : results) {
        for (const auto& capture : result.captures)
            thumbs.push_back(&capture.thumbnail);
    }
    const int count = static_cast<int>(thumbs.size());
    // Fewer than six captures make a narrower sheet: 14 give 6 columns and 3 rows, 1098 by 420
    // pixels. Without captures the inner max keeps the divisor at 1, and the sheet is a bare 188
    // by 6 strip.
    const int columns = std::min(kSheetColumns, std::max(count, 1));
    const int rows = (count + columns - 1) / columns;
    const int width = kSheetGap + columns * (kThumbWidth + kSheetGap);
    const int height = kSheetGap + rows * (kThumbHeight + kSheetGap);
    engine::Image sheet{width, height, std::vector<uint8_t>(size_t(width) * height * 4, 255)};
    // Steps over the fourth byte of each pixel, which keeps the opaque 255 of the fill.
    for (size_t i = 0; i < sheet.rgba.size(); i += 4)
        sheet.rgba[i] = sheet.rgba[i + 1] = sheet.rgba[i + 2] = kSheetBackground;
    for (int k = 0; k < count; ++k) {
        // Thumbnail 7, counted from 0, stands in column 1 of row 1, at left 188 and top 144.
        const int left = kSheetGap + (k % columns) * (kThumbWidth + kSheetGap);
        const int top = kSheetGap + (k / columns) * (kThumbHeight + kSheetGap);
        for (int y = 0; y < kThumbHeight; ++y) {
            // Relies on every thumbnail being exactly kThumbWidth by kThumbHeight, as playStop
            // makes them.
            const auto* from = thumbs[size_t(k)]->rgba.data() + size_t(y) * kThumbWidth * 4;
            std::copy(from, from + kThumbWidth * 4,
                      sheet.rgba.data() + (size_t(top + y) * width + left) * 4);
        }
    }
    return sheet;
}

// The two lists run in parallel: results[i] belongs to stops[i]. The page shows the full captures
// scaled down by its style, not the thumbnails.
std::string indexPage(const std::vector<TourStop>& stops, const std::vector<StopResult>& results) {
    std::string html =
        "<!doctype html>\n<meta charset=\"utf-8\">\n<title>Quenbrook: the whole game</title>\n"
        "<style>body{font-family:sans-serif;background:#282828;color:#eee}"
        "figure{display:inline-block;margin:6px;vertical-align:top}"
        "img{width:256px;height:192px}figcaption{font-size:small}</style>\n"
        "<h1>Quenbrook: the whole game</h1>\n";
    html += "<p><a href=\"" + std::string(kContactSheet) + "\">The contact sheet</a></p>\n";
    for (size_t i = 0; i < stops.size(); ++i) {
        const auto& reached = results[i].reachedAt;
        html += "<h2>" + htmlEscaped(stops[i].title) + "</h2>\n<p>";
        html += htmlEscaped(stops[i].goalKind + " " + stops[i].goalText);
        html += reached ? " reached at " + secondsText(*reached) : " NOT reached";
        html += "</p>\n";
        for (const auto& capture : results[i].captures) {
            html += "<figure><a href=\"" + capture.file + "\"><img src=\"" + capture.file +
                    "\" alt=\"" + htmlEscaped(capture.label) + "\"></a><figcaption>" +
                    htmlEscaped(capture.scene) + " at " + secondsText(capture.gameSeconds) +
                    "<br>" + htmlEscaped(capture.label) + "</figcaption></figure>\n";
        }
    }
    return html;
}

std::vector<uint8_t> bytesOf(const std::string& text) {
    return {text.begin(), text.end()};
}

// The first script that fails to parse ends the whole list, with its name in front of the reason.
std::variant<std::vector<TourStop>, std::string> builtInStops() {
    std::vector<TourStop> stops;
    for (size_t i = 0; i < kTourScriptCount; ++i) {
        auto parsed = parseTourStop(kTourScripts[i].text);
        if (const auto* error = std::get_if<std::string>(&parsed))
            return std::string(kTourScripts[i].name) + ": " + *error;
        stops.push_back(std::move(std::get<TourStop>(parsed)));
    }
    return stops;
}

}  // namespace

// Has to name everything runTour writes: a file left out here would make the next tour into the
// same folder be refused.
std::vector<std::string> tourOutputNames(const std::vector<TourStop>& stops) {
    std::vector<std::string> names{kIndex, kContactSheet};
    for (size_t i = 0; i < stops.size(); ++i) {
        for (size_t k = 0; k < stops[i].shots.size(); ++k)
            names.push_back(shotFile(i, stops[i], k));
    }
    return names;
}

// Returns the reason the folder can't be used, or nothing. A folder that does not exist yet is
// made here, parents included.
std::optional<std::string> unusableTourFolder(const std::string& dir,
                                              const std::vector<std::string>& ownNames) {
    const fs::path path(dir);
    std::error_code ec;
    if (!fs::exists(path, ec)) {
        if (!fs::create_directories(path, ec))
            return "cannot make the folder " + services::quoted(dir) + ": " + ec.message();
        return {};
    }
    if (!fs::is_directory(path, ec))
        return services::quoted(dir) + " is not a folder";
    const std::set<std::string> own(ownNames.begin(), ownNames.end());
    // The error_code forms don't throw. A failed read ends the loop and is reported after it, so a
    // folder read only in part is not taken for one without foreign files.
    for (fs::directory_iterator it(path, ec), end; !ec && it != end; it.increment(ec)) {
        const std::string name = it->path().filename().string();
        if (!own.contains(name)) {
            return services::quoted(dir) + " holds " + services::quoted(name) +
                   ", which no tour writes: give a new or empty folder";
        }
    }
    if (ec)
        return "cannot read the folder " + services::quoted(dir) + ": " + ec.message();
    // Making files in a folder takes search permission as well as write permission.
    if (::access(path.c_str(), W_OK | X_OK) != 0)
        return "cannot write into " + services::quoted(dir);
    return {};
}

int runTour(const std::string& dir, const std::string& assetDir) {
    auto builtIn = builtInStops();
    if (const auto* error = std::get_if<std::string>(&builtIn)) {
        std::fprintf(stderr, "quenbrook: the tour's script %s\n", error->c_str());
        return 1;
    }
    const auto& stops = std::get<std::vector<TourStop>>(builtIn);
    // Checked before the first stop is played, so a wrong folder is reported at once and its files
    // stay untouched.
    if (const auto why = unusableTourFolder(dir, tourOutputNames(stops))) {
        std::fprintf(stderr, "quenbrook: --tour: %s\n", why->c_str());
        return 2;
    }
    const auto codec = sdl::makeImageCodec();
    std::vector<StopResult> results;
    bool allReached = true;
    {
        // The writer gets a bare pointer to the codec, so the codec is made first and outlives
        // this block.
        services::PictureWriter pictures(codec.get(), services::writeFileAtomically);
        for (size_t i = 0; i < stops.size(); ++i) {
            results.push_back(playStop(stops[i], i, dir, assetDir, pictures));
            // A missed goal does not stop the tour: the remaining stops are still played, and the
            // index marks this one as not reached.
            if (!results.back().reachedAt) {
                allReached = false;
                std::fprintf(stderr, "quenbrook: tour: %s did not reach %s %s\n",
                             stops[i].title.c_str(), stops[i].goalKind.c_str(),
                             stops[i].goalText.c_str());
            }
        }
        // Goes through the same writer ahead of finish(), so a failure to write the sheet is
        // reported with the others.
        pictures.save(contactSheet(results), (fs::path(dir) / kContactSheet).string());
        for (const auto& path : pictures.finish()) {
            std::fprintf(stderr, "quenbrook: tour: could not write %s\n",
                         services::printable(path).c_str());
            // Shares the flag with missed goals: either one withholds the closing line and makes
            // the exit code 1.
            allReached = false;
        }
    }
    const fs::path index = fs::path(dir) / kIndex;
    // Written last, once the writer has finished with the pictures it links to, and also when
    // goals were missed.
    if (!services::writeFileAtomically(index.string(), bytesOf(indexPage(stops, results)))) {
        std::fprintf(stderr, "quenbrook: tour: could not write %s\n",
                     services::printable(index.string()).c_str());
        return 1;
    }
    if (allReached)
        std::printf("tour: %zu stops, every one reached: %s\n", stops.size(), index.c_str());
    return allReached ? 0 : 1;
}

}  // namespace desktop
