// Reading emitter descriptions from XML property lists.

#include <pugixml.hpp>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <string>
#include <unordered_map>

#include "engine/decimal.h"
#include "engine/log.h"
#include "engine/particles.h"
#include "fx_decode.h"
#include "fx_plist.h"

namespace engine {

namespace {

using fx::trim;

// Four vertices per particle must stay addressable with 16-bit indices.
constexpr int kMaxParticles = 10000;

// One scalar out of the dictionary. The elements <true/> and <false/> have no text of their own,
// so they travel as flags; numbers and strings stay raw text until a reader asks for one or the
// other.
struct PlistValue {
    std::string text;
    bool isBool = false;
    bool boolValue = false;
};

using PlistDict = std::unordered_map<std::string, PlistValue>;

// The number in a value, or nullopt unless the entire trimmed text is one. Booleans count as 1 and
// 0, so a switch written either way can feed a numeric setting.
std::optional<double> toNumber(const PlistValue& value) {
    if (value.isBool)
        return value.boolValue ? 1.0 : 0.0;
    std::string_view text = trim(value.text);
    // One leading plus is dropped before parsing, so "+5" is read as "5".
    if (!text.empty() && text.front() == '+')
        text.remove_prefix(1);
    double result = 0.0;
    const auto [end, error] =
        engine::decimalFromChars(text.data(), text.data() + text.size(), result);
    // Leftover characters reject the whole value instead of keeping the part that parsed, and
    // infinities and NaN are refused because they would spread through later arithmetic.
    if (error != std::errc() || end != text.data() + text.size() || !std::isfinite(result)) {
        return std::nullopt;
    }
    return result;
}

// The <dict> holding the emitter: the plist's first child, or the root itself.
pugi::xml_node findRootDict(const pugi::xml_document& doc) {
    // Once a plist element exists, only its own dict counts. Without one the result is a null
    // node, which readParticlePlist reports as an error.
    const pugi::xml_node plist = doc.child("plist");
    if (plist)
        return plist.child("dict");
    return doc.child("dict");
}

// Flattens the dictionary by pairing each key with the sibling right after it, since the format
// links the two by position alone.
PlistDict readDict(pugi::xml_node dict) {
    PlistDict values;
    for (pugi::xml_node key = dict.child("key"); key; key = key.next_sibling("key")) {
        const pugi::xml_node value = key.next_sibling();
        // A key directly followed by another key has no value. It is skipped, and the loop still
        // visits the second key on its own turn.
        if (!value || std::string_view(value.name()) == "key")
            continue;
        const std::string_view type = value.name();
        PlistValue entry;
        if (type == "true" || type == "false") {
            entry.isBool = true;
            entry.boolValue = type == "true";
        } else if (type == "real" || type == "integer" || type == "string") {
            entry.text = value.child_value();
        } else {
            continue;  // nested dicts, arrays, dates: nothing an emitter needs
        }
        // A repeated key overwrites the earlier entry, so the last usable value in the file wins.
        // A later duplicate of an ignored type changes nothing, because it never gets this far.
        values[std::string(trim(key.child_value()))] = std::move(entry);
    }
    return values;
}

// Typed lookups over a PlistDict. A setting that is missing or unusable leaves the output as it
// was, which is how the defaults of ParticleConfig survive. Only a reference is kept, so the
// dictionary must outlive the reader.
class ConfigReader {
  public:
    explicit ConfigReader(const PlistDict& values) : values_(values) {}

    // The first of the names present with a number wins (files spell some keys two ways).
    void number(float& out, std::initializer_list<const char*> names) const {
        for (const char* name : names) {
            const auto it = values_.find(name);
            if (it == values_.end())
                continue;
            // A name that is present but holds no number does not end the search; the next
            // spelling still gets its chance.
            if (const auto value = toNumber(it->second)) {
                // Far beyond any sensible effect; keeps later arithmetic finite.
                out = static_cast<float>(std::clamp(*value, -1.0e7, 1.0e7));
                return;
            }
        }
    }
    // Reads through number(), then clamps and truncates toward zero: with limits 0 and 10000,
    // "25000" becomes 10000 and "2.9" becomes 2. The value already in out takes the same path when
    // no key matches, so it is clamped too. Limits should stay below 2^24, up to which a float
    // holds integers exactly.
    void integer(int& out, std::initializer_list<const char*> names, int lo, int hi) const {
        float value = static_cast<float>(out);
        number(value, names);
        out = static_cast<int>(std::clamp(value, static_cast<float>(lo), static_cast<float>(hi)));
    }
    // Booleans are ignored here because their text member was never filled in.
    void text(std::string& out, const char* name) const {
        const auto it = values_.find(name);
        if (it != values_.end() && !it->second.isBool)
            out = std::string(trim(it->second.text));
    }

