// The JSON skeleton subset: bones, slots, the default skin's regions, bone and attachment
// timelines. Everything else is skipped with one log line per kind.

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <set>

#include "engine/log.h"
#include "fx_skeleton_data.h"

namespace engine {

namespace {

using Json = nlohmann::json;

// The deepest path the reader follows is eight levels: root, animations, one animation, bones, one
// bone, a timeline list, a key and its curve list. The 64th open bracket still passes; the 65th
// fails.
constexpr int kMaxNesting = 64;

// Far deeper than any skeleton needs; keeps hostile files from exhausting the stack.
bool nestingIsSane(std::string_view text) {
    // Scans the raw text before parsing, so the depth is known before a tree is built. Brackets
    // inside strings do not count, which is why quotes and escapes are tracked. This is no syntax
    // check: unbalanced brackets pass here and are left to Json::parse.
    int depth = 0;
    bool inString = false, escaped = false;
    for (const char c : text) {
        if (inString) {
            if (escaped) {
                // The character after a backslash is passed over whatever it is, so an escaped
                // quote does not end the string and an escaped backslash does not escape the quote
                // behind it.
                escaped = false;
            } else if (c == '\\') {
                escaped = true;
            } else if (c == '"') {
                inString = false;
            }
        } else if (c == '"') {
            inString = true;
        } else if (c == '[' || c == '{') {
            if (++depth > kMaxNesting)
                return false;
        } else if (c == ']' || c == '}') {
            --depth;
        }
    }
    return true;
}

// A missing key, a value of another type and a non-finite value all give the fallback. Others are
// clamped as double before narrowing, so 5e9 becomes 1e6.
float number(const Json& object, const char* key, float fallback) {
    const auto it = object.find(key);
    if (it == object.end() || !it->is_number())
        return fallback;
    const double value = it->get<double>();
    if (!std::isfinite(value))
        return fallback;
    return static_cast<float>(std::clamp(value, -1.0e6, 1.0e6));
}

// Like number(), treats a value of the wrong type as missing, so callers need no type checks and
// the get below cannot throw a type error.
std::string text(const Json& object, const char* key, const std::string& fallback = {}) {
    const auto it = object.find(key);
    if (it == object.end() || !it->is_string())
        return fallback;
    return it->get<std::string>();
}

int hexDigit(char c) {
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// Takes six or eight hex digits, two per channel, without a leading '#'. Alpha stays 1 when only
// six are given: "ff8000" gives 1, about 0.502, 0 and 1.
std::optional<Color4F> hexColor(const std::string& hex) {
    if (hex.size() != 6 && hex.size() != 8)
        return std::nullopt;
    float channels[4] = {1.0f, 1.0f, 1.0f, 1.0f};
    for (size_t i = 0; i < hex.size(); i += 2) {
        // The length is 6 or 8, hence even, so i + 1 stays inside the string.
        const int hi = hexDigit(hex[i]), lo = hexDigit(hex[i + 1]);
        if (hi < 0 || lo < 0)
            return std::nullopt;
        channels[i / 2] = static_cast<float>(hi * 16 + lo) / 255.0f;
    }
    return Color4F{channels[0], channels[1], channels[2], channels[3]};
}

bool isOneOf(const std::string& key, std::initializer_list<const char*> names) {
    return std::any_of(names.begin(), names.end(), [&](const char* n) { return key == n; });
}

// Turns the parsed tree into data_ in one pass, resolving names to indices as it goes, so a name
// must be read before it is referred to. Unusable entries are dropped and reported through skip()
// while reading goes on; just an unreadable file or one without bones gives null. An instance
// serves one read.
class SkeletonReader {
  public:
    // The scale applies to positions and lengths, not to angles, scale factors or key times. A NaN
    // or infinite scale would spoil every coordinate, so 1 replaces it.
    explicit SkeletonReader(float scale) : scale_(std::isfinite(scale) ? scale : 1.0f) {}

    std::shared_ptr<SkeletonData> read(std::string_view source) {
        if (!nestingIsSane(source)) {
            log("skeleton", "skeleton file nests too deeply");
            return nullptr;
        }
        // The last argument turns parse exceptions off, so a syntax error comes back as a
        // discarded value, tested next.
        const Json root = Json::parse(source.begin(), source.end(), nullptr, false);
        if (root.is_discarded() || !root.is_object()) {
            log("skeleton", "unreadable skeleton file");
            return nullptr;
        }
        readSections(root);
        if (data_->bones.empty()) {
            log("skeleton", "skeleton file holds no bones");
            return nullptr;
        }
        return data_;
    }

  private:
    void readSections(const Json& root) {
        // Reports unknown sections only. The known ones are fetched by name below, because
        // iteration order is not the order they must be read in.
        for (const auto& [key, value] : root.items()) {
            if (!isOneOf(key, {"skeleton", "bones", "slots", "skins", "animations"})) {
                skip("section " + key);
            }
        }
        // Order matters: slots name bones, skins and animations name slots.
        if (const auto it = root.find("bones"); it != root.end())
            readBones(*it);
        if (const auto it = root.find("slots"); it != root.end())
            readSlots(*it);
        // Gives each slot its own attachment map, even when the file has no skins. readSkin
        // indexes this list by slot without growing it, so it must be sized after the slots are
        // read and before the skins.
        data_->skin.resize(data_->slots.size());
        if (const auto it = root.find("skins"); it != root.end())
            readSkins(*it);
        if (const auto it = root.find("animations"); it != root.end())
            readAnimations(*it);
    }

    void readBones(const Json& bones) {
        if (!bones.is_array())
            return skip("bones that are not a list");
        for (const Json& item : bones) {
            if (!item.is_object() || text(item, "name").empty()) {
                skip("bone without a name");
                continue;
            }
            BoneData bone;
            bone.name = text(item, "name");
            if (item.contains("parent")) {
                // The search covers just the bones stored so far, so a parent must be listed
                // before its children and its index is lower than theirs. Dropping a bone
                // therefore drops its descendants too, each failing this same test.
                bone.parent = data_->findBone(text(item, "parent"));
                if (bone.parent < 0) {
                    skip("bone with an unknown parent");
                    continue;
                }
            }
            bone.x = number(item, "x", 0.0f) * scale_;
            bone.y = number(item, "y", 0.0f) * scale_;
            bone.rotation = number(item, "rotation", 0.0f);
            bone.scaleX = number(item, "scaleX", 1.0f);
            bone.scaleY = number(item, "scaleY", 1.0f);
            bone.length = number(item, "length", 0.0f) * scale_;
            // The bone is kept whatever else it carries; this loop only reports properties with no
            // effect here. "color" is listed to keep it out of the log, though it is not stored.
            for (const auto& [key, value] : item.items()) {
                if (!isOneOf(key, {"name", "parent", "x", "y", "rotation", "scaleX", "scaleY",
                                   "length", "color"})) {
                    skip("bone property " + key);
                }
            }
            data_->bones.push_back(std::move(bone));
        }
    }

    void readSlots(const Json& slots) {
        if (!slots.is_array())
            return skip("slots that are not a list");
        for (const Json& item : slots) {
            if (!item.is_object() || text(item, "name").empty()) {
                skip("slot without a name");
                continue;
            }
            SlotData slot;
            slot.name = text(item, "name");
            // A slot needs a bone that was kept, so a slot on a dropped bone is dropped as well.
            // Later sections look slots up by name, so the gap does not shift their references.
            slot.bone = data_->findBone(text(item, "bone"));
            if (slot.bone < 0) {
                skip("slot on an unknown bone");
                continue;
            }
            slot.color = color(item);
            slot.attachment = text(item, "attachment");
            for (const auto& [key, value] : item.items()) {
                // "normal" passes silently; another blend value falls through and is logged as a
                // slot property, while the slot itself is still kept.
                if (key == "blend" && value == "normal")
                    continue;
                if (!isOneOf(key, {"name", "bone", "color", "attachment"})) {
                    skip("slot property " + key);
                }
            }
            data_->slots.push_back(std::move(slot));
        }
    }

    // Shared by slots and regions. A missing colour and an unreadable one both give the default
    // Color4F, but just the second is logged.
    Color4F color(const Json& item) {
        if (!item.contains("color"))
            return {};
        const auto parsed = hexColor(text(item, "color"));
        if (!parsed)
            skip("colour that is not hex");
        return parsed.value_or(Color4F{});
    }

    void readSkins(const Json& skins) {
        // Two layouts are accepted: a map from skin name to its slots, and a list of objects that
        // hold "name" and "attachments". Both end in readSkin with the same slot map.
        if (skins.is_object()) {
            for (const auto& [name, skin] : skins.items())
                readSkin(name, skin);
        } else if (skins.is_array()) {
            for (const Json& skin : skins) {
                if (!skin.is_object())
                    continue;
                const auto attachments = skin.find("attachments");
                if (attachments != skin.end())
                    readSkin(text(skin, "name"), *attachments);
            }
        } else {
            skip("skins that are neither a map nor a list");
        }
    }

    void readSkin(const std::string& name, const Json& slots) {
        if (name != "default")
            return skip("skin other than default");
        if (!slots.is_object())
            return;
        for (const auto& [slotName, attachments] : slots.items()) {
            // An unknown slot and an entry that is not a map share one message and cost that entry
            // alone; the other slots are still read.
            const int slot = data_->findSlot(slotName);
            if (slot < 0 || !attachments.is_object()) {
                skip("skin entry for an unknown slot");
                continue;
            }
            for (const auto& [attachmentName, item] : attachments.items()) {
                if (!item.is_object())
                    continue;
                // An attachment without a type counts as a region. Other types are skipped before
                // region() runs, so their properties are not logged.
                if (const std::string type = text(item, "type", "region"); type != "region") {
                    skip("attachment type " + type);
                    continue;
                }
                // Assignment by name means that if a list holds two skins called "default", they
                // merge, and the later one wins for an attachment present in both.
                data_->skin[static_cast<size_t>(slot)][attachmentName] =
                    region(attachmentName, item);
            }
        }
    }

    RegionAttachment region(const std::string& name, const Json& item) {
        RegionAttachment r;
        // The arguments nest from most to least specific: "path", then "name", then the
        // attachment's own key. With key "hand" and name "arm/hand" but no path, the result is
        // "arm/hand".
        r.path = text(item, "path", text(item, "name", name));
        r.x = number(item, "x", 0.0f) * scale_;
        r.y = number(item, "y", 0.0f) * scale_;
        r.rotation = number(item, "rotation", 0.0f);
        r.scaleX = number(item, "scaleX", 1.0f);
        r.scaleY = number(item, "scaleY", 1.0f);
        // Sizes take the same scale as positions, so the picture keeps its proportion to the
        // bones; scaleX and scaleY above are plain factors and do not.
        r.width = number(item, "width", 0.0f) * scale_;
        r.height = number(item, "height", 0.0f) * scale_;
        r.color = color(item);
        for (const auto& [key, value] : item.items()) {
            if (!isOneOf(key, {"type", "path", "name", "x", "y", "rotation", "scaleX", "scaleY",
                               "width", "height", "color"})) {
                skip("region property " + key);
            }
        }
        return r;
    }

    void readAnimations(const Json& animations) {
        if (!animations.is_object())
            return skip("animations that are not a map");
        for (const auto& [name, item] : animations.items()) {
            if (!item.is_object())
                continue;
            // The timeline readers below add to this one object and raise its duration, whichever
            // of "bones" and "slots" comes first. An animation is stored even if none of its
            // timelines could be used, so its name can still be found.
            SkeletonAnimationData animation;
            animation.name = name;
            for (const auto& [key, value] : item.items()) {
                if (key == "bones") {
                    readBoneTimelines(value, animation);
                } else if (key == "slots") {
                    readSlotTimelines(value, animation);
                } else {
                    skip("animation " + key);
                }
            }
            data_->animations.push_back(std::move(animation));
        }
    }

    void readBoneTimelines(const Json& bones, SkeletonAnimationData& animation) {
        if (!bones.is_object())
            return;
        for (const auto& [boneName, timelines] : bones.items()) {
            const int bone = data_->findBone(boneName);
            if (bone < 0 || !timelines.is_object()) {
                skip("timeline for an unknown bone");
                continue;
            }
            for (const auto& [type, keys] : timelines.items()) {
                BoneTimeline timeline;
                timeline.bone = bone;
                if (type == "rotate") {
                    timeline.type = BoneTimeline::Type::ROTATE;
                } else if (type == "translate") {
                    timeline.type = BoneTimeline::Type::TRANSLATE;
                } else if (type == "scale") {
                    timeline.type = BoneTimeline::Type::SCALE;
                } else {
                    skip("bone timeline " + type);
                    continue;
                }
                timeline.keys = boneKeys(keys, timeline.type);
                // The duration is the latest key time across the animation's bone and slot
                // timelines. It must be taken before the timeline is moved into the list, which
                // leaves its keys unspecified.
                animation.duration = std::max(animation.duration, lastTime(timeline.keys));
                // Stored timelines therefore hold at least one key. An empty one adds nothing to
                // the duration either, as lastTime gives 0.
                if (!timeline.keys.empty())
                    animation.bones.push_back(std::move(timeline));
            }
        }
    }

    std::vector<BoneKey> boneKeys(const Json& keys, BoneTimeline::Type type) {
        std::vector<BoneKey> out;
        if (!keys.is_array())
            return out;
        for (const Json& item : keys) {
            if (!item.is_object())
                continue;
            BoneKey key;
            // A key without a time sits at 0, and negative times are raised to 0.
            key.time = std::max(0.0f, number(item, "time", 0.0f));
            switch (type) {
                case BoneTimeline::Type::ROTATE:
                    // Two spellings of the angle are accepted, and "angle" wins when both are
                    // numbers. Only key.a is set for a rotation.
                    key.a = number(item, "angle", number(item, "value", 0.0f));
                    break;
                case BoneTimeline::Type::TRANSLATE:
                    // Missing offsets mean no movement, hence 0, and they scale like bone
                    // positions.
                    key.a = number(item, "x", 0.0f) * scale_;
                    key.b = number(item, "y", 0.0f) * scale_;
                    break;
                case BoneTimeline::Type::SCALE:
                    // Missing factors default to 1 rather than 0, which would collapse the bone.
                    key.a = number(item, "x", 1.0f);
                    key.b = number(item, "y", 1.0f);
                    break;
            }
            key.curve = curve(item);
            out.push_back(key);
        }
        sortByTime(out);
        return out;
    }

    // Reads how a key eases, in three notations: a word, a list of four numbers, or a first number
    // with the rest in "c2" to "c4". A missing or unreadable curve keeps the default Curve, as
    // "linear" does, so the key itself survives.
    Curve curve(const Json& item) {
        Curve c;
        const auto it = item.find("curve");
        if (it == item.end())
            return c;
        if (it->is_string()) {
            if (*it == "stepped") {
                c.kind = Curve::Kind::STEPPED;
            } else if (*it != "linear") {
                skip("curve " + it->get<std::string>());
            }
        } else if (it->is_array()) {
            if (it->size() == 4 &&
                std::all_of(it->begin(), it->end(), [](const Json& v) { return v.is_number(); })) {
                bezier(c, (*it)[0].get<double>(), (*it)[1].get<double>(), (*it)[2].get<double>(),
                       (*it)[3].get<double>());
            } else {
                skip("curve list that is not four numbers");
            }
        } else if (it->is_number()) {
            // The absent parts default to 0, 1 and 1. A curve of 0.25 with c3 of 0.75 gives the
            // control points (0.25, 0) and (0.75, 1).
            bezier(c, it->get<double>(), number(item, "c2", 0.0f), number(item, "c3", 1.0f),
                   number(item, "c4", 1.0f));
        }
        return c;
    }

    static void bezier(Curve& c, double cx1, double cy1, double cx2, double cy2) {
        // Replaces a non-finite value by its fallback and limits the rest to 1000 either way
        // before narrowing to float.
        const auto finite = [](double v, double fallback) {
            return static_cast<float>(std::isfinite(v) ? std::clamp(v, -1.0e3, 1.0e3) : fallback);
        };
        c.kind = Curve::Kind::BEZIER;
        // Control times outside [0, 1] would make the curve fold back on itself.
        c.cx1 = std::clamp(finite(cx1, 0.0), 0.0f, 1.0f);
        // Values, unlike times, may leave 0 to 1, so a curve can overshoot: 1.5 stays 1.5 here but
        // becomes 1 as a control time.
        c.cy1 = finite(cy1, 0.0);
        c.cx2 = std::clamp(finite(cx2, 1.0), 0.0f, 1.0f);
        c.cy2 = finite(cy2, 1.0);
    }

    void readSlotTimelines(const Json& slots, SkeletonAnimationData& animation) {
        if (!slots.is_object())
            return;
        for (const auto& [slotName, timelines] : slots.items()) {
            const int slot = data_->findSlot(slotName);
            if (slot < 0 || !timelines.is_object()) {
                skip("timeline for an unknown slot");
                continue;
            }
            for (const auto& [type, keys] : timelines.items()) {
                // Attachment changes are the one kind of slot timeline read; the others are logged
                // by type and leave the duration untouched.
                if (type != "attachment") {
                    skip("slot timeline " + type);
                    continue;
                }
                AttachmentTimeline timeline;
                timeline.slot = slot;
                if (keys.is_array()) {
                    for (const Json& item : keys) {
                        if (!item.is_object())
                            continue;
                        // The name is stored as text and not checked against the skin. A key whose
                        // name is missing or null is kept with the fallback of text(), not
                        // dropped.
                        timeline.keys.push_back(
                            {std::max(0.0f, number(item, "time", 0.0f)), text(item, "name")});
                    }
                }
                // Must come before lastTime, which reads just the last key.
                sortByTime(timeline.keys);
                animation.duration = std::max(animation.duration, lastTime(timeline.keys));
                if (!timeline.keys.empty())
                    animation.attachments.push_back(std::move(timeline));
            }
        }
    }

    template <class Key>
    static void sortByTime(std::vector<Key>& keys) {
        // Stable, so keys with equal times keep their file order. Clamping negative times to 0 can
        // create such ties.
        std::stable_sort(keys.begin(), keys.end(),
                         [](const Key& a, const Key& b) { return a.time < b.time; });
    }

    template <class Key>
    static float lastTime(const std::vector<Key>& keys) {
        return keys.empty() ? 0.0f : keys.back().time;
    }

    void skip(const std::string& kind) {
        // insert reports whether the text is new, so repeats stay quiet for the life of this
        // reader. The text includes the offending name where callers add it, so two unknown
        // properties give two lines.
        if (skipped_.insert(kind).second)
            log("skeleton", "skipped %s", kind.c_str());
    }

    float scale_;
    std::shared_ptr<SkeletonData> data_ = std::make_shared<SkeletonData>();
    std::set<std::string> skipped_;
};

}  // namespace

std::shared_ptr<SkeletonData> parseSkeletonJson(std::string_view text, float scale) {
    try {
        // The reader is a temporary, but the result is shared and outlives it. Callers get null
        // for each kind of failure, whether read() returned it or an exception was caught.
        return SkeletonReader(scale).read(text);
    } catch (const std::exception& error) {
        // The reader checks every type it reads; this only guards against running out of memory.
        log("skeleton", "unreadable skeleton file: %s", error.what());
        return nullptr;
    }
}

}  // namespace engine
