// Program-wide values kept in the main settings file "LUMQV.ini", grouped by the subsystem
// that uses them. They stand on this low floor rather than with their subsystems so that
// each is defined once, every floor above can read it, and the settings file's key table
// loads and saves them all in one place. Their start values are the compiled-in column of
// that table (shell/settingsfile.h), which SettingsReset applies.
#pragma once
#include <cstdint>

#include "core/text.h"

enum {
    SETTINGS_VALUE_SIZE = 180,   // value buffer of a key whose table gives no other limit
    SETTINGS_LONG_TEXT = 300,    // "at most 299 characters"
    SETTINGS_LONGER_TEXT = 302,  // "at most 301"
    SETTINGS_TTR_TEXT = 519,     // "at most 518"
    SETTINGS_OP_TEXT = 520,      // an operation's text parameter (its rows copy up to 519)
    AREA_FONT_FACE_SIZE = 32,
    FUNCTION_KEY_SLOTS = 10,     // the tenth slot is not kept in the file
    PREF_ROWS = 21
};

// ---- Shell ----
extern int16_t OpenSplash;        // "OpenSplash": show the splash window at start-up
extern int32_t ShowChron;         // "ShowChron": the chronograph is open; each load is timed
extern int32_t KeepLog;           // "KeepLog": the log file is written
extern int32_t TipIndex;          // "TODIdx": the tip of the day shown next, from 0
extern char HelpLoc[QV_MAX_PATH];       // "HelpLoc": folder of the HTML help pages
extern char TipFolder[QV_MAX_PATH];     // "TodPath": folder of the tips file "qv.tod"
extern char PlugPath[QV_MAX_PATH];      // "PlugPath": folder of the plug-in modules
extern char ImporterPath[QV_MAX_PATH];  // "ImporterPath": folder of the importer plug-ins
extern int16_t HideOp;            // "HideOp": hide the op controls while a sequence generates
extern int32_t ToolText;          // "ToolText": tool-strip buttons show their text
extern int32_t ProgressLight;     // "ProgressLight": light progress bar
extern int32_t DarkBack;          // "DarkBack": dark background of the MDI client
extern int16_t PaletteBeep;       // "PaletteBeep": beep when another window changes the palette
extern int32_t ViewAdjust;        // "ViewAdjust": resizing the frame rescales the filmstrip window
extern int32_t ModeZoom;          // "ModeZoom": modal zoom
extern int32_t NoReSize;          // "No Re-Size": toggled by command 373, read by view rendering
extern int32_t Cstate;            // "Cstate": the op caddy was open at the last exit
extern int32_t CHTools;           // "CHTools": op caddy columns 1..8
extern int32_t CVTools;           // "CVTools": op caddy rows 1..8
extern int32_t CHPos;             // "CHPos": op caddy x
extern int32_t CVPos;             // "CVPos": op caddy y
extern char FunctionKeyScripts[FUNCTION_KEY_SLOTS][QV_MAX_PATH];  // "F1".."F9" in "FKeys"
extern char FunctionKeyFolders[FUNCTION_KEY_SLOTS][QV_MAX_PATH];  // "PF1".."PF9" in "FKeys"

// ---- Screen, measured by SettingsLoad (and partly by SaveWindowPositions) ----
extern int32_t ScreenBitsPerPixel;     // bits per pixel times planes
extern int32_t ScreenColorResolution;  // 24 on 24/32-bit screens, else the device's (18 when 0)
extern int32_t ScreenWidth;
extern int32_t ScreenHeight;
extern int32_t FrameBorderWidth;       // sizing-frame width and height of a window
extern int32_t FrameBorderHeight;
extern int32_t CaptionInset;           // sizing frame + caption + menu bar height
extern int32_t RotationArmExtra;       // screen width / 25: the font tool's rotation handle
extern int32_t GifSaveOffered;         // GIF is offered as a save format; always 1 after loading

