#include <pk/jni/JavaVm.h>

#include <pk/app/Application.h>
#include <pk/base/Log.h>

#include <atomic>
#include <string>

namespace pk::jni {
namespace {

std::atomic<JavaVM*> theVm{nullptr};

// Detaches, at thread exit, a thread we attached: the VM keeps a Java thread object for every
// attached thread until then.
struct AttachedThread {
    JavaVM* vm = nullptr;
    ~AttachedThread() {
        if (vm) vm->DetachCurrentThread();
    }
};

thread_local AttachedThread attachedThread;

JNIEnv* attach(JavaVM* vm) {
    std::string name = Application::getProgramName().id + " native";
    JavaVMAttachArgs args{JNI_VERSION_1_6, name.data(), nullptr};
    void* env = nullptr;
    if (vm->AttachCurrentThreadAsDaemon(&env, &args) != JNI_OK || !env) {
        log("JNI: could not attach this thread to the Java VM");
        return nullptr;
    }
    attachedThread.vm = vm;
    return static_cast<JNIEnv*>(env);
}

} // namespace

void setJavaVM(JavaVM* vm) { theVm.store(vm); }

JavaVM* javaVM() { return theVm.load(); }

JNIEnv* currentEnv() {
    JavaVM* vm = theVm.load();
    if (!vm) return nullptr;
    void* env = nullptr;
    switch (vm->GetEnv(&env, JNI_VERSION_1_6)) {
    case JNI_OK: return static_cast<JNIEnv*>(env);
    case JNI_EDETACHED: return attach(vm);
    default: log("JNI: the Java VM does not offer JNI version 1.6"); return nullptr;
    }
}

} // namespace pk::jni

// Java calls this when System.loadLibrary loads us.
extern "C" JNIEXPORT jint JNICALL JNI_OnLoad(JavaVM* vm, void*) {
    pk::jni::setJavaVM(vm);
    return JNI_VERSION_1_6;
}
