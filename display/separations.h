// Colour separations: the layered RGB, CMY and CMYK separations of an image, the printer
// plates' ink computation (under-colour removal, grey-component replacement, ink mixes,
// dot gain) and the ".CSP" files that keep the seven plate settings.
#pragma once
#include <cstdint>

struct ImageRecord;

// The plate settings, in the order of the settings key and of .CSP files.
struct SeparationValues {
    int32_t Ucr;                   // 0..100 percent
    int32_t Gcr;                   // 0..100
    int32_t MagentaInkMix;         // 0..100
    int32_t YellowInkMix;          // 0..100
    int32_t UndercolorThreshold;   // 200..300
    int32_t DotGain;               // 0..100
    int32_t NegativePlates;        // 0..1
};

extern SeparationValues SeparationSettings;   // live for the whole run
extern ImageRecord* SeparationSource;         // the image the plates are made from

// Start-up values ("25 75 32 40 300 7 0") and no source.
void SeparationGlobalsReset(void);
// Clamps every field into its range; 1 when any had to change.
int SeparationSettingsClamp(void);
// "Set Defaults": the six values back to their defaults; NegativePlates is kept.
void SeparationSettingsDefaults(void);

// .CSP file, 36 bytes, values signed 32-bit little-endian:
//   0  8  "LVQVCSEP"
//   8  4  Ucr                 24  4  UndercolorThreshold
//   12 4  Gcr                 28  4  DotGain
//   16 4  MagentaInkMix       32  4  NegativePlates
//   20 4  YellowInkMix
// Reads the values that the file holds (a short file keeps the rest), then clamps the
// settings whatever happened. 0 read, 1 not opened, 2 another magic.
int ReadSeparationFile(const char* path);
// Writes the settings as they stand. 0 written; non-zero leaves any old file as it was.
int WriteSeparationFile(const char* path);

enum SeparationKind { SEPKIND_RGB = 0, SEPKIND_CMY, SEPKIND_CMYK, SEPKIND_COUNT };
enum { SEPARATION_MAX_PLATES = 4 };

// The grey value of each separation of one colour; returns the number of separations.
int SeparationGreys(int kind, uint8_t r, uint8_t g, uint8_t b, uint8_t grey[SEPARATION_MAX_PLATES]);
// Fills the separations of a locked source, all of its size and locked: grey pixels with the
// source's alpha when it has alpha, else 255. 0 done, 1 bad arguments.
int SeparatePixels(const ImageRecord* source, ImageRecord* const* separations, int kind);
// A new layered image of the source's separations (master and its "layerlist"), not yet in
// the image list; null when anything could not be made (nothing is left behind).
ImageRecord* MakeSeparationLayers(ImageRecord* source, int kind);
// The menu commands: make the layered image and show its layers, then its master.
void SeparateToRgbLayers(ImageRecord* image);
void SeparateToCmyLayers(ImageRecord* image);
void SeparateToCmykLayers(ImageRecord* image);

// Tables of the printer plates from a clamped copy of the settings.
struct PlateTables {
    int32_t Ucr[256];
    int32_t Gcr[256];
    int32_t Magenta[256];
    int32_t Yellow[256];
    uint8_t Out[256];      // dot gain, inverted for positive plates
    int32_t Limit;         // UndercolorThreshold * 768 / 300
    SeparationValues Settings;
};
void PlateTablesBuild(PlateTables* tables, const SeparationValues* settings);
// Plate greys of one colour: C, M, Y and, with black, K.
void PlatePixel(const PlateTables* tables, int withBlack, uint8_t r, uint8_t g, uint8_t b,
                uint8_t plate[SEPARATION_MAX_PLATES]);
// Fills the plates (3, or 4 with black) of a locked source, all locked and of its size;
// alpha 255. 0 done, 1 bad arguments.
int SeparatePlatePixels(const ImageRecord* source, ImageRecord* const* plates, int withBlack,
                        const SeparationValues* settings);
// The printer plates of a source: C_, M_, Y_ (and K_ with black), grey, opaque, made with the
// current settings and not yet in the image list. Returns how many were made (0 when the source
// cannot be locked or any plate cannot be made or locked: nothing is left behind).
int MakePrinterPlates(ImageRecord* source, int withBlack, ImageRecord* plates[SEPARATION_MAX_PLATES]);
// "CMY Seps" / "CMYK Seps": the plates of SeparationSource, each shown in a view.
void PrintColorSeparations(int withBlack);