// ---- Views and display ----
extern int32_t DisplayDepthMode;  // "DisplayMode": display depth code 0..8 of the views
extern int32_t GridDisplayMode;   // "GridDisplayMode": show the pixel grid
extern uint8_t GridColor[4];      // "GridColor": R, G, B and alpha 255
extern int32_t CheckerAlpha;      // "CheckerAlpha"
extern int32_t AlphaBack;         // "AlphaBack": blend alpha over the backdrop
extern uint8_t AlphaColor[4];     // "AlphaColor": backdrop behind transparent parts
extern uint8_t AlphaCheck[4];     // "AlphaCheck": checkerboard colour
extern uint8_t BackColor[4];      // "BackColor": outside the image in views
extern int16_t KeepAspect;        // "KeepAspect": views keep the image's aspect
extern int32_t ModAlpha;          // "ModAlpha": 0 RGB only, 1 alpha only, 2 alpha in alpha views
extern int16_t WithAlpha;         // "WithAlpha": mask with the target's alpha
extern int32_t AlphaPlaceMode;    // "AlphaPlaceMode"
extern int32_t TransNewImage;     // "TransNewImage": new images are transparent
extern int32_t UndoWant;          // "UndoWant": undo levels
extern uint8_t LineDash1[4];      // "LineDash1": selection outline dash colour
extern uint8_t LineDash2[4];      // "LineDash2": its gap colour
extern uint8_t LineHandle[4];     // "LineHandle": its handles
extern uint8_t PrevDash1[4];      // "PrevDash1": previous selection's outline
extern uint8_t PrevDash2[4];      // "PrevDash2"
extern int32_t OpColorRed;        // the operations' current colour; custom colour 16
extern int32_t OpColorGreen;      // ("CustomColor16") is written from it
extern int32_t OpColorBlue;

// ---- Area tools ----
extern int16_t AreaToolMode;      // "AreaMode": 9750..9765
extern int16_t WorkMethod;        // "WorkMethod": 0 Immediate Painting, 1 Draw First
extern int32_t AreaAntialias;     // "FontAA"
extern int16_t CornerShape;       // "CornerShape": shapes drawn from a corner
extern int16_t CornerRect;        // "CornerRect"
extern int16_t CornerRound;       // "CornerRound"
extern int16_t CornerOval;        // "CornerOval"
extern int32_t Feathering;        // "Feathering": tenths of a pixel, 0..200
extern int32_t SplatterNumber;    // "Splatter": number of blobs,
extern int32_t SplatterSeed;      //   seed,
extern int16_t SplatterRects;     //   1 rectangles, 0 ellipses,
extern int32_t SplatterSizing;    //   sizing percent,
extern int16_t SplatterHoldSquare;  // hold square,
extern int16_t SplatterInFromEdge;  // in from edge
extern int32_t KeyColor[3];       // "KeyColor": key colour R, G, B,
extern int32_t KeyMode;           //   key method,
extern int32_t KeyRgbRange[3];    //   red, green, blue ranges,
extern int32_t KeyHslRange[3];    //   hue 0..180, saturation, lightness ranges
extern int32_t WandMode;          // "WandRange": 0 HSL, 1 RGB, 2 tolerance,
extern int32_t WandRgbRange[3];   //   red, green, blue ranges,
extern int32_t WandHsbRange[3];   //   hue, saturation, luminance ranges
extern int32_t RGBRange[3];       // "RGBRange": ranges measured by Sample
extern int32_t HSLRange[3];       // "HSLRange"
extern int32_t TOLRange;          // "TOLRange": the wand's tolerance
extern int32_t NumMode;           // "NumMode": "Track" of the numeric rectangle
extern char AreaFontFace[AREA_FONT_FACE_SIZE];  // "Font": face of the text tool's font
extern int16_t FontColor[3];      // "FontColor": colour of the text tool
extern int32_t AreaFontHeight;    // "Points": held negated, as a font height
extern int32_t AreaFontWeight;    // "Weight"
extern uint8_t AreaFontItalic;    // "Italic"
extern char AreaPath[QV_MAX_PATH];            // "AreaPath": last area-selection file
extern char SpacePath[SETTINGS_LONGER_TEXT];  // "SpacePath": last key-space file
extern char IShapePath[QV_MAX_PATH];          // "IShapePath" in "IShapes"
extern char IShapeName[QV_MAX_PATH];          // "IShapeName"
extern char IShapeExtn[QV_MAX_PATH];          // "IShapeExtn"

