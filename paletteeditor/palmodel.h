// The colour models of the editor and the picker: the labels of their components, a colour
// shown in a model, typed values taken back into RGB, and the library's own RGB to YIQ.
#pragma once
#include <cstdint>

// 3, or 4 for CMYK.
int32_t PalModelComponents(int32_t model);
// The label of component k (0..3) in the model; "" where the model has none.
const char* PalModelLabel(int32_t model, int32_t k);
// The component's own range: hue 0..360, RGB 0..255, every other value 0..100.
int32_t PalModelMaximum(int32_t model, int32_t k);
int32_t PalModelClamp(int32_t model, int32_t k, int32_t value);
// The colour's values in the model (the fourth is 0 except for CMYK).
void PalModelFromRgb(int32_t model, int32_t r, int32_t g, int32_t b, int32_t out[4]);
// Values of the model, each clamped to its own range, as R, G, B 0..255.
void PalModelToRgb(int32_t model, const int32_t in[4], uint8_t* r, uint8_t* g, uint8_t* b);
// Y, I, Q 0..100 (I and Q centred on 50) from R, G, B 0..255.
void PalModelRgbToYiq(int32_t r, int32_t g, int32_t b, int32_t* y, int32_t* i, int32_t* q);
