#include "JavaTestHost.h"

#include "Services/AdmobHelper.h"

#include <pk/base/Log.h>
#include <pk/jni/JavaVm.h>

#include <cstdarg>
#include <cstdio>
#include <mutex>

namespace {

// Guards `vmOutput`: the VM may print from a thread of its own while a test takes the text.
std::mutex vmOutputMutex;
std::string vmOutput;

// The VM's own printing (-Xcheck:jni warnings) comes here; it is also passed to stderr so a
// fatal JNI error stays readable.
jint captureVmOutput(FILE* stream, const char* format, va_list args) {
    // Formatting uses up a va_list, so it works on a copy and leaves the caller's list as it was.
    va_list copy;
    va_copy(copy, args);
    char buffer[4096];
    // Text beyond 4095 characters is cut off in the buffer, but the length returned is that of the
    // whole text, as vfprintf's callers expect.
    const int length = std::vsnprintf(buffer, sizeof buffer, format, copy);
    va_end(copy);
    {
        std::lock_guard lock(vmOutputMutex);
        vmOutput += buffer;
    }
    std::fputs(buffer, stream ? stream : stderr);
    return length;
}

// Set only while runInNativeMethod is running, and points at its parameter; nothing is owned here.
std::function<void()>* nativeBody = nullptr;

void runNativeBody(JNIEnv*, jclass) {
    if (nativeBody) (*nativeBody)();
}

} // namespace

// The host is never deleted, so the VM stays up until the process ends and no destructor runs at
// exit.
JavaTestHost& JavaTestHost::instance() {
    static JavaTestHost* host = new JavaTestHost();
    return *host;
}

JavaTestHost::JavaTestHost() {
    // The options point into these two strings, so both must live until the VM has been created.
    std::string classPath = "-Djava.class.path=" PK_JAVA_CLASS_PATH;
    std::string libraryPath = "-Djava.library.path=" PK_JAVA_LIBRARY_PATH;
    JavaVMOption options[] = {
        {classPath.data(), nullptr},
        {libraryPath.data(), nullptr},
        {const_cast<char*>("-Xcheck:jni"), nullptr},
        // Many test processes run at once: keep each VM small.
        {const_cast<char*>("-Xmx64m"), nullptr},
        {const_cast<char*>("-XX:+UseSerialGC"), nullptr},
        {const_cast<char*>("vfprintf"), reinterpret_cast<void*>(captureVmOutput)},
    };
    // JNI_FALSE makes creation fail on an option the VM does not know, instead of skipping it.
    JavaVMInitArgs args{JNI_VERSION_1_8, static_cast<jint>(std::size(options)), options, JNI_FALSE};
    void* env = nullptr;
    if (JNI_CreateJavaVM(&vm_, &env, &args) != JNI_OK) {
        std::fprintf(stderr, "could not create the Java VM\n");
        std::abort();
    }
    env_ = static_cast<JNIEnv*>(env);

    jclass driver = findClass("plonkit/test/Driver");
    JNINativeMethod runNative{const_cast<char*>("runNative"), const_cast<char*>("()V"),
                              reinterpret_cast<void*>(runNativeBody)};
    env_->RegisterNatives(driver, &runNative, 1);
    env_->DeleteLocalRef(driver);
    checkNoException("registering Driver.runNative");
    // Loading runs JNI_OnLoad, so it has to come before the recorded VM is read on the next line.
    callDriver("loadLibrary", "()V");
    vmRecordedOnLoad_ = pk::jni::javaVM();
    takeVmOutput();
}

// Gives a local reference the caller must delete. A missing class ends the process, so callers
// need no null check.
jclass JavaTestHost::findClass(const char* path) {
    jclass cls = env_->FindClass(path);
    checkNoException(path);
    if (!cls) {
        std::fprintf(stderr, "test class %s missing from the class path\n", path);
        std::abort();
    }
    return cls;
}

// The exception is cleared because most JNI functions must not be called while one is pending. The
// failure is added without stopping the test.
void JavaTestHost::checkNoException(const char* what) {
    if (!env_->ExceptionCheck()) return;
    env_->ExceptionDescribe();
    env_->ExceptionClear();
    ADD_FAILURE() << "Java exception in " << what;
}

// The arguments after `signature` must match it in number and type, since JNI reads them by the
// method's signature. If the method is not found, the first check reports it and the call is
// skipped.
void JavaTestHost::callDriver(const char* method, const char* signature, ...) {
    jclass driver = findClass("plonkit/test/Driver");
    jmethodID id = env_->GetStaticMethodID(driver, method, signature);
    checkNoException(method);
    va_list args;
    va_start(args, signature);
    if (id) env_->CallStaticVoidMethodV(driver, id, args);
    va_end(args);
    checkNoException(method);
    env_->DeleteLocalRef(driver);
}

