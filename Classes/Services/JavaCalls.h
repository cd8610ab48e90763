#pragma once
// Calls to static Java methods, one function per argument shape: look the method up by name and
// class path ("com/googleplay/services/NativeUtils"), convert the arguments, call, clean up.
/// Call on a thread the Java VM may attach (the game calls from its main thread). A missing VM,
/// class or method skips the call and gives the default result; a Java exception thrown by the
/// method is cleared and logged, never left pending.

#include <cstdint>

class JavaCalls {
public:
    /// "()V"
    static void jniCommonVoidCall(const char* method, const char* classPath);
    /// "(Ljava/lang/String;)V"; a null text is passed as "".
    static void jniCommonVoidCall(const char* method, const char* classPath, const char* text);
    /// "(Ljava/lang/String;J)V"
    static void jniCommonVoidCall(const char* method, const char* classPath, const char* text, int64_t value);
    /// "(Ljava/lang/String;Ljava/lang/String;J)V"
    static void jniCommonVoidCall(const char* method, const char* classPath, const char* first, const char* second,
                                  int64_t value);
    /// "(Ljava/lang/String;Ljava/lang/String;Ljava/lang/String;)V"
    static void jniCommonVoidCall(const char* method, const char* classPath, const char* first, const char* second,
                                  const char* third);
    /// "(Z)V"
    static void jniCommonVoidCall(const char* method, const char* classPath, bool flag);
    /// "()Z"; false when the method is missing or throws.
    static bool jniCommonBoolCall(const char* method, const char* classPath);
};
