#include "sim/real_text.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace velmora {

namespace {

// Digits "d1d2...dn" and the decimal exponent of d1: the value is 0.d1d2...dn x 10^(exp + 1).
struct Digits {
    std::string digits;
    int exp = 0;
};

bool reads_back(const Digits& g, double want) {
    std::string s = g.digits.substr(0, 1);
    if (g.digits.size() > 1) s += "." + g.digits.substr(1);
    s += "e" + std::to_string(g.exp);
    return std::strtod(s.c_str(), nullptr) == want;
}

// Adds one unit in the last place (carry to the left); false when the digits overflow.
void step_up(Digits& g) {
    for (size_t i = g.digits.size(); i-- > 0;) {
        if (g.digits[i] != '9') {
            ++g.digits[i];
            return;
        }
        g.digits[i] = '0';
    }
    g.digits.insert(g.digits.begin(), '1');
    g.digits.pop_back();
    ++g.exp;
}

bool step_down(Digits& g) {
    for (size_t i = g.digits.size(); i-- > 0;) {
        if (g.digits[i] != '0') {
            --g.digits[i];
            if (g.digits[0] == '0') {
                if (g.digits.size() == 1) return false;
                g.digits.erase(g.digits.begin());
                g.digits.push_back('9');
                --g.exp;
            }
            return true;
        }
        g.digits[i] = '9';
    }
    return false;
}

Digits nearest(double d, int p) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.*e", p - 1, d);
    Digits g;
    const char* c = buf;
    for (; *c && *c != 'e'; ++c)
        if (*c >= '0' && *c <= '9') g.digits.push_back(*c);
    g.exp = std::atoi(c + 1);
    return g;
}

double value_of(const Digits& g) {
    return std::strtod((g.digits + "e" + std::to_string(g.exp - int(g.digits.size()) + 1)).c_str(), nullptr);
}

// A string of p digits that reads back as d: the nearest one, or, next to a power of two where the
// interval that reads back is lopsided, a neighbour of it.
bool fits(double d, int p, Digits& out) {
    Digits g = nearest(d, p);
    if (reads_back(g, d)) {
        out = g;
        return true;
    }
    Digits up = g, down = g;
    step_up(up);
    const bool up_ok = up.digits.size() == size_t(p) && reads_back(up, d);
    const bool down_ok = step_down(down) && down.digits.size() == size_t(p) && reads_back(down, d);
    if (up_ok && down_ok) {
        out = std::fabs(value_of(up) - d) <= std::fabs(value_of(down) - d) ? up : down;
        return true;
    }
    if (up_ok || down_ok) {
        out = up_ok ? up : down;
        return true;
    }
    return false;
}

// The shortest digit string that reads back as d (d finite and positive); among strings of that
// length, the one nearest to d. Whether the nearest p digits read back only grows with p, so a
// binary search finds it; a lopsided neighbour may do with one digit less.
Digits shortest(double d) {
    int lo = 1, hi = 17;
    while (lo < hi) {
        const int mid = (lo + hi) / 2;
        if (reads_back(nearest(d, mid), d)) hi = mid;
        else lo = mid + 1;
    }
    Digits g;
    if (lo > 1 && fits(d, lo - 1, g)) return g;
    fits(d, lo, g);
    return g;
}

}  // namespace

void append_real_text(std::string& out, double d) {
#if defined(__cpp_lib_to_chars) && __cpp_lib_to_chars >= 201611L
    // The library's conversion writes the same text much faster; the tests hold the two together.
    char buf[64];
    const auto r = std::to_chars(buf, buf + sizeof buf, d);
    out.append(buf, r.ptr);
#else
    append_real_text_portable(out, d);
#endif
}

void append_real_text_portable(std::string& out, double d) {
    if (std::isnan(d)) {
        out += std::signbit(d) ? "-nan" : "nan";
        return;
    }
    if (std::signbit(d)) out.push_back('-');
    d = std::fabs(d);
    if (std::isinf(d)) {
        out += "inf";
        return;
    }
    if (d == 0.0) {
        out += "0";
        return;
    }
    Digits g = shortest(d);
    while (g.digits.size() > 1 && g.digits.back() == '0') g.digits.pop_back();
    const int n = int(g.digits.size());

    std::string sci = g.digits.substr(0, 1);
    if (n > 1) sci += "." + g.digits.substr(1);
    char ebuf[16];
    std::snprintf(ebuf, sizeof ebuf, "e%c%02d", g.exp < 0 ? '-' : '+', std::abs(g.exp));
    sci += ebuf;

    std::string fixed;
    if (g.exp >= 0) {
        if (n <= g.exp + 1) {
            // A whole number in fixed form is written with all its exact digits, as printf would.
            char ibuf[400];
            std::snprintf(ibuf, sizeof ibuf, "%.0f", d);
            fixed = ibuf;
        } else {
            fixed = g.digits.substr(0, size_t(g.exp + 1)) + "." + g.digits.substr(size_t(g.exp + 1));
        }
    } else {
        fixed = "0." + std::string(size_t(-g.exp - 1), '0') + g.digits;
    }
    out += fixed.size() <= sci.size() ? fixed : sci;
}

std::string real_text(double d) {
    std::string s;
    append_real_text(s, d);
    return s;
}

bool parse_real_text(std::string_view text, double& out) {
    if (text.empty() || text.size() > 400) return false;
    std::string_view body = text.substr(text[0] == '-' ? 1 : 0);
    if (body == "inf" || body == "infinity") {
        out = text[0] == '-' ? -HUGE_VAL : HUGE_VAL;
        return true;
    }
    if (body == "nan") {
        out = text[0] == '-' ? -std::nan("") : std::nan("");
        return true;
    }
    // Only digits, one point, and an exponent with an optional sign: no spaces, no "+" in front, no
    // hexadecimal, which strtod would take.
    bool digit = false, point = false, exp = false;
    for (size_t i = 0; i < body.size(); ++i) {
        const char c = body[i];
        if (c >= '0' && c <= '9') {
            digit = true;
        } else if (c == '.' && !point && !exp) {
            point = true;
        } else if ((c == 'e' || c == 'E') && digit && !exp) {
            exp = true;
            digit = false;
            if (i + 1 < body.size() && (body[i + 1] == '+' || body[i + 1] == '-')) ++i;
        } else {
            return false;
        }
    }
    if (!digit) return false;
    const std::string s(text);
    char* end = nullptr;
    const double v = std::strtod(s.c_str(), &end);
    if (end != s.c_str() + s.size()) return false;
    out = v;
    return true;
}

}  // namespace velmora
