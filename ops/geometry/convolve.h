// Convolve's settings beside its kernel, and its kernel files (".cnv": one line of nine
// weights, threshold, bias and the two switches).
#pragma once
#include <cstddef>
#include <cstdint>

extern float ConvolveThresholdLevel;   // fraction of 255
extern float ConvolveBias;             // fraction of 255
extern int32_t ConvolveUseThreshold;
extern int32_t ConvolveTwoPass;

struct ConvolveSettings {
    float Kernel[9];
    float ThresholdLevel, Bias;
    int32_t UseThreshold, TwoPass;
};

enum { CNV_OK = 0, CNV_MALFORMED = 1, CNV_CANNOT_OPEN = 2, CNV_CANNOT_WRITE = 3 };
// Reads the thirteen fields of a kernel line. CNV_OK; CNV_MALFORMED when a field is missing or
// does not convert, or a value is not finite or beyond -360..360 (out is then untouched).
int ConvolveParseLine(const char* text, size_t length, ConvolveSettings* out);
// The line the writer writes for the settings (no line end); its length.
int ConvolveFormatLine(const ConvolveSettings& settings, char* out, size_t size);
// The current kernel and options, and back.
void ConvolveGetSettings(ConvolveSettings* out);
void ConvolveSetSettings(const ConvolveSettings& settings);
// Loads a kernel file into the current settings (all or nothing); CNV_* result.
int ConvolveLoadFile(const char* path);
// Writes the current settings to a kernel file; the old file survives any failure. CNV_* result.
int ConvolveSaveFile(const char* path);
