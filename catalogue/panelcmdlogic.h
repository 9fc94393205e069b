// What the operations' panel commands compute, apart from the windows: Stroke's spacing guess
// and flip bits, Sample's clipboard text, Balance's grey, the Waves presets, the Attrib panels'
// resolutions, Colorize's colour round trip, Negative's channel labels and the Ray Trace scene
// choice. The Win32 command tables call these.
#pragma once
#include <cstddef>
#include <cstdint>

struct ImageRecord;
struct PaletteRecord;

// Variables of the panel's commands that have no parameter row.
extern int32_t RemapShownSize;        // the From palette's entry count as the Remap panel last kept it
extern int32_t PerspectiveViewChoice; // position chosen in Perspective's "Action View" combo
void PanelCommandLogicReset(void);

// Stroke's "Guess": the spacing for the brush (its master's largest layer when layered), or
// -1 without a brush.
int32_t PanelStrokeSpacing(const ImageRecord* brush);
// Stroke's flip bits: the first row (second 0) sets the low four bits to 0, 1 or 4, the second
// row the next four to 0x00, 0x10 or 0x40; the other row's bits are kept.
int32_t PanelStrokeFlip(int32_t mode, int second, int32_t bits);

// " COLOR="#RRGGBB" " for Sample's "-->Copy" (upper-case hexadecimal, two digits a channel).
void PanelSampleCopyText(char* out, size_t size, int32_t red, int32_t green, int32_t blue);
// Balance to Gray: the integer mean of the three channel means.
int32_t PanelBalanceGray(const int32_t mean[3]);

// Waves' four presets (controls 6080..6083); the phases keep their values. 0 set, 1 no preset.
int PanelWavesPreset(int32_t control);

// The resolution the DPI and Aspect Ratio panels show: 100 for a numerator of 0 (the image is
// not changed by showing it).
int32_t PanelShownResolution(int32_t numerator);
// "Square" (6014), "NTSC" (6015), "PAL" (6016) on an image. Square gives the vertical
// resolution the horizontal fraction (an unset one becomes 100/1). 0 set, 1 no image or button.
int PanelSetAspect(ImageRecord* image, int32_t button);

// Colorize's "Set Color": the colour of hue, saturation and lightness as 0..255 R, G, B, and back
// (hue 0..360, saturation and lightness 0..100).
void PanelColorizeToRgb(int32_t hue, int32_t saturation, int32_t lightness, int32_t rgb[3]);
void PanelColorizeFromRgb(const int32_t rgb[3], int32_t* hue, int32_t* saturation, int32_t* lightness);

// Negative's channel box (0..3) label for a mode (0..5): null when the box is hidden.
const char* PanelNegativeLabel(int32_t mode, int32_t box);

// Ray Trace's "Browse" result: Path = the folder, Filename = name + "." + extension, each cut
// to its buffer. 0, or 1 when a part does not fit (nothing is changed then).
int PanelSceneFileChosen(const char* folder, const char* name, const char* extension, char* path, size_t pathSize,
                         char* file, size_t fileSize);

// Landscape's "m": entries 0..255 of both palettes become grey 212 (the others are kept).
void PanelGreyLandPalettes(PaletteRecord* land, PaletteRecord* cliff);

// Pagecurl's transparency edit: the unsigned number clamped to 0..100 (no number gives 0).
int32_t PanelPageCurlTransparency(int converted, uint32_t value);
// Ray Trace's recursion edit: "%d" clamped to 0..16; no number leaves the value.
int32_t PanelRecursionDepth(const char* text, int32_t current);
