#pragma once
// Answers every host call like a host without that method.

#include "engine/services.h"

namespace desktop {

class MissingHost : public engine::HostChannel {
  public:
    void callStaticVoid(const std::string&, const std::string&, const std::string&,
                        const std::optional<std::string>&) override {}
    std::optional<std::string> callStaticString(const std::string&, const std::string&,
                                                const std::string&) override {
        return std::nullopt;
    }
};

}  // namespace desktop
