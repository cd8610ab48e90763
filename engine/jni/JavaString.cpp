/*
 * Converts text between UTF-8 and the UTF-16 units of Java strings, one code point at a time.
 * Towards Java, bytes are decoded, split into surrogate pairs where needed and handed to NewString
 * with an explicit length, so no terminator is involved. On the way back, the units are copied out
 * in one call, pairs are joined and each code point is written as one to four bytes. Malformed
 * input in either direction becomes U+FFFD and conversion goes on.
 */
#include <pk/jni/JavaString.h>

#include <pk/base/Log.h>

#include <string_view>
#include <vector>

namespace pk::jni {
namespace {

constexpr char32_t REPLACEMENT = 0xFFFD;

// Zero marks a byte that cannot start a sequence: a continuation byte (0x80 to 0xBF) or 0xF8 and
// above.
size_t sequenceLength(unsigned char lead) {
    if (lead < 0x80) return 1;
    if ((lead & 0xE0) == 0xC0) return 2;
    if ((lead & 0xF0) == 0xE0) return 3;
    if ((lead & 0xF8) == 0xF0) return 4;
    return 0;
}

// One code point from the front of `in`, consumed; a malformed or overlong sequence or an
// encoded surrogate gives U+FFFD and consumes one byte.
char32_t decodeUtf8(std::string_view& in) {
    const auto byte = [&](size_t i) { return static_cast<unsigned char>(in[i]); };
    const size_t length = sequenceLength(byte(0));
    if (length == 1) {
        const char32_t ascii = byte(0);
        in.remove_prefix(1);
        return ascii;
    }
    // The length test keeps the loop from reading past the end of a sequence that is cut off.
    bool valid = length != 0 && length <= in.size();
    // The shifted mask keeps the lead byte's payload: for length 3 it is 0x0F, so 0xE2 gives 2,
    // and 0x82 0xAC after it make 0x20AC.
    char32_t cp = byte(0) & (0x7F >> length);
    for (size_t i = 1; valid && i < length; ++i) {
        valid = (byte(i) & 0xC0) == 0x80;
        cp = (cp << 6) | (byte(i) & 0x3F);
    }
    // Indexed by length. A smaller value is overlong: 0xC0 0x80 decodes to 0, below 0x80, and is
    // rejected.
    static constexpr char32_t SMALLEST[] = {0, 0, 0x80, 0x800, 0x10000};
    valid = valid && cp >= SMALLEST[length] && cp <= 0x10FFFF && (cp < 0xD800 || cp > 0xDFFF);
    in.remove_prefix(valid ? length : 1);
    return valid ? cp : REPLACEMENT;
}

std::vector<jchar> toUtf16(std::string_view in) {
    std::vector<jchar> out;
    // Enough for any input, as even a four-byte sequence yields only two units.
    out.reserve(in.size());
    while (!in.empty()) {
        char32_t cp = decodeUtf8(in);
        if (cp >= 0x10000) {
            // U+1F600 leaves 0xF600 here, which splits into 0xD83D and 0xDE00.
            cp -= 0x10000;
            out.push_back(static_cast<jchar>(0xD800 + (cp >> 10)));
            out.push_back(static_cast<jchar>(0xDC00 + (cp & 0x3FF)));
        } else {
            out.push_back(static_cast<jchar>(cp));
        }
    }
    return out;
}

void appendUtf8(std::string& out, char32_t cp) {
    if (cp < 0x80) {
        out += static_cast<char>(cp);
        return;
    }
    const int tail = cp < 0x800 ? 1 : cp < 0x10000 ? 2 : 3;
    static constexpr unsigned char LEAD_MARK[] = {0, 0xC0, 0xE0, 0xF0};
    out += static_cast<char>(LEAD_MARK[tail] | (cp >> (6 * tail)));
    for (int shift = 6 * (tail - 1); shift >= 0; shift -= 6) {
        out += static_cast<char>(0x80 | ((cp >> shift) & 0x3F));
    }
}

// Pairs surrogates; an unpaired one becomes U+FFFD.
std::string fromUtf16(const jchar* in, size_t length) {
    std::string out;
    out.reserve(length);
    for (size_t i = 0; i < length; ++i) {
        char32_t cp = in[i];
        const bool high = cp >= 0xD800 && cp <= 0xDBFF;
        if (high && i + 1 < length && in[i + 1] >= 0xDC00 && in[i + 1] <= 0xDFFF) {
            cp = 0x10000 + ((cp - 0xD800) << 10) + (in[++i] - 0xDC00);
        } else if (cp >= 0xD800 && cp <= 0xDFFF) {
            cp = REPLACEMENT;
        }
        appendUtf8(out, cp);
    }
    return out;
}

} // namespace

jstring newJavaString(JNIEnv* env, const char* utf8) {
    const std::vector<jchar> chars = toUtf16(utf8 ? std::string_view(utf8) : std::string_view());
    // An empty vector's data() may be null, so NewString gets a real address along with length 0.
    static const jchar NONE = 0;
    jstring text = env->NewString(chars.empty() ? &NONE : chars.data(), static_cast<jsize>(chars.size()));
    if (env->ExceptionCheck()) {
        env->ExceptionClear();
        log("JNI: could not create a Java string of %zu characters", chars.size());
        return nullptr;
    }
    return text;
}

std::string toUtf8(JNIEnv* env, jstring text) {
    if (!text) return {};
    const jsize length = env->GetStringLength(text);
    std::vector<jchar> chars(static_cast<size_t>(length));
    env->GetStringRegion(text, 0, length, chars.data());
    return fromUtf16(chars.data(), chars.size());
}

} // namespace pk::jni
