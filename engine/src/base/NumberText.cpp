#include <pk/base/NumberText.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace pk {

namespace {

constexpr int MOST_DIGITS = 17; // every double reads back from 17 significant digits

// The fewest significant digits that read back as `value`, and its decimal exponent.
std::string shortestDigits(double value, int& exponent) {
    char text[40];
    for (int precision = 0; precision < MOST_DIGITS; ++precision) {
        std::snprintf(text, sizeof text, "%.*e", precision, value);
        if (std::strtod(text, nullptr) == value) break;
    }
    std::string digits;
    const char* at = text;
    for (; *at != 'e'; ++at) {
        if (*at != '.') digits += *at;
    }
    exponent = std::atoi(at + 1);
    return digits;
}

std::string scientific(const std::string& digits, int exponent) {
    // Appended piece by piece: GCC 12 at -O2 misreads chains of + on fresh strings as overlapping copies.
    std::string text(1, digits[0]);
    if (digits.size() > 1) {
        text += '.';
        text.append(digits, 1);
    }
    char tail[16];
    std::snprintf(tail, sizeof tail, "e%c%02d", exponent < 0 ? '-' : '+', std::abs(exponent));
    text += tail;
    return text;
}

std::string fixed(double value, const std::string& digits, int exponent) {
    const auto length = static_cast<int>(digits.size());
    std::string text;
    if (exponent < 0) {
        text = "0.";
        text.append(static_cast<size_t>(-exponent - 1), '0');
        text += digits;
    } else if (exponent + 1 >= length) {
        // A whole number: to_chars writes all its digits, exactly, rather than padding with zeros.
        char whole[400];
        std::snprintf(whole, sizeof whole, "%.0f", value);
        text = whole;
    } else {
        const size_t point = static_cast<size_t>(exponent) + 1; // exponent ≥ 0 here
        text.assign(digits, 0, point);
        text += '.';
        text.append(digits, point);
    }
    return text;
}

} // namespace

std::string shortestNumberText(double value) {
    if (std::isnan(value)) return "nan";
    if (std::isinf(value)) return value < 0 ? "-inf" : "inf";
    std::string text = std::signbit(value) ? "-" : "";
    if (value == 0) return text += '0';
    int exponent = 0;
    const std::string digits = shortestDigits(std::fabs(value), exponent);
    const std::string asFixed = fixed(std::fabs(value), digits, exponent), asScientific = scientific(digits, exponent);
    text += asScientific.size() < asFixed.size() ? asScientific : asFixed;
    return text;
}

} // namespace pk
