#pragma once

#include <memory>
#include <string>
#include <vector>

namespace engine {

// Frame animation: picture files shown in turn, `delayPerUnit` seconds each.
class Animation {
  public:
    static std::shared_ptr<Animation> create(std::vector<std::string> frames, double delayPerUnit,
                                             unsigned loops = 1);
    void addSpriteFrameWithFile(const std::string& file) { frames_.push_back(file); }
    const std::vector<std::string>& getFrames() const { return frames_; }
    double getDelayPerUnit() const { return delay_; }
    void setDelayPerUnit(double d) { delay_ = d; }
    unsigned getLoops() const { return loops_; }
    void setLoops(unsigned l) { loops_ = l; }
    // Restore the first picture when the animate action ends.
    void setRestoreOriginalFrame(bool r) { restore_ = r; }
    bool getRestoreOriginalFrame() const { return restore_; }
    double getDuration() const { return delay_ * static_cast<double>(frames_.size()) * loops_; }

  private:
    std::vector<std::string> frames_;
    double delay_ = 0.1;
    unsigned loops_ = 1;
    bool restore_ = false;
};

}  // namespace engine