// ---- Saving, formats and colour reduction ----
extern int32_t SaveType;          // "SaveType": current save format, a FileTypeCode
extern int32_t SaveDepth;         // "SaveDepth": current SaveDepthCode (2 = 24-bit)
extern int32_t SaveCompress;      // "SaveCompress": compress when saving; copied into new images
extern int32_t JPEGQuality;       // "JPEGQuality": JPEG save quality 0..100; copied into new images
extern int32_t JPEGChromaSS;      // "JPEGChromaSS": quality above which chroma is not subsampled
extern int32_t Ordered;           // "Ordered": 1 ordered dither, 0 error diffusion
extern int32_t ChooseColors;      // "ChooseColors": output palette 0 default, 1 grey, 2 chosen, 3 render palette
extern int32_t LockAfterFirst;    // "LockAfterFirst": the palette stays as it was after the first frame
extern char ImagePath[QV_MAX_PATH];          // "ImagePath": Load Image folder; second folder of the path repair
extern char SaveName[SETTINGS_LONG_TEXT];    // "SaveName": last image saved
extern char SavePath[SETTINGS_LONG_TEXT];    // "SavePath": its folder
extern char SaveExtn[SETTINGS_LONG_TEXT];    // "SaveExtn": its extension
extern char CSepPath[SETTINGS_LONGER_TEXT];  // "CSepPath": folder of the separation settings file
extern char CSepName[SETTINGS_LONG_TEXT];    // "CSepName"
extern char CSepExtn[SETTINGS_LONG_TEXT];    // "CSepExtn"

// ---- Sequence output and capture ----
extern int32_t SeqType;           // "SeqType": FileTypeCode of sequence output
extern int32_t SeqDepth;          // "SeqDepth": SaveDepthCode of sequence output
extern int32_t SeqCompress;       // "SeqCompress"
extern int32_t SeqQuality;        // "SeqQuality"
extern int32_t SaveResult;        // "SaveResult": every generated frame is saved
extern char OutName[SETTINGS_LONG_TEXT];     // "OutName": sequence output name
extern char OutPath[SETTINGS_LONG_TEXT];     // "OutPath"
extern char OutExtn[SETTINGS_LONG_TEXT];     // "OutExtn"
extern char SeqImagesPath[QV_MAX_PATH];      // "SeqImagesPath"
extern char SeqListPath[QV_MAX_PATH];        // "SeqListPath"
extern char CapFile[SETTINGS_LONGER_TEXT];   // "CapFile": path and name pattern of capture files
extern int32_t CapCounter;        // "CapCounter"
extern int32_t CapType;           // "CapType"
extern int32_t CapDepth;          // "CapDepth"
extern int32_t CapCompress;       // "CapCompress"
extern int32_t CapQuality;        // "CapQuality"
extern int16_t CapDelay;          // "CapDelay": seconds
extern int16_t CapMem;            // "CapMem": 1 to memory, 0 to a file

// ---- Animation, filmstrip and time line ----
struct TimeLineModelRecord {
    int32_t FrameCount;
    int32_t FirstFrame;
    int32_t LastFrame;
    int32_t CurrentFrame;
};
struct FilmStoreRecord {
    int32_t FrameWidth;
    int32_t FrameHeight;
};
extern TimeLineModelRecord TimeLineModel;  // "FrameControl"
extern int32_t FilmCurrentFrame;  // the filmstrip's frame, from the time line's at start-up
extern int32_t ShowFilm;          // "ShowFilm"
extern int32_t FilmSpeed;         // "FilmSpeed": 0..1000
extern int32_t FilmPong;          // "FilmPong"
extern int32_t FilmReverse;       // "FilmReverse"
extern int16_t FilmScrolling;     // "FilmScrolling": 0 scroll, 1 in place, 2 no update
extern FilmStoreRecord FilmStore; // "FilmSize"
extern int32_t AnimMillis;        // "AnimMillis"
extern int32_t CellSize[2];       // "CellSize": exposure-sheet cell width, height
extern int16_t SheetWasOpened;    // the exposure sheet was opened this run: "PosExp" is written
extern char FilmPath[QV_MAX_PATH];       // "FilmPath"
extern char FilmAVIPath[QV_MAX_PATH];    // "FilmAVIPath"
extern char FilmFLCPath[QV_MAX_PATH];    // "FilmFLCPath"
extern char FilmMNGPath[QV_MAX_PATH];    // "FilmMNGPath"
extern char FilmGIFPath[QV_MAX_PATH];    // "FilmGIFPath"
extern char TimeLinePath[QV_MAX_PATH];   // "TimeLinePath"
extern char ProjPath[QV_MAX_PATH];       // "ProjPath": project folder; first folder of the path repair
extern char ProjectPath[QV_MAX_PATH];    // "ProjectPath": last project file

