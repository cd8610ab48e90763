#pragma once
// The one Java VM of a test program (a process can create only one), started with the stand-in
// Java classes on its class path and -Xcheck:jni, and the fixture every Java test derives from.

#include "support/LogCapture.h"

#include <gtest/gtest.h>
#include <jni.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

class JavaTestHost {
public:
    /// Creates the VM on first use, then has Java load the game's library (JNI_OnLoad).
    static JavaTestHost& instance();

    JavaVM* vm() const { return vm_; }
    /// The environment of the thread that created the VM (the test's main thread).
    JNIEnv* env() const { return env_; }
    /// The VM the game's library knew right after Java loaded it; the host never told it.
    JavaVM* vmRecordedOnLoad() const { return vmRecordedOnLoad_; }

    /// The calls the stand-in classes recorded since the last take, as "name(arg|arg)" with
    /// non-ASCII text written as \uXXXX.
    std::vector<std::string> takeCalls();
    void setFlag(const char* name, bool on);
    /// The next recorded Java call throws.
    void throwOnNextCall();
    /// Forgets calls, flags and pending failures.
    void resetRecorder();

    /// Java calls the exported callback of that name; no text passes Java's null.
    void fire(const std::string& callback, const std::optional<std::u16string>& text, bool onNewThread = false);
    /// Runs `body` inside a native method called from Java, on this or a new Java thread.
    void runInNativeMethod(std::function<void()> body, bool onNewThread = false);
    /// Live Java threads with that name.
    int threadsNamed(const char* name);

    /// What the VM printed (its warnings) since the last take.
    std::string takeVmOutput();

private:
    JavaTestHost();
    jclass findClass(const char* path);
    void callDriver(const char* method, const char* signature, ...);
    void checkNoException(const char* what);

    JavaVM* vm_ = nullptr;
    JNIEnv* env_ = nullptr;
    JavaVM* vmRecordedOnLoad_ = nullptr;
};

/// Each test starts with a clean recorder, no ad listener and the VM recorded, and must leave
/// no pending Java exception and no JNI warning behind.
class JavaTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    JavaTestHost& java = JavaTestHost::instance();
    pktest::LogCapture log;
};
