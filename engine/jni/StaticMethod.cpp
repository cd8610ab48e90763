/*
 * Resolves a static Java method into a move-only holder of the calling thread's environment, a
 * local class reference and the method id. The lookup goes from environment to class to method,
 * and a failure at one step clears the Java exception it raised and returns an empty holder. A
 * filled holder owns the class reference, so it must be used and destroyed on the thread that
 * called find.
 */
#include <pk/jni/StaticMethod.h>

#include <pk/base/Log.h>
#include <pk/jni/JavaVm.h>

#include <mutex>
#include <utility>

namespace pk::jni {
namespace {

// Without a VM (the desktop) every call is skipped; saying so once is enough.
void logNoVmOnce() {
    static std::once_flag once;
    std::call_once(once, [] { logNote("JNI: no Java VM, Java calls are skipped"); });
}

// A failed lookup throws NoClassDefFoundError or NoSuchMethodError; left pending, the next JNI
// call would abort the process.
bool clearedException(JNIEnv* env) {
    if (!env->ExceptionCheck()) return false;
    env->ExceptionClear();
    return true;
}

} // namespace

StaticMethod StaticMethod::find(const char* classPath, const char* name, const char* signature) {
    if (!classPath || !name || !signature) {
        log("JNI: a static method lookup without a class path, name or signature");
        return {};
    }
    JNIEnv* env = currentEnv();
    if (!env) {
        // The environment is also null when attaching failed, which has already been logged.
        if (!javaVM()) logNoVmOnce();
        return {};
    }
    // FindClass may not run with an exception pending, and an old one would look like a failed
    // lookup below.
    if (clearedException(env)) log("JNI: a Java exception left pending by earlier code was cleared");
    jclass cls = env->FindClass(classPath);
    if (clearedException(env) || !cls) {
        log("JNI: class %s not found", classPath);
        return {};
    }
    jmethodID id = env->GetStaticMethodID(cls, name, signature);
    if (clearedException(env) || !id) {
        log("JNI: static method %s.%s%s not found", classPath, name, signature);
        // No StaticMethod owns the reference yet, so this path deletes it itself.
        env->DeleteLocalRef(cls);
        return {};
    }
    return StaticMethod(env, cls, id);
}

StaticMethod::StaticMethod(StaticMethod&& other) noexcept
    : env_(std::exchange(other.env_, nullptr)), class_(std::exchange(other.class_, nullptr)),
      id_(std::exchange(other.id_, nullptr)) {}

StaticMethod& StaticMethod::operator=(StaticMethod&& other) noexcept {
    if (this != &other) {
        reset();
        env_ = std::exchange(other.env_, nullptr);
        class_ = std::exchange(other.class_, nullptr);
        id_ = std::exchange(other.id_, nullptr);
    }
    return *this;
}

StaticMethod::~StaticMethod() { reset(); }

void StaticMethod::reset() {
    // A moved-from holder has null fields, so the class reference is deleted once.
    if (env_ && class_) env_->DeleteLocalRef(class_);
    env_ = nullptr;
    class_ = nullptr;
    id_ = nullptr;
}

} // namespace pk::jni
