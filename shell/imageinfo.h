// What the image choice, "Image Information" and "Change Image Information" dialogs show of
// an image: its particulars as texts, the rows of the image list, the resolution presets and
// the values that "Cancel This Change" puts back.
#pragma once
#include <cstddef>
#include <cstdint>

struct ImageRecord;

enum { IMAGE_INFO_TEXT = 64 };

struct ImageParticulars {
    char PixelSize[IMAGE_INFO_TEXT];     // "%ld  x  %ld"
    char Dpi[IMAGE_INFO_TEXT];           // "%5.1lf x %5.1lf"
    char Inches[IMAGE_INFO_TEXT];        // "%5.1lf x %5.1lf"
    char Millimetres[IMAGE_INFO_TEXT];   // inches x 25.40005
    char Alpha[4];                       // "YES" or "NO"
    char Parent[256];                    // the open parent's Name, else "(none)"
    char Changed[4];                     // "YES" or "NO"
    char BitDepth[IMAGE_INFO_TEXT];      // "%d/%u/%d%%": bits, colours, colours per pixel in percent
};

// The particulars of an image with a colour count (0 before one was made).
void ImageParticularsOf(const ImageRecord* image, uint32_t colors, ImageParticulars* out);
// A row of the image choice: "[M-%s] %s" for a master, "[L-%d] %s (of \"%s\")" for a
// layer, else the Name.
void ImageChoiceRowText(const ImageRecord* image, char* out, size_t size);

// ---- Change Image Information ----
enum { CHANGE_DPI_MIN = 1, CHANGE_DPI_MAX = 10000, CHANGE_NAME_MAX = 39, CHANGE_AUTHOR_MAX = 39,
       CHANGE_ANNOTATION_MAX = 323 };

// Dots per inch as a whole number: numerator / denominator, a denominator of 0 counting as 1.
int32_t ImageDpiX(const ImageRecord* image);
int32_t ImageDpiY(const ImageRecord* image);
// The size fields: width / x resolution and height / y resolution in inches ("%5.2lf") and
// millimetres ("%5.1lf", inches x 25.40005). Each out: IMAGE_INFO_TEXT.
void ImageSizeFieldTexts(int32_t width, int32_t height, double xRes, double yRes, char* inchesX, char* inchesY,
                         char* mmX, char* mmY);

enum ResolutionPreset { PRESET_SQUARE = 0, PRESET_NTSC, PRESET_PAL };
// "Square" makes the vertical resolution the horizontal one (100 when that is 0), "NTSC"
// sets 52 / 44, "PAL" 52 / 66; every denominator becomes 1.
void ApplyResolutionPreset(ImageRecord* image, int preset);
// Typed resolutions, each clamped to 1..10000, become the image's (denominators 1).
void SetImageDpi(ImageRecord* image, int32_t x, int32_t y);

// What the dialog keeps of the image it shows, for "Cancel This Change" and the close box.
struct ChangeInfoSaved {
    ImageRecord* Image;
    char Name[256];
    int32_t DpiX, DpiY;
    int16_t HasAlpha;
    ImageRecord* Origin;
    uint16_t ChangeCount;   // the image's when it was shown
    int16_t TextEdited;     // its author or annotation was changed: that stays
};
void ChangeInfoSave(ImageRecord* image, ChangeInfoSaved* saved);
// Puts back resolution (as whole numbers / 1), alpha flag and parent, and the name too when
// asked; with them the change count the image had, unless its author or annotation changed.
void ChangeInfoRestore(const ChangeInfoSaved* saved, int withName);
// An edit of what the image's file holds (resolution, alpha flag, author, annotation) that
// changed it: the image counts one change more, so that closing it asks.
void ChangeInfoMarkEdit(ChangeInfoSaved* saved, int changed, int text);
