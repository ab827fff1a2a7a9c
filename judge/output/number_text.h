// Numbers as the judge's pages print them.
#pragma once

#include <cstdio>
#include <string>

namespace judge {

// One number through a printf format, e.g. Formatted("%.3f", x).
inline std::string Formatted(const char* format, double value) {
    char text[64];
    std::snprintf(text, sizeof text, format, value);
    return text;
}

}  // namespace judge
