// The Lighting group's profile blocks (201 signed 16-bit points each) and their presets.
#pragma once
#include <cstdint>

#include "opframework/opregistry.h"

extern int16_t* AnnularProfile;    // "nprof": Annular's brightness along the radius
extern int16_t* AsterizeProfile;   // "aprof": Asterize's brightness across an arm

// The blocks forgotten, not freed (tests: the memory manager's reset frees them).
void LightingProfilesReset(void);
// Gives the profile rows of the Asterize, Annular and Refract descriptors the blocks'
// addresses, as they are when the table is built.
void BindLightingProfiles(OperationDescriptor* d);
void FreeColorProfiles(void);
// All fourteen blocks freed and their rows emptied: the global tables' shut-down, so the
// memory manager's final sweep finds none of them.
void FreeLightingProfiles(void);

// What a Lighting worker lights: red, green and blue, or the alpha three times over in alpha
// mode.
inline void LightSource(const uint8_t* pixel, int32_t alphaMode, int32_t src[3])
{
    for (int32_t c = 0; c < 3; c++) src[c] = alphaMode ? pixel[3] : pixel[c];
}

// Stores the lit values: in alpha mode their luma goes to alpha and the colour stays.
inline void LightStore(uint8_t* pixel, int32_t alphaMode, const int32_t out[3])
{
    if (alphaMode) pixel[3] = (uint8_t)(85 * out[0] / 255 + 105 * out[1] / 255 + 65 * out[2] / 255);
    else
        for (int32_t c = 0; c < 3; c++) pixel[c] = (uint8_t)out[c];
}

// Profile p at index i with 8 fraction bits f; 0 outside 0..199.
inline int32_t ProfileLevel(const int16_t* p, int32_t i, int32_t f)
{
    if (i < 0 || i > 199) return 0;
    return (p[i] * (256 - f) + p[i + 1] * f) / 256;
}