// ---- Operations ----
extern int32_t NewImageWidth;     // "NewImage": width,
extern int32_t NewImageHeight;    //   height,
extern int32_t NewImageXRes;      //   dots per inch,
extern int32_t NewImageYRes;
extern int32_t NewImageRed;       //   background
extern int32_t NewImageGreen;
extern int32_t NewImageBlue;
extern int32_t NewImagePresetSize[4][2];   // "newcust1".."newcust4": width, height
extern int32_t NewImagePresetColor[4][4];  // "newcustd1".."newcustd4": R, G, B, transparent
extern int32_t RedPlace;          // "RedPlace"
extern int32_t EnlPlace;          // "EnlPlace"
extern int32_t CBFull;            // "CBFull"
extern int32_t LevelsFull;        // "LevelsFull"
extern int32_t WindowFull;        // "WindowFull"
extern int32_t WindowCWhite;      // "WindowCWhite"
extern char ParticleSystem[SETTINGS_OP_TEXT];    // "ParticleSystem"
extern char PartiPath[SETTINGS_LONG_TEXT];       // "PartiPath"
extern char PartiPalPath[SETTINGS_LONG_TEXT];    // "PartiPalPath"
extern float PartiScale;                         // "PartiScale"
extern char ConvoPath[SETTINGS_LONG_TEXT];       // "ConvoPath"
extern char SettingsPath[QV_MAX_PATH];           // "SettingsPath": last op-settings file
extern char CaddyPath[QV_MAX_PATH];              // "CaddyPath"
extern char PalUsePath[QV_MAX_PATH];             // "PalUsePath"
extern char TTR_Path[SETTINGS_TTR_TEXT];         // "TTR_Path"
extern char TTR_File[SETTINGS_TTR_TEXT];         // "TTR_File"
extern char ScriptPath[QV_MAX_PATH];             // "ScriptPath"
extern char ScriptFilename[QV_MAX_PATH];         // "ScriptFilename"
extern char PlugFile[QV_MAX_PATH];               // "PlugFile"
extern char DEMPath[QV_MAX_PATH];                // "DEMPath"
extern char RawTriPath[QV_MAX_PATH];             // "RawTriPath"
extern char RawTriFN[QV_MAX_PATH];               // "RawTriFN"
extern char L3DPath[QV_MAX_PATH];                // "L3DPath"
extern char L3DFN[QV_MAX_PATH];                  // "L3DFN"
extern char ScenePath[SETTINGS_OP_TEXT];         // "ScenePath"
extern char SceneFile[SETTINGS_OP_TEXT];         // "SceneFile"

