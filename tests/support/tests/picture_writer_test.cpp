#include "services/picture_writer.h"

#include <gtest/gtest.h>

#include <mutex>

namespace {

// "Encodes" a picture as its width.
class WidthCodec : public engine::ImageCodec {
  public:
    std::optional<engine::Size> peekSize(std::span<const uint8_t>) override { return {}; }
    std::optional<engine::Image> decode(std::span<const uint8_t>) override { return {}; }
    std::optional<std::vector<uint8_t>> encodePng(const engine::Image& image) override {
        // One byte holds widths up to 255; larger ones would wrap and no longer identify the
        // picture.
        return std::vector<uint8_t>{static_cast<uint8_t>(image.width)};
    }
};

// One row of opaque white pixels at four bytes each, so width 5 gives 20 bytes.
engine::Image picture(int width) {
    return {width, 1, std::vector<uint8_t>(static_cast<size_t>(width) * 4, 255)};
}

TEST(PictureWriter, WritesInTheOrderTakenAndNamesWhatFailed) {
    WidthCodec codec;
    std::vector<std::pair<std::string, int>> written;
    services::PictureWriter writer(&codec,
                                   [&](const std::string& path, const std::vector<uint8_t>& bytes) {
                                       written.emplace_back(path, bytes.at(0));
                                       // The path is recorded before the refusal, so a failed
                                       // write still shows up in `written`.
                                       return path != "full.png";
                                   });
    for (int i = 1; i <= 6; ++i)
        writer.save(picture(i), "shot" + std::to_string(i) + ".png");
    writer.save({}, "nothing.png");  // nothing could be drawn
    writer.save(picture(9), "full.png");
    EXPECT_EQ(writer.finish(), (std::vector<std::string>{"nothing.png", "full.png"}));
    // Six shots plus full.png. The empty picture fails before the callback is reached.
    ASSERT_EQ(written.size(), 7u);
    for (int i = 1; i <= 6; ++i)
        EXPECT_EQ(written[i - 1], std::make_pair("shot" + std::to_string(i) + ".png", i));
    EXPECT_TRUE(writer.finish().empty());  // said once
}

// Its buffer can take the next capture; it is handed back once.
TEST(PictureWriter, HandsBackAWrittenPicture) {
    WidthCodec codec;
    services::PictureWriter writer(
        &codec, [](const std::string&, const std::vector<uint8_t>&) { return true; });
    EXPECT_TRUE(writer.takeWritten().empty());
    writer.save(picture(5), "a.png");
    writer.finish();
    EXPECT_EQ(writer.takeWritten().rgba.size(), 20u);
    EXPECT_TRUE(writer.takeWritten().empty());
}

TEST(PictureWriter, WithoutACodecEveryPictureFails) {
    services::PictureWriter writer(
        nullptr, [](const std::string&, const std::vector<uint8_t>&) { return true; });
    writer.save(picture(3), "a.png");
    EXPECT_EQ(writer.finish(), (std::vector<std::string>{"a.png"}));
}

}  // namespace
