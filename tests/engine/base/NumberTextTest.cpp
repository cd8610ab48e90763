// Numbers in the state dump read the same in every build: the engine's own shortest text, held
// to std::to_chars where the library has it, and to fixed texts everywhere.

#include <pk/base/NumberText.h>

#include <gtest/gtest.h>

#include <charconv>
#include <cstring>
#include <cmath>
#include <limits>
#include <random>

namespace {

// Compares the number text with fixed strings first, then with std::to_chars on many generated
// values where the library has it.
TEST(NumberTextTest, GivesTheShortestFormThatReadsBack) {
    struct Case {
        double value;
        const char* text;
    };
    // The shorter of plain and exponent form wins, and plain wins a tie: 0.001 and 1e-03 both take
    // five characters, while 1e-04 beats 0.0001.
    const Case cases[] = {
        {0, "0"},
        {-0.0, "-0"},
        {0.5, "0.5"},
        {1, "1"},
        {-2.25, "-2.25"},
        {100, "100"},
        {100000, "1e+05"},
        {123456, "123456"},
        {0.0001, "1e-04"},
        {0.001, "0.001"},
        {0.1 + 0.2, "0.30000000000000004"},
        {1.0 / 60, "0.016666666666666666"},
        {5e-324, "5e-324"},
        {1.7976931348623157e308, "1.7976931348623157e+308"},
        {1e21, "1e+21"},
        {123e18, "1.23e+20"},
        {std::nan(""), "nan"},
        {-std::numeric_limits<double>::infinity(), "-inf"},
    };
    for (const Case& c : cases) EXPECT_EQ(pk::shortestNumberText(c.value), c.text) << c.text;
}

#if defined(__cpp_lib_to_chars) || (defined(__GLIBCXX__) && __GNUC__ >= 11)
TEST(NumberTextTest, MatchesToChars) {
    std::mt19937_64 bits(1);
    std::mt19937 small(2);
    for (int i = 0; i < 20000; ++i) {
        double value = 0;
        // Even rounds use random bit patterns, which spread over the whole range of exponents; odd
        // rounds use quotients of small integers, which give everyday sizes.
        if (i % 2 == 0) {
            const uint64_t pattern = bits();
            std::memcpy(&value, &pattern, sizeof value);
            if (!std::isfinite(value)) continue;
        } else {
            value = static_cast<double>(small() % 100000) / static_cast<double>(1 + small() % 1000);
        }
        char text[64];
        // to_chars writes no terminating zero, so the string has to end at the returned pointer.
        const auto result = std::to_chars(text, text + sizeof text, value);
        ASSERT_EQ(pk::shortestNumberText(value), std::string(text, result.ptr)) << value;
    }
}
#endif

} // namespace
