// Reals as text, the same on every build: the shortest digits that read back to the same double, in
// fixed or scientific form, whichever is shorter (fixed on a tie), as "nan", "inf" or "-inf" when not
// finite. Written by hand because not every standard library we build with converts doubles.
#pragma once

#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

namespace velmora {

void append_real_text(std::string& out, double d);
// The hand-written conversion itself, whatever the library has (what a build without one uses).
void append_real_text_portable(std::string& out, double d);
std::string real_text(double d);
// The whole text must be one real in the form above (or any plain decimal or exponent form); no
// spaces, no sign other than a leading minus, no hexadecimal.
bool parse_real_text(std::string_view text, double& out);

// A double's bit pattern.
inline uint64_t real_bits(double d) {
    uint64_t u;
    std::memcpy(&u, &d, sizeof u);
    return u;
}

}  // namespace velmora
