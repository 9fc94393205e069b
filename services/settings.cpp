// Storage of the settings values. They start zero here; SettingsBaseReset gives the values
// no key gives, and the settings file's SettingsReset (shell/settingsfile.cpp) adds the key
// table's compiled-in column. Both run once before main and again in every test.
#include "services/settings.h"

#include <cstring>

// ---- Shell ----
int16_t OpenSplash;
int32_t ShowChron;
int32_t KeepLog;
int32_t TipIndex;
char HelpLoc[QV_MAX_PATH];
char TipFolder[QV_MAX_PATH];
char PlugPath[QV_MAX_PATH];
char ImporterPath[QV_MAX_PATH];
int16_t HideOp;
int32_t ToolText;
int32_t ProgressLight;
int32_t DarkBack;
int16_t PaletteBeep;
int32_t ViewAdjust;
int32_t ModeZoom;
int32_t NoReSize;
int32_t Cstate;
int32_t CHTools;
int32_t CVTools;
int32_t CHPos;
int32_t CVPos;
char FunctionKeyScripts[FUNCTION_KEY_SLOTS][QV_MAX_PATH];
char FunctionKeyFolders[FUNCTION_KEY_SLOTS][QV_MAX_PATH];

// ---- Screen, measured by SettingsLoad (and partly by SaveWindowPositions) ----
int32_t ScreenBitsPerPixel;
int32_t ScreenColorResolution;
int32_t ScreenWidth;
int32_t ScreenHeight;
int32_t FrameBorderWidth;
int32_t FrameBorderHeight;
int32_t CaptionInset;
int32_t RotationArmExtra;
int32_t GifSaveOffered;

// ---- Views and display ----
int32_t DisplayDepthMode;
int32_t GridDisplayMode;
uint8_t GridColor[4];
int32_t CheckerAlpha;
int32_t AlphaBack;
uint8_t AlphaColor[4];
uint8_t AlphaCheck[4];
uint8_t BackColor[4];
int16_t KeepAspect;
int32_t ModAlpha;
int16_t WithAlpha;
int32_t AlphaPlaceMode;
int32_t TransNewImage;
int32_t UndoWant;
uint8_t LineDash1[4];
uint8_t LineDash2[4];
uint8_t LineHandle[4];
uint8_t PrevDash1[4];
uint8_t PrevDash2[4];
int32_t OpColorRed;
int32_t OpColorGreen;
int32_t OpColorBlue;

// ---- Area tools ----
int16_t AreaToolMode;
int16_t WorkMethod;
int32_t AreaAntialias;
int16_t CornerShape;
int16_t CornerRect;
int16_t CornerRound;
int16_t CornerOval;
int32_t Feathering;
int32_t SplatterNumber;
int32_t SplatterSeed;
int16_t SplatterRects;
int32_t SplatterSizing;
int16_t SplatterHoldSquare;
int16_t SplatterInFromEdge;
int32_t KeyColor[3];
int32_t KeyMode;
int32_t KeyRgbRange[3];
int32_t KeyHslRange[3];
int32_t WandMode;
int32_t WandRgbRange[3];
int32_t WandHsbRange[3];
int32_t RGBRange[3];
int32_t HSLRange[3];
int32_t TOLRange;
int32_t NumMode;
char AreaFontFace[AREA_FONT_FACE_SIZE];
int16_t FontColor[3];
int32_t AreaFontHeight;
int32_t AreaFontWeight;
uint8_t AreaFontItalic;
char AreaPath[QV_MAX_PATH];
char SpacePath[SETTINGS_LONGER_TEXT];
char IShapePath[QV_MAX_PATH];
char IShapeName[QV_MAX_PATH];
char IShapeExtn[QV_MAX_PATH];

