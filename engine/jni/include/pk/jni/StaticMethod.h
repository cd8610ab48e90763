#pragma once
// A static Java method found by class path ("com/example/Name"), method name and JNI signature,
// ready to be called on the thread that looked it up.

#include <jni.h>

namespace pk::jni {

class StaticMethod {
public:
    /// Looks the method up for the calling thread. A missing VM, class or method answers an empty
    /// StaticMethod, and the lookup never leaves a Java exception pending.
    static StaticMethod find(const char* classPath, const char* name, const char* signature);

    StaticMethod() = default;
    StaticMethod(StaticMethod&& other) noexcept;
    StaticMethod& operator=(StaticMethod&& other) noexcept;
    StaticMethod(const StaticMethod&) = delete;
    StaticMethod& operator=(const StaticMethod&) = delete;
    /// Deletes the local reference to the class.
    ~StaticMethod();

    explicit operator bool() const { return id_ != nullptr; }
    JNIEnv* env() const { return env_; }
    jclass javaClass() const { return class_; }
    jmethodID id() const { return id_; }

private:
    StaticMethod(JNIEnv* env, jclass cls, jmethodID id) : env_(env), class_(cls), id_(id) {}
    void reset();

    JNIEnv* env_ = nullptr;
    jclass class_ = nullptr;
    jmethodID id_ = nullptr;
};

} // namespace pk::jni
