// The area tools' settings kept in the settings file: masking, shapes, feathering, key and wand
// ranges, the text tool's font and the area files.
#pragma once
#include <cstdint>

#include "core/text.h"
#include "services/areatoolstate.h"
#include "services/settingsrows.h"

extern int16_t WithAlpha;                       // "WithAlpha": mask with the target's alpha
extern int32_t AlphaPlaceMode;                  // "AlphaPlaceMode"
extern int32_t AreaAntialias;                   // "FontAA"
extern int16_t CornerShape;                     // "CornerShape": shapes drawn from a corner
extern int16_t CornerRect;                      // "CornerRect"
extern int16_t CornerRound;                     // "CornerRound"
extern int16_t CornerOval;                      // "CornerOval"
extern int32_t& Feathering;                     // "Feathering": tenths of a pixel, 0..200
extern int32_t (&KeyColor)[3];                  // "KeyColor": key colour R, G, B,
extern int32_t& KeyMode;                        //   key method,
extern int32_t (&KeyRgbRange)[3];               //   red, green, blue ranges,
extern int32_t KeyHslRange[3];                  //   hue 0..180, saturation, lightness ranges
extern int32_t WandMode;                        // "WandRange": 0 HSL, 1 RGB, 2 tolerance,
extern int32_t WandRgbRange[3];                 //   red, green, blue ranges,
extern int32_t WandHsbRange[3];                 //   hue, saturation, luminance ranges
extern int32_t RGBRange[3];                     // "RGBRange": ranges measured by Sample
extern int32_t HSLRange[3];                     // "HSLRange"
extern int32_t TOLRange;                        // "TOLRange": the wand's tolerance
extern int32_t NumMode;                         // "NumMode": "Track" of the numeric rectangle
extern char (&AreaFontFace)[AREA_FONT_FACE_SIZE];   // "Font": face of the text tool's font
extern int16_t FontColor[3];                    // "FontColor": colour of the text tool
extern int32_t& AreaFontHeight;                 // "Points": held negated, as a font height
extern int32_t AreaFontWeight;                  // "Weight"
extern uint8_t AreaFontItalic;                  // "Italic"
extern char AreaPath[QV_MAX_PATH];              // "AreaPath": last area-selection file
extern char SpacePath[SETTINGS_LONGER_TEXT];    // "SpacePath": last key-space file
extern char IShapePath[QV_MAX_PATH];            // "IShapePath" in "IShapes"
extern char IShapeName[QV_MAX_PATH];            // "IShapeName"
extern char IShapeExtn[QV_MAX_PATH];            // "IShapeExtn"

// The keys of these settings in the settings file.
extern const SettingsRowTable AreaSettingsRows;
// Puts these settings back to their start values; runs once before main.
void AreaSettingsReset(void);