// ---- Image manager and thumbnails ----
extern int32_t ShowThumbs;        // "ShowThumbs"
extern int32_t FastThumbs;        // "FastThumbs"
extern int32_t UseFThumbs;        // "UseFThumbs"
extern int32_t ThumbProp;         // "ThumbProp"
extern int32_t ThumbOLan;         // "ThumbOLan"
extern int32_t Thumbing;          // "Thumbing": non-zero while thumbnails are made: messages only beep
extern int32_t AAThumbs;          // "AAThumbs"
extern int32_t ShThumbs;          // "ShThumbs"
extern int32_t ThumbQ;            // "ThumbQ": 25..100
extern int32_t ThumbX;            // "ThumbX": 64, 128, 192 or 256
extern int32_t ThumbY;            // "ThumbY"
extern int32_t DThumbX;           // "DThumbX"
extern int32_t DThumbY;           // "DThumbY"
extern int32_t CtSize;            // "CtSize"
extern int32_t DelDes;            // "DelDes"
extern int32_t IMnameshow;        // "IMnameshow"
extern int32_t IMsortmode;        // "IMsortmode"
extern int32_t IMmovecheck;       // "IMmovecheck"
extern int32_t IMfiltermode;      // "IMfiltermode"
extern char IMfilter[QV_MAX_PATH];  // "IMfilter"
extern int32_t IMgrWidth;         // "IMgrWidth"
extern int32_t IMgrHeight;        // "IMgrHeight"
extern int32_t IMgrXPos;          // "IMgrXPos"
extern int32_t IMgrYPos;          // "IMgrYPos"
extern int32_t IMgrDirWidth;      // "IMgrDirWidth"
extern uint8_t IMcBack[4];        // "IMcBack"
extern uint8_t IMcSele[4];        // "IMcSele"
extern uint8_t IMcText[4];        // "IMcText"
extern uint8_t IMcPapr[4];        // "IMcPapr"
extern uint8_t ThumbBackDrop[4];  // "ThumbBackDrop": R, G, B and alpha 255

// ---- Window positions: x, y (, width, height) ----
extern int32_t PosMain[4];        // "PosMain": the frame, screen coordinates
extern int32_t PosView[4];        // "PosView": first view, relative to the MDI client
extern int32_t PosTool[2];        // "PosTool": Area Tools
extern int32_t PosChron[2];       // "PosChron"
extern int32_t PosOp[2];          // "PosOp"
extern int32_t PosFilm[4];        // "PosFilm"
extern int32_t PosProfile[4];     // "PosProfile"
extern int32_t PosTrend[4];       // "PosTrend"
extern int32_t PosProg[4];        // "PosProg"
extern int32_t PosTime[4];        // "PosTime"
extern int32_t PosExp[4];         // "PosExp"
extern int32_t DlgXPos;           // "dlg_xp": screen x of the op panel
extern int32_t DlgYPos;           // "dlg_yp"
extern int16_t ViewFrameExtraWidth;   // first view's outer minus client size
extern int16_t ViewFrameExtraHeight;

// ---- Preferences ("UserPrefs001".."UserPrefs021") ----
struct PreferenceRow {
    int32_t Value;      // 1 on, 0 off
    int32_t ControlId;  // its check box; 0 ends the table
};
// Row indices (from 0; the key number is the index + 1).
enum {
    PREF_SPLASH = 0, PREF_SAVE_FILE_EXISTS, PREF_CONVERT_TO_LAYER, PREF_UNSAVED_IMAGE, PREF_SMALL_IMAGE_1TO1,
    PREF_SAVE_AS_RENAME, PREF_DIALOG_POS_SAFETY, PREF_FILM_BLEND_ALPHA, PREF_ALPHABETIC_LAYER_MODES,
    PREF_LOAD_TYPE_ALL, PREF_HIGH_COMPRESSION_ELF, PREF_RESULT_VERY_LARGE, PREF_TIMELINE_GIF_ANIMATED,
    PREF_SAVE_PLUGIN_SETTINGS, PREF_SAVE_MANAGER_PATH, PREF_MANAGER_OPEN_ON_START, PREF_AUTO_CLOSE_OP,
    PREF_TIP_OF_THE_DAY, PREF_JPEG_PREVIEW_AUTOTEST, PREF_REDUCE_LENS, PREF_FKEY_SHIFT_REVERSE
};
static_assert(PREF_FKEY_SHIFT_REVERSE + 1 == PREF_ROWS, "one index per preference row");
extern PreferenceRow PreferenceTable[PREF_ROWS + 1];

// Puts back the start values that no key of the settings file gives: the screen until it is
// measured, the preferences, the function keys and the few values the program keeps running.
// Runs once before main; the settings file's SettingsReset runs it with the keys' values.
void SettingsBaseReset(void);