// ---- Saving, formats and colour reduction ----
int32_t SaveType;
int32_t SaveDepth;
int32_t SaveCompress;
int32_t JPEGQuality;
int32_t JPEGChromaSS;
int32_t Ordered;
int32_t ChooseColors;
int32_t LockAfterFirst;
char ImagePath[QV_MAX_PATH];
char SaveName[SETTINGS_LONG_TEXT];
char SavePath[SETTINGS_LONG_TEXT];
char SaveExtn[SETTINGS_LONG_TEXT];
char CSepPath[SETTINGS_LONGER_TEXT];
char CSepName[SETTINGS_LONG_TEXT];
char CSepExtn[SETTINGS_LONG_TEXT];

// ---- Sequence output and capture ----
int32_t SeqType;
int32_t SeqDepth;
int32_t SeqCompress;
int32_t SeqQuality;
int32_t SaveResult;
char OutName[SETTINGS_LONG_TEXT];
char OutPath[SETTINGS_LONG_TEXT];
char OutExtn[SETTINGS_LONG_TEXT];
char SeqImagesPath[QV_MAX_PATH];
char SeqListPath[QV_MAX_PATH];
char CapFile[SETTINGS_LONGER_TEXT];
int32_t CapCounter;
int32_t CapType;
int32_t CapDepth;
int32_t CapCompress;
int32_t CapQuality;
int16_t CapDelay;
int16_t CapMem;

// ---- Animation, filmstrip and time line ----
TimeLineModelRecord TimeLineModel;
int32_t FilmCurrentFrame;
int32_t ShowFilm;
int32_t FilmSpeed;
int32_t FilmPong;
int32_t FilmReverse;
int16_t FilmScrolling;
FilmStoreRecord FilmStore;
int32_t AnimMillis;
int32_t CellSize[2];
int16_t SheetWasOpened;
char FilmPath[QV_MAX_PATH];
char FilmAVIPath[QV_MAX_PATH];
char FilmFLCPath[QV_MAX_PATH];
char FilmMNGPath[QV_MAX_PATH];
char FilmGIFPath[QV_MAX_PATH];
char TimeLinePath[QV_MAX_PATH];
char ProjPath[QV_MAX_PATH];
char ProjectPath[QV_MAX_PATH];

// ---- Operations ----
int32_t NewImageWidth;
int32_t NewImageHeight;
int32_t NewImageXRes;
int32_t NewImageYRes;
int32_t NewImageRed;
int32_t NewImageGreen;
int32_t NewImageBlue;
int32_t NewImagePresetSize[4][2];
int32_t NewImagePresetColor[4][4];
int32_t RedPlace;
int32_t EnlPlace;
int32_t CBFull;
int32_t LevelsFull;
int32_t WindowFull;
int32_t WindowCWhite;
char ParticleSystem[SETTINGS_OP_TEXT];
char PartiPath[SETTINGS_LONG_TEXT];
char PartiPalPath[SETTINGS_LONG_TEXT];
float PartiScale;
char ConvoPath[SETTINGS_LONG_TEXT];
char SettingsPath[QV_MAX_PATH];
char CaddyPath[QV_MAX_PATH];
char PalUsePath[QV_MAX_PATH];
char TTR_Path[SETTINGS_TTR_TEXT];
char TTR_File[SETTINGS_TTR_TEXT];
char ScriptPath[QV_MAX_PATH];
char ScriptFilename[QV_MAX_PATH];
char PlugFile[QV_MAX_PATH];
char DEMPath[QV_MAX_PATH];
char RawTriPath[QV_MAX_PATH];
char RawTriFN[QV_MAX_PATH];
char L3DPath[QV_MAX_PATH];
char L3DFN[QV_MAX_PATH];
char ScenePath[SETTINGS_OP_TEXT];
char SceneFile[SETTINGS_OP_TEXT];

