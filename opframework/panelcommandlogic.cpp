// The text conversions behind the panel's command rows. No window is touched here, so the
// rules are tested natively.
#include "opframework/panelcommandlogic.h"

#include <cstdio>
#include <cstring>

// A typed text as the edit gives it: at most 255 characters.
static void Bounded(const char* text, char* out)
{
    snprintf(out, 256, "%s", text ? text : "");
}

int PanelScanFloat(const char* text, float* out)
{
    char buffer[256];
    Bounded(text, buffer);
    float v;
    if (sscanf(buffer, "%f", &v) != 1) return 0;
    *out = v;
    return 1;
}

int PanelScanLong(const char* text, int32_t* out)
{
    char buffer[256];
    Bounded(text, buffer);
    long v;
    if (sscanf(buffer, "%ld", &v) != 1) return 0;
    // A long is 32 bits on Windows: out-of-range text saturates the same way on both builds.
    if (v > INT32_MAX) v = INT32_MAX;
    if (v < INT32_MIN) v = INT32_MIN;
    *out = (int32_t)v;
    return 1;
}

int PanelScanUnsigned(const char* text, uint32_t* out)
{
    char buffer[256];
    Bounded(text, buffer);
    const char* p = buffer;
    while (*p == ' ' || *p == '\t') p++;
    if (*p < '0' || *p > '9') return 0;
    uint64_t v = 0;
    for (; *p >= '0' && *p <= '9'; p++) {
        v = v * 10 + (uint64_t)(*p - '0');
        if (v > 0xFFFFFFFFu) v = 0xFFFFFFFFu;
    }
    *out = (uint32_t)v;
    return 1;
}
