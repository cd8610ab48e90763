// Property lists as sheets and particle files hold them, and the "{{x,y},{w,h}}" strings inside.

#include "FuzzSupport.h"

#include <pk/files/Plist.h>

#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::scratchDir();
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    if (auto root = pk::parsePlist(text.data(), text.size(), "fuzz.plist")) {
        for (const pk::PlistValue& item : root->items()) {
            if (const std::string* s = item.asString()) pk::parsePlistRect(*s);
        }
    }
    pk::numbersInString(text);
    pk::parsePlistPoint(text);
    pk::parsePlistRect(text);
    pk::decodeBase64(text);
    return 0;
}
