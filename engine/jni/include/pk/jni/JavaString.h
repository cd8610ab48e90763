#pragma once
// Text between native UTF-8 and Java strings. JNI's own "UTF" functions speak modified UTF-8,
// which differs from real UTF-8 for NUL and characters beyond U+FFFF, so we convert ourselves.

#include <jni.h>

#include <string>

namespace pk::jni {

/// A new local Java string from NUL-terminated UTF-8 (null reads as empty, malformed bytes become
/// U+FFFD). The caller deletes the reference. Null only when Java is out of memory; that
/// exception is cleared and logged.
jstring newJavaString(JNIEnv* env, const char* utf8);

/// The UTF-8 text of a Java string; a null string reads as empty.
std::string toUtf8(JNIEnv* env, jstring text);

} // namespace pk::jni
