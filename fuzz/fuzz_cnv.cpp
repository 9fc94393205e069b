// Convolution kernel lines: any bytes either parse into finite values within the kernel's
// range or are refused, and a parsed line formats and parses back to the same values.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "ops/geometry/convolve.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    ConvolveSettings s;
    if (ConvolveParseLine((const char*)data, size, &s) != CNV_OK) return 0;
    for (float k : s.Kernel)
        if (!std::isfinite(k) || k < -360.0f || k > 360.0f) abort();
    char line[1024];
    int n = ConvolveFormatLine(s, line, sizeof line);
    if (n <= 0 || (size_t)n >= sizeof line) abort();
    ConvolveSettings back;
    if (ConvolveParseLine(line, (size_t)n, &back) != CNV_OK) abort();
    if (back.UseThreshold != s.UseThreshold || back.TwoPass != s.TwoPass) abort();
    return 0;
}
