#pragma once
// Numbers as text for files that scripts read (the state dump): the shortest text that reads
// back as the same double, in the form std::to_chars gives it (fixed or scientific, whichever is
// shorter, fixed on a tie). Written out by hand because not every C++ library has to_chars for
// doubles, and every backend must write the same text.

#include <string>

namespace pk {

/// "0.5", "1e-05", "123456", "-2.5e+20"; "nan", "inf" and "-inf" for those.
std::string shortestNumberText(double value);

} // namespace pk
