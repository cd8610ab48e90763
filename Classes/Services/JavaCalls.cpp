/*
 * Turns a C++ call into a JNI call of a static Java method. Each public overload only picks the
 * signature string that fits its parameters; callStatic does the rest: it finds the method,
 * converts the arguments, calls and clears any exception. JavaArguments owns the Java strings of
 * one call and frees them on every way out. Built without JNI, the same overloads reach a stub
 * that returns false.
 */
#include "Services/JavaCalls.h"

#if PK_HAS_JNI
#include <pk/base/Log.h>
#include <pk/jni/JavaString.h>
#include <pk/jni/StaticMethod.h>

#include <tuple>
#include <vector>
#endif

namespace {

// Tells callStatic which JNI call to make; it must agree with the return type at the end of the
// signature.
enum class Returns { Nothing, Boolean };

#if PK_HAS_JNI

// Converts one call's arguments; the Java strings it made are deleted, in creation order, when
// the call is over.
class JavaArguments {
public:
    explicit JavaArguments(JNIEnv* env) : env_(env) {}
    JavaArguments(const JavaArguments&) = delete;
    JavaArguments& operator=(const JavaArguments&) = delete;
    // Local references are otherwise freed only when a native method returns to Java, so on a
    // thread that stays in native code they would pile up with each call.
    ~JavaArguments() {
        for (jstring text : strings_) {
            if (text) env_->DeleteLocalRef(text);
        }
    }

    jstring operator()(const char* text) {
        // A failed conversion is stored as null too, since that entry is how complete() learns of
        // it.
        strings_.push_back(pk::jni::newJavaString(env_, text));
        return strings_.back();
    }
    jlong operator()(int64_t value) const { return value; }
    jboolean operator()(bool flag) const { return flag ? JNI_TRUE : JNI_FALSE; }

    bool complete() const {
        for (jstring text : strings_) {
            if (!text) return false;
        }
        return true;
    }

private:
    JNIEnv* env_;
    std::vector<jstring> strings_;
};

// JNI reads the arguments as the signature describes them, and the compiler cannot check that they
// agree. For example, a text and the score 120 become a jstring and a jlong, which fits
// "(Ljava/lang/String;J)V".
template <typename... Args>
bool callStatic(Returns returns, const char* method, const char* classPath, const char* signature, Args... args) {
    const pk::jni::StaticMethod target = pk::jni::StaticMethod::find(classPath, method, signature);
    if (!target) return false;
    JNIEnv* env = target.env();
    JavaArguments convert(env);
    // A braced list converts left to right, so the strings are made in argument order.
    const std::tuple javaArgs{convert(args)...};
    // One missing string skips the whole call; the strings that were made are still deleted by the
    // destructor of convert.
    if (!convert.complete()) return false;
    const jboolean result = std::apply(
        [&](auto... a) {
            if (returns == Returns::Boolean) return env->CallStaticBooleanMethod(target.javaClass(), target.id(), a...);
            env->CallStaticVoidMethod(target.javaClass(), target.id(), a...);
            // Every return of the lambda must have the same type, so the void call gives a
            // jboolean as well.
            return jboolean(JNI_FALSE);
        },
        javaArgs);
    // Checked before the result is used, because after a throw the returned value means nothing. A
    // pending exception would also make most later JNI calls on this thread invalid.
    if (env->ExceptionCheck()) {
        env->ExceptionClear();
        pk::log("JavaCalls: %s.%s%s threw a Java exception, cleared", classPath, method, signature);
        return false;
    }
    return result == JNI_TRUE;
}

#else

// Without Java there is nothing to call: every call gives the default result.
template <typename... Args>
bool callStatic(Returns, const char*, const char*, const char*, Args...) {
    return false;
}

#endif

} // namespace

void JavaCalls::jniCommonVoidCall(const char* method, const char* classPath) {
    callStatic(Returns::Nothing, method, classPath, "()V");
}

void JavaCalls::jniCommonVoidCall(const char* method, const char* classPath, const char* text) {
    callStatic(Returns::Nothing, method, classPath, "(Ljava/lang/String;)V", text);
}

void JavaCalls::jniCommonVoidCall(const char* method, const char* classPath, const char* text, int64_t value) {
    callStatic(Returns::Nothing, method, classPath, "(Ljava/lang/String;J)V", text, value);
}

// The type of the last argument separates this overload from the next: an integer selects the long
// form, a const char* the one with three strings.
void JavaCalls::jniCommonVoidCall(const char* method, const char* classPath, const char* first, const char* second,
                                  int64_t value) {
    callStatic(Returns::Nothing, method, classPath, "(Ljava/lang/String;Ljava/lang/String;J)V", first, second, value);
}

void JavaCalls::jniCommonVoidCall(const char* method, const char* classPath, const char* first, const char* second,
                                  const char* third) {
    callStatic(Returns::Nothing, method, classPath, "(Ljava/lang/String;Ljava/lang/String;Ljava/lang/String;)V", first,
               second, third);
}

void JavaCalls::jniCommonVoidCall(const char* method, const char* classPath, bool flag) {
    callStatic(Returns::Nothing, method, classPath, "(Z)V", flag);
}

bool JavaCalls::jniCommonBoolCall(const char* method, const char* classPath) {
    return callStatic(Returns::Boolean, method, classPath, "()Z");
}
