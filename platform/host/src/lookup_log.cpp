/*
 * Keeps a set of failures already seen and logs one only when its key is new.
 */
#include "host/lookup_log.h"

#include "engine/log.h"

namespace host {

void LookupLog::once(const std::string& classPath, const std::string& method,
                     const std::string& signature, const std::string& reason) {
    // The signature isn't in the key: overloads failing alike share one line.
    if (!logged_.insert(classPath + "." + method + "\n" + reason).second)
        return;
    engine::log("host", "%s.%s %s: %s", classPath.c_str(), method.c_str(), signature.c_str(),
                reason.c_str());
}

}  // namespace host
