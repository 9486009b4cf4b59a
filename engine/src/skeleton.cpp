// The skeleton node: tracks of animations on the virtual clock, drawn as textured quads.

#include <algorithm>
#include <cmath>
#include <deque>
#include <set>

#include "engine/director.h"
#include "engine/draw_context.h"
#include "engine/log.h"
#include "engine/skeleton.h"
#include "engine/texture_cache.h"
#include "fx_skeleton_data.h"

namespace engine {

namespace {

// Limits how far trackAt can grow the vector, since a caller may pass any track number.
constexpr int kMaxTracks = 16;
// A multiple of four, 4 * 16383, so a batch ends on a whole quad and its highest index, 65531,
// fits in 16 bits.
constexpr size_t kMaxBatchVertices = 65532;

// The folder with its trailing slash, ready for a name to be appended: "fx/hero.atlas" gives
// "fx/", and a bare "hero.atlas" gives an empty string.
std::string folderOf(const std::string& path) {
    const auto slash = path.find_last_of('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

std::optional<std::string> readText(const std::string& name) {
    const Director* director = Director::getInstance();
    const FileSystem* files = director != nullptr ? director->getFiles() : nullptr;
    const auto bytes = files != nullptr ? files->readAsset(name) : std::nullopt;
    if (!bytes)
        return std::nullopt;
    return std::string(bytes->begin(), bytes->end());
}

// A file that can't be used is said once, however many figures are made of it.
bool firstTimeSaid(const std::string& name) {
    Director* director = Director::getInstance();
    return director == nullptr || director->firstTimeMissing(name);
}

// Rounds to nearest instead of truncating, so 0.5 becomes 128. Values outside 0 to 1 are clamped
// first, because they would not fit in a byte.
uint8_t toByte(float unit) {
    return static_cast<uint8_t>(std::lround(std::clamp(unit, 0.0f, 1.0f) * 255.0f));
}

// Maps the attachment's own units into its bone's space: scale first, then rotation, then the
// offset.
AffineTransform attachmentTransform(const RegionAttachment& a) {
    const float r = degreesToRadians(a.rotation);
    const float cr = std::cos(r), sr = std::sin(r);
    return {cr * a.scaleX, sr * a.scaleX, -sr * a.scaleY, cr * a.scaleY, a.x, a.y};
}

}  // namespace

// Everything that belongs to playback and drawing, as opposed to the shared skeleton and atlas
// data. init replaces it as a whole, which also drops the old tracks.
struct SkeletonAnimation::State {
    struct Entry {
        // Points into the skeleton data held by the node, so an entry must not outlive that data.
        const SkeletonAnimationData* animation = nullptr;
        bool loop = false;
        double startAt = 0.0;  // on the previous entry's clock
        double time = 0.0;     // seconds since it started (negative while waiting)
    };
    struct Track {
        std::optional<Entry> current;
        std::deque<Entry> queue;
    };

    SkeletonPose pose;
    std::vector<Track> tracks;
    std::vector<std::shared_ptr<Texture>> pages;
    // Region names already reported as missing, so that draw doesn't log the same one each frame.
    std::set<std::string> missingRegions;

    // The texture of the quads collected so far; null when no batch is open.
    const Texture* batchTexture = nullptr;
    std::vector<Vertex> vertices;
    std::vector<uint16_t> indices;
};

namespace {

using Entry = SkeletonAnimation::State::Entry;
using Track = SkeletonAnimation::State::Track;

// Where a new entry starts on the clock of the entry before it.
double startAfter(const Entry& last, double lastTime, float delay) {
    // A positive delay counts from the start of the previous entry, whatever its length. Zero or
    // less is taken relative to its end instead, so a negative delay cuts it short.
    if (delay > 0.0f)
        return delay;
    const double duration = last.animation->duration;
    const double elapsed = std::max(lastTime, 0.0);
    double end = elapsed;
    if (duration > 0.0) {
        // A loop ends at the close of its current round. With duration 2, 5 seconds elapsed and a
        // delay of -0.5, the round ends at 6 and the new entry starts at 5.5. An entry that
        // doesn't loop ends at its duration, or now if that has passed.
        end = last.loop ? duration * (std::floor(elapsed / duration) + 1.0)
                        : std::max(duration, elapsed);
    }
    return std::max(0.0, end + delay);
}

// The animation to set or queue on `track`; null (logged) when there is no such animation or
// track, or the request is not `usable`.
const SkeletonAnimationData* animationFor(const SkeletonData& data, int track,
                                          const std::string& name, bool usable = true) {
    const SkeletonAnimationData* animation = data.findAnimation(name);
    if (animation == nullptr || track < 0 || track >= kMaxTracks || !usable) {
        log("skeleton", "no animation %s on track %d", name.c_str(), track);
        return nullptr;
    }
    return animation;
}

// Creates the tracks up to the requested one on demand. The number must already have been checked
// by animationFor, and the reference is good only until the vector grows again.
Track& trackAt(std::vector<Track>& tracks, int track) {
    if (tracks.size() <= static_cast<size_t>(track))
        tracks.resize(static_cast<size_t>(track) + 1);
    return tracks[static_cast<size_t>(track)];
}

void advance(Track& track, double dt) {
    if (!track.current)
        return;
    track.current->time += dt;
    // A loop, because a long step can pass through several short entries. Each startAt is on the
    // clock of the entry before it, so it is compared with the time left over from the last
    // hand-over: at 2.2 with startAt 2, the next entry begins at 0.2.
    while (!track.queue.empty() && track.current->time >= track.queue.front().startAt) {
        const double leftover = track.current->time - track.queue.front().startAt;
        track.current = track.queue.front();
        track.queue.pop_front();
        track.current->time = leftover;  // no time lost at the hand-over
    }
}

// Turns an entry's running time into a position inside the animation. At 5 seconds with duration
// 2, a looping entry is at 1, while one that doesn't loop holds its end at 2. Entries still
// waiting have a negative time and are filtered out by refreshPose.
float animationTime(const Entry& entry) {
    const double duration = entry.animation->duration;
    if (duration <= 0.0)
        return 0.0f;
    return static_cast<float>(entry.loop ? std::fmod(entry.time, duration)
                                         : std::min(entry.time, duration));
}

}  // namespace

SkeletonAnimation::SkeletonAnimation() : state_(std::make_unique<State>()) {}
SkeletonAnimation::~SkeletonAnimation() = default;

// Returns a node even when the files are missing or unusable; draw then shows nothing, so callers
// need no special case.
std::unique_ptr<SkeletonAnimation> SkeletonAnimation::createWithJsonFile(const std::string& json,
                                                                         const std::string& atlas,
                                                                         float scale) {
    auto node = std::make_unique<SkeletonAnimation>();
    node->init(json, atlas, scale);
    return node;
}

bool SkeletonAnimation::init(const std::string& json, const std::string& atlas, float scale) {
    const auto jsonText = readText(json);
    const auto atlasText = readText(atlas);
    if (!jsonText && firstTimeSaid(json))
        log("skeleton", "missing skeleton file %s", json.c_str());
    if (!atlasText && firstTimeSaid(atlas))
        log("skeleton", "missing atlas file %s", atlas.c_str());
    auto data = jsonText ? parseSkeletonJson(*jsonText, scale) : nullptr;
    auto atlasData = atlasText ? parseAtlas(*atlasText) : nullptr;
    // Tests jsonText as well, so a missing file is not also reported as unusable.
    if (jsonText && !data && firstTimeSaid(json))
        log("skeleton", "unusable skeleton file %s", json.c_str());
    if (atlasText && !atlasData && firstTimeSaid(atlas))
        log("skeleton", "unusable atlas file %s", atlas.c_str());
    // Must come before loadPageTextures, because it resets the state and would throw away the page
    // textures.
    init(std::move(data), std::move(atlasData));
    if (atlas_)
        loadPageTextures(atlas);
    return true;
}

// Adopts ready-made data and starts afresh in the setup pose. Page textures are not loaded here;
// the list stays empty until the file-based init fills it.
bool SkeletonAnimation::init(std::shared_ptr<SkeletonData> data, std::shared_ptr<AtlasData> atlas) {
    data_ = std::move(data);
    atlas_ = std::move(atlas);
    *state_ = State{};
    if (data_)
        fx::setToSetupPose(*data_, state_->pose);
    return true;
}

void SkeletonAnimation::loadPageTextures(const std::string& atlasFile) {
    Director* director = Director::getInstance();
    if (director == nullptr)
        return;
    const std::string folder = folderOf(atlasFile);
    for (const AtlasPage& page : atlas_->pages) {
        // Pushed even when the cache has no texture, so that a region's page number remains a
        // valid index into this list.
        state_->pages.push_back(director->getTextureCache().get(folder + page.name));
    }
}

void SkeletonAnimation::setToSetupPose() {
    if (data_)
        fx::setToSetupPose(*data_, state_->pose);
}

// Stops playback but leaves the pose as it is; setToSetupPose is the separate step that resets it.
void SkeletonAnimation::clearTracks() {
    state_->tracks.clear();
}

void SkeletonAnimation::clearTrack(int track) {
    if (track >= 0 && static_cast<size_t>(track) < state_->tracks.size()) {
        // The track is emptied, not removed, so that the numbers of the tracks above it don't
        // shift.
        state_->tracks[static_cast<size_t>(track)] = {};
    }
}

// Replaces whatever the track is playing and drops its queue. An unknown name or a bad track
// number returns false before anything is changed.
bool SkeletonAnimation::setAnimation(int track, const std::string& name, bool loop) {
    if (!data_)
        return false;
    const SkeletonAnimationData* animation = animationFor(*data_, track, name);
    if (animation == nullptr)
        return false;
    Track& t = trackAt(state_->tracks, track);
    t.queue.clear();
    t.current = Entry{animation, loop, 0.0, 0.0};
    // Applied right away, so the first frame is visible, and bonePose current, without waiting for
    // the next update.
    refreshPose();
    return true;
}

// Queues an animation behind the last one on the track, or makes it current when the track is
// empty.
bool SkeletonAnimation::addAnimation(int track, const std::string& name, bool loop, float delay) {
    if (!data_)
        return false;
    const SkeletonAnimationData* animation =
        animationFor(*data_, track, name, std::isfinite(delay));
    if (animation == nullptr)
        return false;
    Track& t = trackAt(state_->tracks, track);
    if (!t.current) {
        // With nothing to follow, the delay becomes a negative start time: a delay of 1.5 starts
        // at -1.5, and the animation takes effect once the time reaches 0. A negative delay starts
        // at once.
        t.current = Entry{animation, loop, 0.0, -std::max(0.0, static_cast<double>(delay))};
        refreshPose();
        return true;
    }
    const Entry& last = t.queue.empty() ? *t.current : t.queue.back();
    // A queued entry has not begun yet, so its elapsed time is 0; only the current one has a
    // running clock.
    const double lastTime = t.queue.empty() ? t.current->time : 0.0;
    t.queue.push_back(Entry{animation, loop, startAfter(last, lastTime, delay), 0.0});
    return true;
}

// Also names an animation that is still waiting out its delay, since that one already occupies the
// track.
std::string SkeletonAnimation::getCurrentAnimation(int track) const {
    if (track < 0 || static_cast<size_t>(track) >= state_->tracks.size())
        return {};
    const auto& current = state_->tracks[static_cast<size_t>(track)].current;
    return current ? current->animation->name : std::string();
}

std::vector<std::string> SkeletonAnimation::animationNames() const {
    std::vector<std::string> names;
    if (data_) {
        for (const auto& animation : data_->animations)
            names.push_back(animation.name);
    }
    return names;
}

// Splits a bone's matrix into position, rotation in degrees and scale. The values are in the
// skeleton's space; the node's own transform is not included.
std::optional<SkeletonAnimation::BonePose> SkeletonAnimation::bonePose(
    const std::string& bone) const {
    if (!data_)
        return std::nullopt;
    const int index = data_->findBone(bone);
    if (index < 0)
        return std::nullopt;
    const AffineTransform& w = state_->pose.bones[static_cast<size_t>(index)].world;
    // A negative determinant means the bone is mirrored. Lengths alone can't show that, so the
    // sign is put on the y scale.
    const float det = w.a * w.d - w.b * w.c;
    BonePose pose;
    pose.position = {w.tx, w.ty};
    pose.rotation = std::atan2(w.b, w.a) * 180.0f / 3.14159265358979323846f;
    pose.scale = {std::hypot(w.a, w.b), std::copysign(std::hypot(w.c, w.d), det)};
    return pose;
}

// An unknown slot and a slot with nothing attached both give an empty string.
std::string SkeletonAnimation::slotAttachment(const std::string& slot) const {
    const int index = data_ ? data_->findSlot(slot) : -1;
    return index < 0 ? std::string() : state_->pose.attachments[static_cast<size_t>(index)];
}

void SkeletonAnimation::onEnter() {
    Node::onEnter();
    scheduleUpdate();
}

void SkeletonAnimation::update(float dt) {
    // Written as a negated comparison so that a NaN step is refused along with negative ones.
    if (!data_ || !(dt >= 0.0f))
        return;
    // Tracks are all moved first and the pose rebuilt once afterwards, so no mixture of old and
    // new times is ever applied.
    for (Track& track : state_->tracks)
        advance(track, dt);
    refreshPose();
}

// Rebuilds the pose from the tracks' current times. Waiting tracks take no part in it.
void SkeletonAnimation::refreshPose() {
    if (!data_)
        return;
    SkeletonPose& pose = state_->pose;
    const bool animated =
        std::any_of(state_->tracks.begin(), state_->tracks.end(),
                    [](const Track& t) { return t.current && t.current->time >= 0.0; });
    // Without a playing track the pose stays as it was left.
    if (!animated)
        return;
    // Starting from the setup pose each time keeps values of earlier frames from lingering in
    // bones or slots that the current animations don't touch.
    fx::setToSetupPose(*data_, pose);
    // Lower tracks are applied first, so the order of the track numbers is the order in which they
    // act on the pose.
    for (const Track& track : state_->tracks) {
        if (track.current && track.current->time >= 0.0) {
            fx::applyAnimation(*track.current->animation, animationTime(*track.current), pose,
                               *data_);
        }
    }
    // Has to follow the last track, because the world matrices are derived from the local values
    // the animations have just changed.
    fx::updateWorldTransforms(*data_, pose);
}

// Walks the slots in order, which is also the painting order, and gathers neighbours with the same
// texture into one batch. A slot without an attachment, region or texture is skipped and doesn't
// break the batch.
void SkeletonAnimation::draw(DrawContext& ctx, const AffineTransform& world) {
    if (!data_ || !atlas_)
        return;
    for (size_t slot = 0; slot < data_->slots.size(); ++slot) {
        const std::string& name = state_->pose.attachments[slot];
        if (name.empty())
            continue;
        const auto& attachments = data_->skin[slot];
        const auto found = attachments.find(name);
        if (found == attachments.end())
            continue;
        const RegionAttachment& attachment = found->second;
        const AtlasRegion* region = atlas_->find(attachment.path);
        if (region == nullptr) {
            if (state_->missingRegions.insert(attachment.path).second) {
                log("skeleton", "no atlas region %s", attachment.path.c_str());
            }
            continue;
        }
        const size_t page = static_cast<size_t>(region->page);
        // A negative page number becomes huge when converted to size_t, so this single comparison
        // rejects it too.
        const Texture* texture = page < state_->pages.size() ? state_->pages[page].get() : nullptr;
        if (texture == nullptr)
            continue;
        // Flushed before the quad is added, so quads already collected are drawn with their own
        // texture and still beneath the new one.
        if (texture != state_->batchTexture || state_->vertices.size() >= kMaxBatchVertices) {
            flushBatch(ctx);
            state_->batchTexture = texture;
        }
        appendQuad(slot, attachment, *region, *texture, world);
    }
    // The last batch has no following texture change to trigger it.
    flushBatch(ctx);
}

// Adds one attachment as four vertices and six indices. The caller must have set the batch texture
// and made room in the batch.
void SkeletonAnimation::appendQuad(size_t slot, const RegionAttachment& attachment,
                                   const AtlasRegion& region, const Texture& texture,
                                   const AffineTransform& world) {
    const SlotData& slotData = data_->slots[slot];
    // Read from the inside out: attachment to bone, bone to skeleton, skeleton to the world
    // transform passed to draw.
    const AffineTransform toWorld = fx::compose(
        fx::compose(world, state_->pose.bones[static_cast<size_t>(slotData.bone)].world),
        attachmentTransform(attachment));

    // The packed pixels inside the original picture, in attachment units.
    const float kx = region.origWidth > 0.0f ? attachment.width / region.origWidth : 0.0f;
    const float ky = region.origHeight > 0.0f ? attachment.height / region.origHeight : 0.0f;
    // Packing may have trimmed transparent borders, so the quad covers only the packed part. With
    // an attachment 100 wide, an original width of 200, a packed width of 120 and an offset of 40,
    // the factor is 0.5 and the quad runs from -30 to 30 instead of -50 to 50.
    const float left = -attachment.width * 0.5f + region.offsetX * kx;
    const float bottom = -attachment.height * 0.5f + region.offsetY * ky;
    const float right = left + region.width * kx, top = bottom + region.height * ky;
    const Vec2 corners[4] = {{left, bottom}, {left, top}, {right, top}, {right, bottom}};

    const AtlasPage& page = atlas_->pages[static_cast<size_t>(region.page)];
    // The size named in the atlas is preferred because region coordinates are in its units; the
    // texture's own size only fills in when the atlas gives none.
    const float pw = page.width > 0.0f ? page.width : texture.getContentSize().width;
    const float ph = page.height > 0.0f ? page.height : texture.getContentSize().height;
    if (pw <= 0.0f || ph <= 0.0f)
        return;
    // A quarter turn swaps the sides of the rectangle that the region takes up in the page.
    const bool turned = region.degrees == 90 || region.degrees == 270;
    const float sw = turned ? region.height : region.width;
    const float sh = turned ? region.width : region.height;
    const float u = region.x / pw, v = region.y / ph;
    const float u2 = (region.x + sw) / pw, v2 = (region.y + sh) / ph;
    // Stored corners in the page, in the same order as `corners` (v = 0 at the top).
    const Vec2 stored[4] = {{u, v2}, {u, v}, {u2, v}, {u2, v2}};
    // The number of quarter turns shifts which stored corner each quad corner takes. At 90 degrees
    // the bottom left corner uses stored[1], the top left of the page rectangle.
    const int turn = region.degrees / 90;

    const Color4F& sc = slotData.color;
    const Color4F& ac = attachment.color;
    const Color3B tint = getColor();
    // Slot and attachment colors run from 0 to 1, while the node's tint and opacity run to 255,
    // hence the division before toByte.
    const Color4B color{
        toByte(sc.r * ac.r * tint.r / 255.0f), toByte(sc.g * ac.g * tint.g / 255.0f),
        toByte(sc.b * ac.b * tint.b / 255.0f), toByte(sc.a * ac.a * getOpacity() / 255.0f)};

    // Taken before the vertices are pushed, so the indices refer to this quad within the shared
    // batch.
    const auto first = static_cast<uint16_t>(state_->vertices.size());
    for (int i = 0; i < 4; ++i) {
        state_->vertices.push_back({toWorld.apply(corners[i]), stored[(i + turn) % 4], color});
    }
    // Two triangles sharing the diagonal from corner 0 to corner 2.
    for (const int k : {0, 1, 2, 0, 2, 3}) {
        state_->indices.push_back(static_cast<uint16_t>(first + k));
    }
}

// Draws the collected quads, if there are any, and closes the batch. Forgetting the texture makes
// the next quad open a new one.
void SkeletonAnimation::flushBatch(DrawContext& ctx) {
    if (!state_->indices.empty() && state_->batchTexture != nullptr) {
        ctx.renderer.drawTriangles(state_->batchTexture, state_->vertices, state_->indices,
                                   BlendMode::ALPHA);
    }
    state_->vertices.clear();
    state_->indices.clear();
    state_->batchTexture = nullptr;
}

}  // namespace engine
