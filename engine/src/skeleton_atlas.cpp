// The text atlas: pages (a file name and its properties) and the regions packed into them.

#include <algorithm>
#include <charconv>
#include <cmath>
#include <set>

#include "engine/decimal.h"
#include "engine/log.h"
#include "fx_decode.h"
#include "fx_skeleton_data.h"

namespace engine {

namespace {

using fx::trim;

// Comma-separated numbers; nullopt unless there are exactly `count` of them.
std::optional<std::vector<float>> numbers(std::string_view text, size_t count) {
    // An item is parsed strictly: empty text, trailing characters or a non-finite value reject the
    // whole list. With count 2, "4, 8" gives {4, 8}, while "4", "4," and "4,8,1" give nullopt.
    std::vector<float> out;
    while (out.size() < count) {
        const auto comma = text.find(',');
        const std::string_view item = trim(text.substr(0, comma));
        float value = 0.0f;
        const auto [end, error] = decimalFromChars(item.data(), item.data() + item.size(), value);
        if (item.empty() || error != std::errc() || end != item.data() + item.size() ||
            !std::isfinite(value)) {
            return std::nullopt;
        }
        // The clamp bounds what callers get, so regionProperty can cast an index to int without
        // overflow.
        out.push_back(std::clamp(value, -1.0e6f, 1.0e6f));
        if (comma == std::string_view::npos)
            break;
        text.remove_prefix(comma + 1);
        // A comma was found after the last wanted value, so even a bare trailing comma fails here.
        if (out.size() == count)
            return std::nullopt;  // more values than expected
    }
    if (out.size() != count)
        return std::nullopt;
    return out;
}

// Reads the text line by line into atlas_, routing a property by region_: null means the current
// page, otherwise the region started last. An instance serves one read, because atlas_, region_
// and skipped_ are never reset.
class AtlasReader {
  public:
    std::shared_ptr<AtlasData> read(std::string_view text) {
        bool expectPage = true;
        while (!text.empty()) {
            const auto newline = text.find('\n');
            const std::string_view line = trim(text.substr(0, newline));
            // The last line may lack a newline; consuming the rest of the text then ends the loop.
            text.remove_prefix(newline == std::string_view::npos ? text.size() : newline + 1);
            if (line.empty()) {
                expectPage = true;
            } else if (const auto colon = line.find(':'); colon != std::string_view::npos) {
                // The colon test comes before the name tests, so a page or region name cannot
                // contain a colon.
                property(trim(line.substr(0, colon)), trim(line.substr(colon + 1)));
            } else if (expectPage || atlas_->pages.empty()) {
                atlas_->pages.push_back({std::string(line)});
                // Properties that follow belong to the new page until startRegion points region_
                // at a region again.
                region_ = nullptr;
                expectPage = false;
            } else {
                startRegion(line);
            }
        }
        return finish();
    }

  private:
    void startRegion(std::string_view name) {
        atlas_->regions.push_back({});
        // Growing the list may move its elements, so the pointer is taken after the push and
        // replaced at the next one.
        region_ = &atlas_->regions.back();
        region_->name = std::string(name);
        // Regions refer to the page by its position in the list. read() starts a region only once
        // a page exists, so this is never -1.
        region_->page = static_cast<int>(atlas_->pages.size()) - 1;
    }

    void property(std::string_view key, std::string_view value) {
        if (atlas_->pages.empty())
            return skip("atlas property before any page");
        if (region_ == nullptr)
            return pageProperty(key, value);
        regionProperty(key, value);
    }

    void pageProperty(std::string_view key, std::string_view value) {
        if (key == "size") {
            if (const auto v = numbers(value, 2)) {
                atlas_->pages.back().width = std::max(0.0f, (*v)[0]);
                atlas_->pages.back().height = std::max(0.0f, (*v)[1]);
            } else {
                skip("atlas page size that is not two numbers");
            }
        } else if (key != "format" && key != "filter" && key != "repeat" && key != "pma") {
            skip("atlas page property " + std::string(key));
        }
    }

    void regionProperty(std::string_view key, std::string_view value) {
        AtlasRegion& r = *region_;
        if (key == "rotate") {
            rotation(value);
        } else if (key == "xy") {
            pair(value, r.x, r.y, key);
        } else if (key == "size") {
            pair(value, r.width, r.height, key);
        } else if (key == "orig") {
            pair(value, r.origWidth, r.origHeight, key);
        } else if (key == "offset") {
            pair(value, r.offsetX, r.offsetY, key);
        } else if (key == "bounds") {
            if (const auto v = numbers(value, 4)) {
                r.x = (*v)[0], r.y = (*v)[1], r.width = (*v)[2], r.height = (*v)[3];
            }
        } else if (key == "offsets") {
            if (const auto v = numbers(value, 4)) {
                r.offsetX = (*v)[0], r.offsetY = (*v)[1];
                r.origWidth = (*v)[2], r.origHeight = (*v)[3];
            }
        } else if (key == "index") {
            // A value that is not a single number yields -1, and a fraction is cut towards zero,
            // so 2.7 becomes 2.
            float index = -1.0f;
            if (const auto v = numbers(value, 1))
                index = (*v)[0];
            r.index = static_cast<int>(index);
        } else {
            skip("atlas region property " + std::string(key));
        }
    }

    void pair(std::string_view value, float& a, float& b, std::string_view key) {
        const auto v = numbers(value, 2);
        if (!v)
            return skip("atlas " + std::string(key) + " that is not two numbers");
        a = (*v)[0], b = (*v)[1];
    }

    void rotation(std::string_view value) {
        int degrees = 0;
        if (value == "true") {
            degrees = 90;
        } else if (value != "false") {
            const auto [end, error] =
                std::from_chars(value.data(), value.data() + value.size(), degrees);
            if (error != std::errc() || end != value.data() + value.size() || degrees % 90 != 0) {
                skip("atlas rotation " + std::string(value));
                degrees = 0;
            }
        }
        // Brings the angle into 0, 90, 180 or 270. The remainder of a negative number is negative
        // in C++, hence the added turn: -90 gives 270, and 450 gives 90.
        region_->degrees = ((degrees % 360) + 360) % 360;
    }

    void skip(const std::string& kind) {
        if (skipped_.insert(kind).second)
            log("skeleton", "skipped %s", kind.c_str());
    }

    std::shared_ptr<AtlasData> finish() {
        // Defaults wait until the whole text is read, since properties may come in any order and
        // "orig" may precede "size".
        for (size_t i = 0; i < atlas_->regions.size(); ++i) {
            AtlasRegion& r = atlas_->regions[i];
            r.width = std::max(0.0f, r.width);
            r.height = std::max(0.0f, r.height);
            // If either original dimension is missing or not positive, both are replaced together,
            // so one pair never mixes two sources.
            if (r.origWidth <= 0.0f || r.origHeight <= 0.0f) {
                r.origWidth = r.width;
                r.origHeight = r.height;
            }
            // Stores a position rather than a pointer. Later regions of the same name stay in the
            // list, reachable by position.
            atlas_->byName.emplace(r.name, i);  // the first region of a name wins
        }
        if (atlas_->regions.empty()) {
            log("skeleton", "atlas holds no regions");
            return nullptr;
        }
        return atlas_;
    }

    std::shared_ptr<AtlasData> atlas_ = std::make_shared<AtlasData>();
    AtlasRegion* region_ = nullptr;
    std::set<std::string> skipped_;
};

}  // namespace

std::shared_ptr<AtlasData> parseAtlas(std::string_view text) {
    return AtlasReader().read(text);
}

}  // namespace engine
