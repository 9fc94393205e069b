// What the manager's Image Properties and Preferences dialogs show and take, without the
// dialogs: the property texts of a loaded image and its file, and the preferences' values
// clamped and carried into the settings and the live record.
#pragma once
#include <cstdint>

#include "imagemanager/imstate.h"
#include "imagemanager/filesystem.h"

struct ImageRecord;

enum { IM_PROP_SIZE = 40 };

// One text per field of TV_PROPS.
struct ImagePropertyTexts {
    char Image[IM_TEXT_SIZE];
    char Format[IM_PROP_SIZE];
    char Diskspace[IM_PROP_SIZE];
    char Memory[IM_PROP_SIZE];
    char Colors[IM_PROP_SIZE];
    char Utilization[IM_PROP_SIZE];
    char BitDepth[IM_PROP_SIZE];
    char Alpha[IM_PROP_SIZE];
    char XDim[IM_PROP_SIZE], YDim[IM_PROP_SIZE];
    char XDpi[IM_PROP_SIZE], YDpi[IM_PROP_SIZE];
    char XMm[IM_PROP_SIZE], YMm[IM_PROP_SIZE];
    char XInches[IM_PROP_SIZE], YInches[IM_PROP_SIZE];
    char ReadOnly[IM_PROP_SIZE], Archive[IM_PROP_SIZE], Hidden[IM_PROP_SIZE];
    char Layers[IM_PROP_SIZE];
    char Author[100], Copyright[100];
    char Filedate[IM_PROP_SIZE];
    const char* Desc;               // the image's annotation, or ""; lives as long as the image
    char Compress[IM_PROP_SIZE];
};

// Fills every text from the image (loaded from path) and the file's facts (null when the file
// was not found).
void ImagePropertiesFill(ImagePropertyTexts* out, ImageRecord* image, const char* path, const ImageFileFacts* facts);

// The size a "Thumb Creation" or "Thumb Display" radio group gives: 64, 128, 192 for the first
// three radios ticked, else 256; the custom size while "Custom" is ticked.
int32_t PrefsRadioSize(const int32_t ticked[4]);
// TV_PREFS' OK on the scratch record: quality 25..100 into "ThumbQ", sharpening 0..100 into
// "ShThumbs", the custom size 16..512 (all four sizes with "Custom"), the colours, legends and
// move check into their settings.
void PrefsAccept(ImageManagerState* scratch, int32_t quality, int32_t sharpen, int32_t customSize);
// After an accepted TV_PREFS, on the live record: the display size taken into "DThumbX/Y" and
// the grid recomputed for a pane of that client size when it changed, the creation size into
// "ThumbX/Y". 1 when the grid changed (the scroll bar needs its new range), else 0.
int PrefsApply(ImageManagerState* state, int32_t clientWidth, int32_t clientHeight);
