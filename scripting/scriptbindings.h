// The script functions and statements that act on the image a script works on: pixels, the
// undo copy, the selection mask and mask stack, selections, and the script image stack.
#pragma once
#include <cstdint>

#include "scripting/script.h"

struct ImageRecord;

// ---- Pixels, masks and selections (scriptpixels.cpp) ----
ScriptValue* GetRedFunction(int32_t count, ScriptValue* arguments);
ScriptValue* GetGreenFunction(int32_t count, ScriptValue* arguments);
ScriptValue* GetBlueFunction(int32_t count, ScriptValue* arguments);
ScriptValue* GetAlphaFunction(int32_t count, ScriptValue* arguments);
ScriptValue* GetLumaFunction(int32_t count, ScriptValue* arguments);
ScriptValue* GetHueFunction(int32_t count, ScriptValue* arguments);
ScriptValue* GetSatFunction(int32_t count, ScriptValue* arguments);
ScriptValue* GetRedUFunction(int32_t count, ScriptValue* arguments);
ScriptValue* GetGreenUFunction(int32_t count, ScriptValue* arguments);
ScriptValue* GetBlueUFunction(int32_t count, ScriptValue* arguments);
ScriptValue* GetAlphaUFunction(int32_t count, ScriptValue* arguments);
ScriptValue* GetLumaUFunction(int32_t count, ScriptValue* arguments);
ScriptValue* GetHueUFunction(int32_t count, ScriptValue* arguments);
ScriptValue* GetSatUFunction(int32_t count, ScriptValue* arguments);
ScriptValue* PutRedFunction(int32_t count, ScriptValue* arguments);
ScriptValue* PutGreenFunction(int32_t count, ScriptValue* arguments);
ScriptValue* PutBlueFunction(int32_t count, ScriptValue* arguments);
ScriptValue* PutAlphaFunction(int32_t count, ScriptValue* arguments);
ScriptValue* PutHueFunction(int32_t count, ScriptValue* arguments);
ScriptValue* PutSatFunction(int32_t count, ScriptValue* arguments);
ScriptValue* PutLumaFunction(int32_t count, ScriptValue* arguments);
ScriptValue* GetMFunction(int32_t count, ScriptValue* arguments);
ScriptValue* PutMFunction(int32_t count, ScriptValue* arguments);
ScriptValue* SetMaskFunction(int32_t count, ScriptValue* arguments);
ScriptValue* SetSelFunction(int32_t count, ScriptValue* arguments);
ScriptValue* FeatherMaskFunction(int32_t count, ScriptValue* arguments);
ScriptValue* MaskRectFunction(int32_t count, ScriptValue* arguments);
ScriptValue* ExpandFunction(int32_t count, ScriptValue* arguments);
ScriptValue* ContractFunction(int32_t count, ScriptValue* arguments);
ScriptValue* GetXWFunction(int32_t count, ScriptValue* arguments);
ScriptValue* GetYWFunction(int32_t count, ScriptValue* arguments);
ScriptValue* GetX1Function(int32_t count, ScriptValue* arguments);
ScriptValue* GetY1Function(int32_t count, ScriptValue* arguments);
ScriptValue* GetX2Function(int32_t count, ScriptValue* arguments);
ScriptValue* GetY2Function(int32_t count, ScriptValue* arguments);
ScriptValue* SelOvalFunction(int32_t count, ScriptValue* arguments);
ScriptValue* SelRectFunction(int32_t count, ScriptValue* arguments);
ScriptValue* TextSelFunction(int32_t count, ScriptValue* arguments);
ScriptValue* GetLIFunction(int32_t count, ScriptValue* arguments);
ScriptValue* ProgressFunction(int32_t count, ScriptValue* arguments);
// PUSHMASK, POPMASK, DELMASK, DROPMASK, EXGMASK, HFMASK, NFMASK, INVERTMASK, INVERTSEL,
// SMASKCOMBINE and MASKCHANGED.
ScriptLine* MaskStatement(ScriptLine* line);
// The selection box, centre and radii again from the mask of the script's image.
void MaskChangedUpdateBounds(void);
// The area tools' mask events (AreaMaskEvent): a mask built to be feathered makes its image the
// script's image, an ended edit takes the mask box again, the end of a run empties the image stack.
void ScriptMaskChanged(ImageRecord* image, int32_t event);
// Start-up: the area tools tell the scripts of their mask through ScriptMaskChanged.
void ScriptMaskEventsInstall(void);

// ---- The script image stack (imagestack.cpp) ----
enum { SCRIPT_IMAGE_STACK_SLOTS = 100, TRANSFER_MODE_NAME_COUNT = 34 };

