// libvips's gradient noise summed over the octaves our turbulence sums, so that a noise row
// compares the same work: at frequency f, f / 2, ... down to 1, |noise at cells of cell / f
// pixels| / f. Included only where libvips is.
#pragma once
#include <vips/vips.h>

// The side x side field into *out; 0, or non-zero when libvips fails (*out then null).
inline int VipsNoiseField(VipsImage** out, int side, int cell, float frequency)
{
    VipsImage* sum = nullptr;
    *out = nullptr;
    for (float f = frequency; f >= 1.0f; f /= 2.0f) {
        VipsImage *noise = nullptr, *size = nullptr, *term = nullptr, *next = nullptr;
        int rc = vips_perlin(&noise, side, side, "cell_size", (int)(cell / f), nullptr) ||
                 vips_abs(noise, &size, nullptr) || vips_linear1(size, &term, 1.0 / f, 0.0, nullptr);
        if (!rc && sum) rc = vips_add(sum, term, &next, nullptr);
        else if (!rc) next = term, term = nullptr;
        for (VipsImage* v : {noise, size, term, sum})
            if (v) g_object_unref(v);
        sum = rc ? nullptr : next;
        if (!sum) {
            if (next) g_object_unref(next);
            return 1;
        }
    }
    *out = sum;
    return sum ? 0 : 1;
}
