#pragma once
// A SAX XML reader over expat: start element with attributes, end element, and character data
// delivered in pieces exactly as the parser hands them over.

#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace pk {

class SaxDelegate {
public:
    virtual ~SaxDelegate() = default;
    /// Attributes as (name, value) pairs in document order.
    virtual void startElement(const char* name, const std::vector<std::pair<std::string, std::string>>& attributes) = 0;
    virtual void endElement(const char* name) = 0;
    /// One piece of character data (not NUL-terminated).
    virtual void textHandler(const char* text, int length) = 0;
};

class SaxParser {
public:
    /// `encoding` names the document's encoding ("UTF-8").
    explicit SaxParser(const char* encoding = "UTF-8") : encoding_(encoding) {}
    /// Parses a buffer; false (and one log line naming `what`) on malformed XML.
    bool parse(const char* data, size_t length, SaxDelegate& delegate, const std::string& what = "xml");
    /// Feeds the buffers to the parser one after another, as a stream read in blocks would be;
    /// text that spans two buffers reaches the delegate in (at least) two pieces.
    bool parse(const std::vector<std::string_view>& buffers, SaxDelegate& delegate, const std::string& what = "xml");
    /// Reads the file through the search paths; false when it is missing or malformed.
    bool parseFile(const std::string& name, SaxDelegate& delegate);

private:
    std::string encoding_;
};

} // namespace pk
