/*
 * Carries the game's host calls to Java static methods. Each call checks the signature, gets the
 * thread's environment, looks up class and method afresh, makes the call and then clears what Java
 * threw. Failures of the signature, the lookup or the Java method are logged once and end the call
 * quietly, so no exception stays pending for the next JNI call. Local references are released
 * within the call, because a native thread that stays attached would otherwise pile them up.
 */
#include "host/jni_channel.h"

namespace host {

namespace {

constexpr const char* kNoArgVoid = "()V";
constexpr const char* kStringArgVoid = "(Ljava/lang/String;)V";
constexpr const char* kNoArgString = "()Ljava/lang/String;";

// Deletes a local reference when the call is done with it.
template <typename Ref>
class LocalRef {
  public:
    LocalRef(JNIEnv* env, Ref ref) : env_(env), ref_(ref) {}
    // DeleteLocalRef is one of the few JNI functions allowed with an exception pending, so this
    // may run before clearThrown.
    ~LocalRef() {
        if (ref_ != nullptr)
            env_->DeleteLocalRef(ref_);
    }
    LocalRef(const LocalRef&) = delete;
    LocalRef& operator=(const LocalRef&) = delete;
    Ref get() const { return ref_; }

  private:
    JNIEnv* env_;
    Ref ref_;
};

// A failed FindClass or GetStaticMethodID leaves an exception pending; the next JNI call
// would be undefined with it.
void clearPending(JNIEnv* env) {
    if (env->ExceptionCheck())
        env->ExceptionClear();
}

// A null Java string becomes an empty one. The characters belong to the VM until released, so they
// are copied first.
std::string copyUtf(JNIEnv* env, jstring text) {
    if (text == nullptr)
        return {};
    const char* chars = env->GetStringUTFChars(text, nullptr);
    if (chars == nullptr) {
        clearPending(env);  // out of memory
        return {};
    }
    std::string copy(chars);
    env->ReleaseStringUTFChars(text, chars);
    return copy;
}

// A thread the channel attached leaves the VM when it ends: the VM requires it.
class DetachAtThreadExit {
  public:
    void arm(JavaVM* vm) { vm_ = vm; }
    ~DetachAtThreadExit() {
        if (vm_ != nullptr)
            vm_->DetachCurrentThread();
    }

  private:
    JavaVM* vm_ = nullptr;
};

// One per thread: DetachCurrentThread acts on the thread it runs on, and this destructor runs on
// the thread that is ending.
thread_local DetachAtThreadExit detachAtThreadExit;

}  // namespace

JNIEnv* JniChannel::currentEnv() {
    if (vm_ == nullptr)
        return nullptr;
    void* env = nullptr;
    const jint state = vm_->GetEnv(&env, JNI_VERSION_1_6);
    if (state == JNI_OK)
        return static_cast<JNIEnv*>(env);
    // Only a detached thread can be helped by attaching; other states, such as an unsupported JNI
    // version, give null.
    if (state != JNI_EDETACHED)
        return nullptr;
    JNIEnv* attached = nullptr;
    if (vm_->AttachCurrentThread(reinterpret_cast<void**>(&attached), nullptr) != JNI_OK) {
        return nullptr;
    }
    // Armed only for threads attached here. One that was attached already returned above, and its
    // detaching is left to whoever attached it.
    detachAtThreadExit.arm(vm_);
    return attached;
}

JniChannel::Target JniChannel::lookUp(JNIEnv* env, const std::string& classPath,
                                      const std::string& method, const std::string& signature) {
    jclass owner = env->FindClass(classPath.c_str());
    if (owner == nullptr) {
        clearPending(env);
        log_.once(classPath, method, signature, "class not found");
        return {};
    }
    const jmethodID id = env->GetStaticMethodID(owner, method.c_str(), signature.c_str());
    if (id == nullptr) {
        clearPending(env);
        // A Target without a method carries no class reference, so callers can return on a null
        // method without releasing anything.
        env->DeleteLocalRef(owner);
        log_.once(classPath, method, signature, "static method not found");
        return {};
    }
    return {owner, id};
}

bool JniChannel::clearThrown(JNIEnv* env, const std::string& classPath, const std::string& method,
                             const std::string& signature) {
    if (!env->ExceptionCheck())
        return false;
    env->ExceptionClear();
    log_.once(classPath, method, signature, "threw an exception");
    return true;
}

void JniChannel::callStaticVoid(const std::string& classPath, const std::string& method,
                                const std::string& signature,
                                const std::optional<std::string>& argument) {
    // Anything else would hand the VM arguments that do not match the method.
    const bool matches = argument ? signature == kStringArgVoid : signature == kNoArgVoid;
    if (!matches) {
        log_.once(classPath, method, signature, "signature not supported");
        return;
    }
    JNIEnv* env = currentEnv();
    if (env == nullptr)
        return;
    const Target target = lookUp(env, classPath, method, signature);
    if (target.method == nullptr)
        return;
    // Takes over the reference from lookUp, so the early return below releases it too.
    const LocalRef<jclass> owner(env, target.owner);
    if (!argument) {
        env->CallStaticVoidMethod(owner.get(), target.method);
    } else {
        const LocalRef<jstring> text(env, env->NewStringUTF(argument->c_str()));
        if (text.get() == nullptr) {
            clearPending(env);  // out of memory
            return;
        }
        env->CallStaticVoidMethod(owner.get(), target.method, text.get());
    }
    clearThrown(env, classPath, method, signature);
}

std::optional<std::string> JniChannel::callStaticString(const std::string& classPath,
                                                        const std::string& method,
                                                        const std::string& signature) {
    if (signature != kNoArgString) {
        log_.once(classPath, method, signature, "signature not supported");
        return std::nullopt;
    }
    JNIEnv* env = currentEnv();
    if (env == nullptr)
        return std::nullopt;
    const Target target = lookUp(env, classPath, method, signature);
    if (target.method == nullptr)
        return std::nullopt;
    const LocalRef<jclass> owner(env, target.owner);
    const LocalRef<jstring> answer(
        env, static_cast<jstring>(env->CallStaticObjectMethod(owner.get(), target.method)));
    // Must come before the answer is read: after a throw the result means nothing, and
    // GetStringUTFChars may not be called with an exception pending.
    if (clearThrown(env, classPath, method, signature))
        return std::nullopt;
    // A null from Java comes back as an empty string, while nullopt means that the call itself
    // failed.
    return copyUtf(env, answer.get());
}

}  // namespace host
