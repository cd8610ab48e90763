/*
 * Feeds XML text through expat and turns its C call-backs into calls on a SaxDelegate, which
 * travels as expat's user data. Both other entry points end in the parse that takes a list of
 * buffers, and it treats them as one document cut into pieces. Failures are logged and returned as
 * false, by which time the delegate may already have received events from the text before the
 * error.
 */
#include <pk/xml/SaxParser.h>

#include <pk/base/Log.h>
#include <pk/files/FileUtils.h>

#include <expat.h>

#include <climits>

namespace pk {
namespace {

void XMLCALL onStart(void* user, const XML_Char* name, const XML_Char** attributes) {
    std::vector<std::pair<std::string, std::string>> pairs;
    // Expat passes names and values alternately and ends them with a null name, hence the step of
    // two.
    for (const XML_Char** a = attributes; a && a[0]; a += 2) pairs.emplace_back(a[0], a[1]);
    static_cast<SaxDelegate*>(user)->startElement(name, pairs);
}

void XMLCALL onEnd(void* user, const XML_Char* name) { static_cast<SaxDelegate*>(user)->endElement(name); }

// The text is not null-terminated, and one run of it may arrive in several calls.
void XMLCALL onText(void* user, const XML_Char* text, int length) {
    static_cast<SaxDelegate*>(user)->textHandler(text, length);
}

// Owns the expat parser so every return path frees it.
struct Expat {
    explicit Expat(const char* encoding) : parser(XML_ParserCreate(encoding)) {}
    ~Expat() {
        if (parser) XML_ParserFree(parser);
    }
    Expat(const Expat&) = delete;
    Expat& operator=(const Expat&) = delete;
    XML_Parser parser;
};

} // namespace

bool SaxParser::parse(const char* data, size_t length, SaxDelegate& delegate, const std::string& what) {
    return parse(std::vector<std::string_view>{std::string_view(data, length)}, delegate, what);
}

bool SaxParser::parse(const std::vector<std::string_view>& buffers, SaxDelegate& delegate, const std::string& what) {
    Expat expat(encoding_.empty() ? nullptr : encoding_.c_str());
    if (!expat.parser) {
        log("%s: cannot create an XML parser", what.c_str());
        return false;
    }
    XML_SetUserData(expat.parser, &delegate);
    XML_SetElementHandler(expat.parser, onStart, onEnd);
    XML_SetCharacterDataHandler(expat.parser, onText);
    // One round more than there are buffers: the extra one passes no bytes and tells expat the
    // document is over, which is when unclosed elements or a missing root are reported.
    for (size_t i = 0; i <= buffers.size(); ++i) {
        bool last = i == buffers.size();
        std::string_view buffer = last ? std::string_view() : buffers[i];
        // XML_Parse takes an int length, so this comes before the cast; the limit holds for each
        // buffer, not their sum.
        if (buffer.size() > static_cast<size_t>(INT_MAX)) {
            log("%s: XML document too large", what.c_str());
            return false;
        }
        if (XML_Parse(expat.parser, buffer.data(), static_cast<int>(buffer.size()), last) == XML_STATUS_ERROR) {
            log("%s: XML error: %s at line %lu", what.c_str(), XML_ErrorString(XML_GetErrorCode(expat.parser)),
                static_cast<unsigned long>(XML_GetCurrentLineNumber(expat.parser)));
            return false;
        }
    }
    return true;
}

bool SaxParser::parseFile(const std::string& name, SaxDelegate& delegate) {
    std::string path = FileUtils::getInstance()->fullPathForFilename(name);
    // A name that resolves to no path and a file that cannot be read both end as an empty
    // optional.
    auto bytes = path.empty() ? std::nullopt : FileUtils::getInstance()->getDataFromFile(path);
    if (!bytes) {
        log("%s: XML file not found or unreadable", name.c_str());
        return false;
    }
    return parse(reinterpret_cast<const char*>(bytes->data()), bytes->size(), delegate, path);
}

} // namespace pk
