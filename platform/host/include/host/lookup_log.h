#pragma once
// Failed host calls are logged once per class, method and reason, not on every frame.

#include <set>
#include <string>

namespace host {

class LookupLog {
  public:
    // Logs "classPath.method signature: reason" unless logged before.
    void once(const std::string& classPath, const std::string& method, const std::string& signature,
              const std::string& reason);

  private:
    std::set<std::string> logged_;
};

}  // namespace host
