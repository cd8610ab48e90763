#pragma once
// The process's Java virtual machine and the JNI environment of the calling thread. The VM is
// recorded when Java loads our library (JNI_OnLoad) or by a host program that created one.

#include <jni.h>

namespace pk::jni {

/// Records the VM every later call uses; null forgets it. Safe from any thread.
void setJavaVM(JavaVM* vm);

/// The recorded VM, or null.
JavaVM* javaVM();

/// The calling thread's environment. A thread the VM does not know is attached (as a daemon, so
/// it never holds the VM open) and detached again when it ends. Null when no VM is recorded or
/// attaching fails. The environment belongs to this thread: never hand it to another.
JNIEnv* currentEnv();

} // namespace pk::jni