// ---- Image manager and thumbnails ----
int32_t ShowThumbs;
int32_t FastThumbs;
int32_t UseFThumbs;
int32_t ThumbProp;
int32_t ThumbOLan;
int32_t Thumbing;
int32_t AAThumbs;
int32_t ShThumbs;
int32_t ThumbQ;
int32_t ThumbX;
int32_t ThumbY;
int32_t DThumbX;
int32_t DThumbY;
int32_t CtSize;
int32_t DelDes;
int32_t IMnameshow;
int32_t IMsortmode;
int32_t IMmovecheck;
int32_t IMfiltermode;
char IMfilter[QV_MAX_PATH];
int32_t IMgrWidth;
int32_t IMgrHeight;
int32_t IMgrXPos;
int32_t IMgrYPos;
int32_t IMgrDirWidth;
uint8_t IMcBack[4];
uint8_t IMcSele[4];
uint8_t IMcText[4];
uint8_t IMcPapr[4];
uint8_t ThumbBackDrop[4];

// ---- Window positions: x, y (, width, height) ----
int32_t PosMain[4];
int32_t PosView[4];
int32_t PosTool[2];
int32_t PosChron[2];
int32_t PosOp[2];
int32_t PosFilm[4];
int32_t PosProfile[4];
int32_t PosTrend[4];
int32_t PosProg[4];
int32_t PosTime[4];
int32_t PosExp[4];
int32_t DlgXPos;
int32_t DlgYPos;
int16_t ViewFrameExtraWidth;
int16_t ViewFrameExtraHeight;

// ---- Preferences ("UserPrefs001".."UserPrefs021") ----
// ---- Preferences ----
PreferenceRow PreferenceTable[PREF_ROWS + 1];

// Row n is "UserPrefs%03d" (n from 1); the value is the start value, the id the check box's.
static const PreferenceRow PreferenceDefaults[PREF_ROWS + 1] = {
    {1, 1047},  // "Splash Page On"
    {1, 1048},  // "Save File Exists"
    {1, 1049},  // "Convert to Layer"
    {1, 1051},  // "Unsaved Image"
    {1, 1052},  // "Small Image 1:1 Load"
    {1, 1050},  // "Save As = Rename"
    {1, 1053},  // "Dialog Pos Safety Net"
    {1, 1054},  // "Filmstrip blend alpha"
    {1, 1055},  // "Alphabetic Layer-modes"
    {1, 1056},  // "Load Type = *.*"
    {1, 1069},  // "High Compression ELF"
    {1, 1057},  // "Result Very Large"
    {1, 1070},  // "Timeline: GIF=Animated"
    {1, 1071},  // "Save Plug-in Settings (slow)"
    {1, 1072},  // "Save Manager Path"
    {0, 1073},  // "Manager Open On Start"
    {1, 1074},  // "Auto-Close Op Window"
    {1, 1058},  // "Show Tip of the Day"
    {1, 1059},  // "JPEG Preview Autotest"
    {1, 1060},  // "Reduce = Lens"
    {0, 1061},  // "FKey Shift Reverse"
    {0, 0},
};

// A screen until SettingsLoad measures the real one.
static void ScreenReset(void)
{
    ScreenBitsPerPixel = 24;
    ScreenColorResolution = 24;
    ScreenWidth = 1024;
    ScreenHeight = 768;
    FrameBorderWidth = 4;
    FrameBorderHeight = 4;
    CaptionInset = 42;
    RotationArmExtra = 1024 / 25;
    GifSaveOffered = 1;
}

void SettingsBaseReset(void)
{
    ScreenReset();
    memcpy(PreferenceTable, PreferenceDefaults, sizeof PreferenceTable);
    memset(FunctionKeyScripts, 0, sizeof FunctionKeyScripts);
    memset(FunctionKeyFolders, 0, sizeof FunctionKeyFolders);
    DisplayDepthMode = 0;
    OpColorRed = OpColorGreen = OpColorBlue = 0;
    FilmCurrentFrame = 0;
    SheetWasOpened = 0;
    ViewFrameExtraWidth = ViewFrameExtraHeight = 0;
}

// The start values, before anything else reads them, also where the settings file is not linked.
[[maybe_unused]] static const int SettingsBaseStarted = (SettingsBaseReset(), 1);
