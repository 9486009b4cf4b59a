#pragma once
// The engine's helper for static host methods (JNI on Android): traces each call by method name,
// a query with its answer.

#include <map>
#include <optional>
#include <string>

namespace engine {

class HostChannel;
class Director;

class HostBridge {
  public:
    HostBridge(HostChannel* channel, Director* director, bool traceEveryQuery = false);
    void callStaticVoidMethod(const std::string& classPath, const std::string& method,
                              const std::string& signature);
    void callStaticVoidMethod(const std::string& classPath, const std::string& method,
                              const std::string& signature, const std::string& argument);
    // Empty when the lookup failed or the host answered null.
    std::string callStaticStringMethod(const std::string& classPath, const std::string& method,
                                       const std::string& signature);

  private:
    HostChannel* channel_;
    Director* director_;
    bool traceEveryQuery_;
    std::map<std::string, std::string> lastAnswers_;  // by method
};

}  // namespace engine
