// printf-style formatting into a string, for the HUD's texts with numbers and names.
#pragma once

#include <cstdarg>
#include <cstdio>
#include <string>

namespace velmora {

[[gnu::format(printf, 1, 2)]] inline std::string strf(const char* f, ...) {
    char buf[512];
    va_list ap;
    va_start(ap, f);
    const int n = std::vsnprintf(buf, sizeof buf, f, ap);
    va_end(ap);
    if (n < 0) return {};
    if (static_cast<size_t>(n) < sizeof buf) return std::string(buf, static_cast<size_t>(n));
    std::string out(static_cast<size_t>(n) + 1, '\0');
    va_start(ap, f);
    std::vsnprintf(out.data(), out.size(), f, ap);
    va_end(ap);
    out.resize(static_cast<size_t>(n));
    return out;
}

// ASCII letters in capitals; other bytes (UTF-8 included) are kept as they are.
inline std::string upper(std::string s) {
    for (char& c : s)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    return s;
}

}  // namespace velmora
