#pragma once
// The host channel over JNI: static methods of Java classes found by class path.

#include <jni.h>

#include "engine/services.h"
#include "host/lookup_log.h"

namespace host {

class JniChannel : public engine::HostChannel {
  public:
    // The VM must outlive the channel. Each call uses the calling thread's environment,
    // attaching the thread to the VM when it is not attached yet.
    explicit JniChannel(JavaVM* vm) : vm_(vm) {}

    // Supported signatures: "()V" without an argument, "(Ljava/lang/String;)V" with one.
    void callStaticVoid(const std::string& classPath, const std::string& method,
                        const std::string& signature,
                        const std::optional<std::string>& argument) override;
    // Supported signature: "()Ljava/lang/String;".
    std::optional<std::string> callStaticString(const std::string& classPath,
                                                const std::string& method,
                                                const std::string& signature) override;

  private:
    struct Target {
        jclass owner = nullptr;  // local reference, released by the caller
        jmethodID method = nullptr;
    };

    JNIEnv* currentEnv();
    Target lookUp(JNIEnv* env, const std::string& classPath, const std::string& method,
                  const std::string& signature);
    // Clears an exception the Java method threw; true when there was one.
    bool clearThrown(JNIEnv* env, const std::string& classPath, const std::string& method,
                     const std::string& signature);

    JavaVM* vm_;
    LookupLog log_;
};

}  // namespace host