// One entry: a heap copy of Width x Height RGBA pixels.
struct ScriptImageEntry {
    uint8_t* Pixels;
    int32_t Width, Height;
};
extern ScriptImageEntry ScriptImageStack[SCRIPT_IMAGE_STACK_SLOTS];
extern int32_t ScriptImageStackFree;   // free slots, counting down; the top is the slot it names

struct TransferModeName {
    const char* Name;
    int32_t Mode;   // PixelTransferMode
};
extern const TransferModeName TransferModeNameTable[TRANSFER_MODE_NAME_COUNT];
// The mode of a name, without regard to case; Matte (0) when no name matches.
int32_t TransferModeByName(const char* name);

void ImageStackPush(void);
void ImageStackPop(void);
void ImageStackExchange(void);
void ImageStackDuplicate(void);
void ImageStackDrop(void);
void ImageStackPushMask(void);
void MaskStackPushImageLuma(void);
void ImageStackPopToMask(void);
void MaskStackPopToImage(void);
// Exchanges the top entry with the one n places below it; nothing when there is none.
void ImageStackSwap(int32_t n);
// Combines the top entry into the image by the transfer mode (see CALCULATE).
void ImageStackCombine(int32_t mode, int32_t amount, int32_t keepAlpha, int32_t invertImage, int32_t invertEntry,
                       int32_t useMask, int32_t red, int32_t green, int32_t blue);
// Releases every entry; the stack is empty again.
void ImageStackClear(void);
ScriptValue* SwapImageFunction(int32_t count, ScriptValue* arguments);
ScriptValue* CalculateFunction(int32_t count, ScriptValue* arguments);
// PUSHIMAGE, POPIMAGE, PULLIMAGE, EXGIMAGE, DUPIMAGE, DROPIMAGE, PUSHMAI, PUSHIAM, POPIAM,
// PULLIAM, POPMAI and PULLMAI.
ScriptLine* ImageStackStatement(ScriptLine* line);

// ---- Transfer mode, profiles, palettes and the program (scriptinfo.cpp) ----
// The frame's menu checks that follow SETPTM/SETCTM and SETALPHAMASK, filled by the Windows
// side at start-up; null: nothing to follow.
struct ScriptMenuHooks {
    void (*TransferModeChanged)(void);
    void (*MaskWithAlphaChanged)(void);
};
extern ScriptMenuHooks ScriptMenus;
ScriptValue* SetTransferModeFunction(int32_t count, ScriptValue* arguments);   // SETPTM, SETCTM
ScriptValue* SetOffsetFunction(int32_t count, ScriptValue* arguments);
ScriptValue* SetAlphaMaskFunction(int32_t count, ScriptValue* arguments);
ScriptValue* GetProfFunction(int32_t count, ScriptValue* arguments);
ScriptValue* SetProfFunction(int32_t count, ScriptValue* arguments);
ScriptValue* GetPaletteFunction(int32_t count, ScriptValue* arguments);
ScriptValue* GetPalSizeFunction(int32_t count, ScriptValue* arguments);
ScriptValue* SetPaletteFunction(int32_t count, ScriptValue* arguments);
ScriptValue* VersionFunction(int32_t count, ScriptValue* arguments);
ScriptValue* RevisionFunction(int32_t count, ScriptValue* arguments);
ScriptValue* LevelFunction(int32_t count, ScriptValue* arguments);
ScriptValue* FileNameFunction(int32_t count, ScriptValue* arguments);

// ---- Plug-in control (scriptplugins.cpp) ----
// LOADPLUG, PLUGIN, PUCMD and the PU functions that fill the current plug-in record.
ScriptValue* LoadPlugFunction(int32_t count, ScriptValue* arguments);
ScriptValue* PluginFunction(int32_t count, ScriptValue* arguments);
ScriptValue* PuCmdFunction(int32_t count, ScriptValue* arguments);
ScriptValue* PuRgbaFunction(int32_t count, ScriptValue* arguments);
ScriptValue* PuIntegerFunction(int32_t count, ScriptValue* arguments);
ScriptValue* PuFloatFunction(int32_t count, ScriptValue* arguments);
ScriptValue* PuCheckFunction(int32_t count, ScriptValue* arguments);
ScriptValue* PuRadioFunction(int32_t count, ScriptValue* arguments);
ScriptValue* PuStringFunction(int32_t count, ScriptValue* arguments);
ScriptValue* PuPalNcFunction(int32_t count, ScriptValue* arguments);
ScriptValue* PuPalRgbFunction(int32_t count, ScriptValue* arguments);
ScriptValue* PuProfileFunction(int32_t count, ScriptValue* arguments);