  private:
    const PlistDict& values_;
};

// Reads the four channels of a color and of its variance. For the prefix "startColor" and the
// channel Red the keys are "startColorRed" for the value, and "startColorVarianceRed" or else
// "startColorRedVariance" for the variance.
void readColor(const ConfigReader& in, const std::string& prefix, Color4F& color,
               Color4F& variance) {
    const std::pair<const char*, float Color4F::*> channels[] = {{"Red", &Color4F::r},
                                                                 {"Green", &Color4F::g},
                                                                 {"Blue", &Color4F::b},
                                                                 {"Alpha", &Color4F::a}};
    for (const auto& [name, member] : channels) {
        const std::string base = prefix + name;
        const std::string varianceA = prefix + "Variance" + name;
        const std::string varianceB = base + "Variance";
        in.number(color.*member, {base.c_str()});
        in.number(variance.*member, {varianceA.c_str(), varianceB.c_str()});
    }
}

// Starts from a default ParticleConfig and overwrites just what the file provides, so a sparse
// file still gives a complete configuration.
ParticleConfig readConfig(const PlistDict& values) {
    const ConfigReader in(values);
    ParticleConfig c;
    in.integer(c.maxParticles, {"maxParticles"}, 0, kMaxParticles);
    in.number(c.duration, {"duration"});
    // Every negative duration is folded into -1, so code using the configuration has a single
    // negative value to test for.
    if (c.duration < 0.0f)
        c.duration = -1.0f;
    in.number(c.lifespan, {"particleLifespan"});
    in.number(c.lifespanVariance, {"particleLifespanVariance"});
    in.number(c.angle, {"angle"});
    in.number(c.angleVariance, {"angleVariance"});
    in.number(c.speed, {"speed"});
    in.number(c.speedVariance, {"speedVariance"});
    in.number(c.gravity.x, {"gravityx"});
    in.number(c.gravity.y, {"gravityy"});
    in.number(c.radialAccel, {"radialAcceleration"});
    // The order of the names matters: the second spelling is consulted only when the first gives
    // no number.
    in.number(c.radialAccelVariance, {"radialAccelVariance", "radialAccelerationVariance"});
    in.number(c.tangentialAccel, {"tangentialAcceleration"});
    in.number(c.tangentialAccelVariance,
              {"tangentialAccelVariance", "tangentialAccelerationVariance"});
    // Clamped, not rejected: an emitterType of 2 is read as 1.
    in.integer(c.emitterType, {"emitterType"}, 0, 1);
    in.number(c.maxRadius, {"maxRadius"});
    in.number(c.maxRadiusVariance, {"maxRadiusVariance"});
    in.number(c.minRadius, {"minRadius"});
    in.number(c.minRadiusVariance, {"minRadiusVariance"});
    in.number(c.rotatePerSecond, {"rotatePerSecond"});
    in.number(c.rotatePerSecondVariance, {"rotatePerSecondVariance"});
    in.number(c.sourcePositionVariance.x, {"sourcePositionVariancex"});
    in.number(c.sourcePositionVariance.y, {"sourcePositionVariancey"});
    in.number(c.startSize, {"startParticleSize"});
    in.number(c.startSizeVariance, {"startParticleSizeVariance"});
    in.number(c.finishSize, {"finishParticleSize"});
    in.number(c.finishSizeVariance, {"finishParticleSizeVariance"});
    in.number(c.rotationStart, {"rotationStart"});
    in.number(c.rotationStartVariance, {"rotationStartVariance"});
    in.number(c.rotationEnd, {"rotationEnd"});
    in.number(c.rotationEndVariance, {"rotationEndVariance"});
    readColor(in, "startColor", c.startColor, c.startColorVariance);
    readColor(in, "finishColor", c.finishColor, c.finishColorVariance);
    in.integer(c.blendSource, {"blendFuncSource"}, 0, 0xffff);
    in.integer(c.blendDestination, {"blendFuncDestination"}, 0, 0xffff);
    in.text(c.textureFileName, "textureFileName");
    in.text(c.textureImageData, "textureImageData");
    return c;
}

}  // namespace

namespace fx {

// Parses the bytes into a configuration. The error text is written only when nullopt is returned;
// a dictionary without any known key is still a success and gives the defaults.
std::optional<ParticleConfig> readParticlePlist(std::span<const uint8_t> bytes,
                                                std::string& error) {
    pugi::xml_document doc;
    const pugi::xml_parse_result parsed = doc.load_buffer(bytes.data(), bytes.size());
    if (!parsed) {
        error = std::string(parsed.description()) + " at offset " + std::to_string(parsed.offset);
        return std::nullopt;
    }
    const pugi::xml_node dict = findRootDict(doc);
    if (!dict) {
        error = "no property-list dictionary";
        return std::nullopt;
    }
    return readConfig(readDict(dict));
}

}  // namespace fx

// The logging front of fx::readParticlePlist, for callers that need only the result and not the
// reason.
std::optional<ParticleConfig> parseParticlePlist(std::span<const uint8_t> bytes) {
    std::string error;
    auto config = fx::readParticlePlist(bytes, error);
    if (!config)
        log("particles", "unreadable particle file: %s", error.c_str());
    return config;
}

}  // namespace engine