std::vector<std::string> JavaTestHost::takeCalls() {
    jclass recorder = findClass("plonkit/test/Recorder");
    jmethodID take = env_->GetStaticMethodID(recorder, "take", "()[Ljava/lang/String;");
    auto calls = static_cast<jobjectArray>(env_->CallStaticObjectMethod(recorder, take));
    checkNoException("Recorder.take");
    std::vector<std::string> result;
    for (jsize i = 0; calls && i < env_->GetArrayLength(calls); ++i) {
        auto call = static_cast<jstring>(env_->GetObjectArrayElement(calls, i));
        const char* text = env_->GetStringUTFChars(call, nullptr);
        result.emplace_back(text);
        env_->ReleaseStringUTFChars(call, text);
        // This thread does not return to Java between tests, so local references would pile up if
        // they were not deleted one by one.
        env_->DeleteLocalRef(call);
    }
    env_->DeleteLocalRef(calls);
    env_->DeleteLocalRef(recorder);
    return result;
}

void JavaTestHost::setFlag(const char* name, bool on) {
    jclass recorder = findClass("plonkit/test/Recorder");
    jmethodID setFlag = env_->GetStaticMethodID(recorder, "setFlag", "(Ljava/lang/String;Z)V");
    jstring javaName = env_->NewStringUTF(name);
    env_->CallStaticVoidMethod(recorder, setFlag, javaName, jboolean(on));
    checkNoException("Recorder.setFlag");
    env_->DeleteLocalRef(javaName);
    env_->DeleteLocalRef(recorder);
}

void JavaTestHost::throwOnNextCall() {
    jclass recorder = findClass("plonkit/test/Recorder");
    env_->CallStaticVoidMethod(recorder, env_->GetStaticMethodID(recorder, "throwOnNextCall", "()V"));
    checkNoException("Recorder.throwOnNextCall");
    env_->DeleteLocalRef(recorder);
}

void JavaTestHost::resetRecorder() {
    jclass recorder = findClass("plonkit/test/Recorder");
    env_->CallStaticVoidMethod(recorder, env_->GetStaticMethodID(recorder, "reset", "()V"));
    checkNoException("Recorder.reset");
    env_->DeleteLocalRef(recorder);
}

// The text goes over as UTF-16 with its length, so zero characters and lone surrogates reach Java
// unchanged. An empty text becomes an empty Java string; only a missing one becomes null.
void JavaTestHost::fire(const std::string& callback, const std::optional<std::u16string>& text, bool onNewThread) {
    jstring javaCallback = env_->NewStringUTF(callback.c_str());
    jstring javaText = nullptr;
    if (text)
        javaText = env_->NewString(reinterpret_cast<const jchar*>(text->data()), static_cast<jsize>(text->size()));
    callDriver(onNewThread ? "fireOnNewThread" : "fire", "(Ljava/lang/String;Ljava/lang/String;)V", javaCallback,
               javaText);
    if (javaText) env_->DeleteLocalRef(javaText);
    env_->DeleteLocalRef(javaCallback);
}

// The pointer is cleared as soon as the driver returns, so the driver must have finished running
// `body` by then, on a new thread as well.
void JavaTestHost::runInNativeMethod(std::function<void()> body, bool onNewThread) {
    nativeBody = &body;
    callDriver(onNewThread ? "runNativeOnNewThread" : "runNative", "()V");
    nativeBody = nullptr;
}

int JavaTestHost::threadsNamed(const char* name) {
    jclass driver = findClass("plonkit/test/Driver");
    jmethodID count = env_->GetStaticMethodID(driver, "threadsNamed", "(Ljava/lang/String;)I");
    jstring javaName = env_->NewStringUTF(name);
    const jint result = env_->CallStaticIntMethod(driver, count, javaName);
    checkNoException("Driver.threadsNamed");
    env_->DeleteLocalRef(javaName);
    env_->DeleteLocalRef(driver);
    return result;
}

std::string JavaTestHost::takeVmOutput() {
    std::lock_guard lock(vmOutputMutex);
    return std::exchange(vmOutput, {});
}

// The recorder is reset before the VM's output is dropped, so anything printed by the reset does
// not count against the test.
void JavaTest::SetUp() {
    pk::jni::setJavaVM(java.vm());
    java.resetRecorder();
    java.takeVmOutput();
    AdmobHelper::getInstance()->setListener(nullptr);
}

void JavaTest::TearDown() {
    // Tests install listeners that live on their stack or in their fixture, so the pointer must
    // not last into the next test.
    AdmobHelper::getInstance()->setListener(nullptr);
    EXPECT_FALSE(java.env()->ExceptionCheck()) << "a Java exception was left pending";
    // Clears what the check above reported, so that one test's exception does not fail the next.
    java.env()->ExceptionClear();
    const std::string output = java.takeVmOutput();
    EXPECT_EQ(output.find("WARNING"), std::string::npos) << output;
}
