// Input files as --input reads them: what parses, the recorder writes again, and what it writes
// reads back as the same events and writes again as the same lines.

#include "FuzzSupport.h"

#include "InputScript.h"
#include "Recorder.h"

#include <fstream>
#include <sstream>

namespace {

std::string recorded(const std::vector<ScriptEvent>& events) {
    const std::string path = fuzz::scratchDir() + "recording.txt";
    {
        // The recorder lives only inside this block, so it is gone before the file is read back.
        // Its open() answers with an error message, empty on success.
        Recorder recorder;
        if (!recorder.open(path).empty()) fuzz::fail("cannot record");
        for (const ScriptEvent& event : events) recorder.record(event);
    }
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

bool sameEvent(const ScriptEvent& a, const ScriptEvent& b) {
    // Times have been through text, so they may differ by up to a microsecond; all other fields
    // must match exactly.
    return a.kind == b.kind && a.key == b.key && a.file == b.file && a.location == b.location &&
           std::abs(a.at - b.at) <= 1e-6;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const ParsedScript parsed = parseInputScript(std::string(reinterpret_cast<const char*>(data), size), "fuzz.txt");
    if (!parsed.error.empty()) {
        FUZZ_CHECK(parsed.events.empty(), "a refused file still gave events");
        FUZZ_CHECK(parsed.error.find('\n') == std::string::npos, "the message is more than one line");
        return 0;
    }
    // The first pass may bring the input into the recorder's own form, so only the number of
    // events is compared with the original. From then on the text must stay the same.
    const std::string first = recorded(parsed.events);
    const ParsedScript back = parseInputScript(first, "recording.txt");
    FUZZ_CHECK(back.error.empty(), "a recorded line does not read back");
    FUZZ_CHECK(back.events.size() == parsed.events.size(), "a recorded line went missing");
    const std::string second = recorded(back.events);
    FUZZ_CHECK(second == first, "a recording read back records otherwise");
    const ParsedScript third = parseInputScript(second, "recording.txt");
    // `second` equals `first` here, so `third` was parsed from the same text as `back` and the
    // index fits both.
    for (size_t i = 0; i < back.events.size(); ++i) {
        FUZZ_CHECK(sameEvent(back.events[i], third.events[i]), "a recorded event reads back as another");
    }
    return 0;
}
