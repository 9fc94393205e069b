// The views' settings kept in the settings file: display depth, grid, backdrop and outline colours,
// undo levels, the area tools' mode and method the views draw with, dithering, the separation files
// and the New Image values.
#pragma once
#include <cstdint>

#include "core/recordfields.h"
#include "core/text.h"
#include "services/settingsrows.h"

extern int32_t DisplayDepthMode;             // "DisplayMode": display depth code 0..8 of the views
extern int32_t GridDisplayMode;              // "GridDisplayMode": show the pixel grid
extern uint8_t GridColor[4];                 // "GridColor": R, G, B and alpha 255
extern int32_t CheckerAlpha;                 // "CheckerAlpha"
extern int32_t AlphaBack;                    // "AlphaBack": blend alpha over the backdrop
extern uint8_t AlphaColor[4];                // "AlphaColor": backdrop behind transparent parts
extern uint8_t AlphaCheck[4];                // "AlphaCheck": checkerboard colour
extern uint8_t BackColor[4];                 // "BackColor": outside the image in views
extern int16_t KeepAspect;                   // "KeepAspect": views keep the image's aspect
extern int32_t& TransNewImage;               // "TransNewImage": new images are transparent
extern int32_t UndoWant;                     // "UndoWant": undo levels
extern uint8_t LineDash1[4];                 // "LineDash1": selection outline dash colour
extern uint8_t LineDash2[4];                 // "LineDash2": its gap colour
extern uint8_t LineHandle[4];                // "LineHandle": its handles
extern uint8_t PrevDash1[4];                 // "PrevDash1": previous selection's outline
extern uint8_t PrevDash2[4];                 // "PrevDash2"
extern int32_t OpColorRed;                   // the operations' current colour; custom colour 16
extern int32_t OpColorGreen;                 // ("CustomColor16") is written from it
extern int32_t OpColorBlue;
extern int16_t AreaToolMode;                 // "AreaMode": 9750..9765
extern int16_t WorkMethod;                   // "WorkMethod": 0 Immediate Painting, 1 Draw First
extern int32_t Ordered;                      // "Ordered": 1 ordered dither, 0 error diffusion
extern char CSepPath[SETTINGS_LONGER_TEXT];  // "CSepPath": folder of the separation settings file
extern char CSepName[SETTINGS_LONG_TEXT];    // "CSepName"
extern char CSepExtn[SETTINGS_LONG_TEXT];    // "CSepExtn"
extern int32_t& NewImageWidth;               // "NewImage": width,
extern int32_t& NewImageHeight;              //   height,
extern int32_t& NewImageXRes;                //   dots per inch,
extern int32_t& NewImageYRes;
extern int32_t& NewImageRed;                 //   background
extern int32_t& NewImageGreen;
extern int32_t& NewImageBlue;

// The New Image settings the next new image is made with, NewImageName (display/newimage.h)
// among them: the names above are its fields. A caller that makes a picture of its own size
// or kind borrows them through CreateNewImageWith (layers/newimagewith.h), which gives the
// record back whole.
#define NEW_IMAGE_SETTINGS_FIELDS(X, R)                        \
    X(R, RecordI32, int32_t, Width, )                            \
    X(R, RecordI32, int32_t, Height, )                           \
    X(R, RecordI32, int32_t, XRes, )                             \
    X(R, RecordI32, int32_t, YRes, )                             \
    X(R, RecordI32, int32_t, Red, )                              \
    X(R, RecordI32, int32_t, Green, )                            \
    X(R, RecordI32, int32_t, Blue, )                             \
    X(R, RecordI32, int32_t, Transparent, )                      \
    X(R, RecordChars, char, Name, [QV_MAX_PATH])
struct NewImageSettingsRecord {
    NEW_IMAGE_SETTINGS_FIELDS(RECORD_MEMBER, NewImageSettingsRecord)
};
extern NewImageSettingsRecord NewImageSettings;
extern const RecordFieldTable NewImageSettingsFields;

// The last image made through the New Image dialog, offered again as "LN&I"; not kept in the
// settings file.
struct LastNewImageSettings {
    int32_t Width, Height;
    int32_t XRes, YRes;
    int32_t Red, Green, Blue;
    int32_t Transparent;
};
extern LastNewImageSettings LastNewImageMade;

// Copies the current new-image settings into the last-new-image settings.
void RememberNewImage(void);

// The keys of these settings in the settings file.
extern const SettingsRowTable DisplaySettingsRows;
// Puts these settings back to their start values; runs once before main.
void DisplaySettingsReset(void);
