// Stand-ins for the generator, pattern and lighting operations that are not built yet: each operation's
// parameter variables with their start values, its descriptor row and registration, and
// callbacks that refuse (setups), fail (workers) or change nothing. Execute Operation refuses
// these operations before their setup runs; each operation's own file replaces its block.
#include "ops/generators/generatorops.h"

#include "display/palette.h"
#include "opframework/applydrivers.h"
#include "opframework/geometry.h"
#include "opframework/lookuptables.h"
#include "ops/colour/colourops.h"
#include "ops/geometry/geometryops.h"
#include "scene3d/terrainops.h"
#include "scripting/scriptops.h"
#include "ops/colour/blur.h"
#include "shell/globaltables.h"
#include "display/outputpalette.h"
#include "shell/settings.h"
#include "display/undoneighbours.h"
#include "display/undo.h"
#include "core/numeric.h"

// ---- 3-D Net (3141) ----

int32_t Net3DRed;
int32_t Net3DGreen = 255;
int32_t Net3DBlue = 255;
int32_t Net3DXSpacing = 20;
int32_t Net3DYSpacing = 20;
int32_t Net3DXMovement = 30;
int32_t Net3DYMovement = 30;
int32_t Net3DLineWidth = 2;
int Net3DSetup(ImageRecord*, int32_t)
{
    return 1;
}
int Net3DWorker(uint8_t*, uint8_t*)
{
    return 1;
}

static const OpRowSpec Net3DRows[] = {
    // value, palette slot, caption id, kind, slider, entry, period, table
    {&Net3DRed, nullptr, 11510, 0, 0, 255, 0, 255, 0, ""},   // "Red"
    {&Net3DGreen, nullptr, 11520, 0, 0, 255, 0, 255, 0, ""},   // "Green"
    {&Net3DBlue, nullptr, 11530, 0, 0, 255, 0, 255, 0, ""},   // "Blue"
    {&Net3DXSpacing, nullptr, 11540, 0, 1, 100, 1, 800, 0, ""},   // "X Spacing"
    {&Net3DYSpacing, nullptr, 11550, 0, 1, 100, 1, 800, 0, ""},   // "Y Spacing"
    {&Net3DXMovement, nullptr, 11560, 0, 1, 100, 1, 800, 0, ""},   // "X movement"
    {&Net3DYMovement, nullptr, 11570, 0, 1, 100, 1, 800, 0, ""},   // "Y movement"
    {&Net3DLineWidth, nullptr, 11580, 0, 1, 20, 1, 20, 0, ""},   // "Line Width"
};
const OpSpec Net3DOpRow = {
    3141, "NetDlg", 0,
    {Net3DSetup, nullptr, ApplyWholeImage, Net3DWorker, nullptr, nullptr, nullptr},
    {},
    Net3DRows, 8};

// ---- Random Tile (3142) ----

int32_t RandomTileRed;
int32_t RandomTileGreen;
int32_t RandomTileBlue = 127;
int32_t RandomTileWidth = 20;
int32_t RandomTileHeight = 20;
int32_t RandomTileXMovement = 30;
int32_t RandomTileYMovement = 30;
int32_t RandomTileAmount = 50;
int32_t RandomTileBorder = 2;
int RandomTileSetup(ImageRecord*, int32_t)
{
    return 1;
}
int RandomTileWorker(uint8_t*, uint8_t*)
{
    return 1;
}

static const OpRowSpec RandomTileRows[] = {
    // value, palette slot, caption id, kind, slider, entry, period, table
    {&RandomTileRed, nullptr, 11610, 0, 0, 255, 0, 255, 0, ""},   // "Red"
    {&RandomTileGreen, nullptr, 11620, 0, 0, 255, 0, 255, 0, ""},   // "Green"
    {&RandomTileBlue, nullptr, 11630, 0, 0, 255, 0, 255, 0, ""},   // "Blue"
    {&RandomTileWidth, nullptr, 11640, 0, 1, 100, 1, 800, 0, ""},   // "Width"
    {&RandomTileHeight, nullptr, 11650, 0, 1, 100, 1, 800, 0, ""},   // "Height"
    {&RandomTileXMovement, nullptr, 11660, 0, 1, 100, 0, 2000, 0, ""},   // "X movement"
    {&RandomTileYMovement, nullptr, 11670, 0, 1, 100, 0, 2000, 0, ""},   // "Y movement"
    {&RandomTileAmount, nullptr, 11680, 0, 0, 100, 0, 100, 0, ""},   // "Amount"
    {&RandomTileBorder, nullptr, 11690, 0, 0, 20, 0, 800, 0, ""},   // "Border"
};
const OpSpec RandomTileOpRow = {
    3142, "TilDlg", 0,
    {RandomTileSetup, nullptr, ApplyWholeImage, RandomTileWorker, nullptr, nullptr, nullptr},
    {},
    RandomTileRows, 9};

// ---- Pixelize (3143) ----

int32_t PixelizeRed;
int32_t PixelizeGreen;
int32_t PixelizeBlue = 127;
int32_t PixelizeXSize = 20;
int32_t PixelizeYSize = 20;
int32_t PixelizeEdgeWidth = 2;
int PixelizeSetup(ImageRecord*, int32_t)
{
    return 1;
}
int PixelizeWorker(uint8_t*, uint8_t*)
{
    return 1;
}

static const OpRowSpec PixelizeRows[] = {
    // value, palette slot, caption id, kind, slider, entry, period, table
    {&PixelizeRed, nullptr, 11710, 0, 0, 255, 0, 255, 0, ""},   // "Red"
    {&PixelizeGreen, nullptr, 11720, 0, 0, 255, 0, 255, 0, ""},   // "Green"
    {&PixelizeBlue, nullptr, 11730, 0, 0, 255, 0, 255, 0, ""},   // "Blue"
    {&PixelizeXSize, nullptr, 11740, 0, 1, 100, 1, 800, 0, ""},   // "X size"
    {&PixelizeYSize, nullptr, 11750, 0, 1, 100, 1, 800, 0, ""},   // "Y size"
    {&PixelizeEdgeWidth, nullptr, 11760, 0, 0, 20, 0, 800, 0, ""},   // "Width"
};
const OpSpec PixelizeOpRow = {
    3143, "PixDlg", 0,
    {PixelizeSetup, nullptr, ApplyWholeImage, PixelizeWorker, nullptr, nullptr, nullptr},
    {},
    PixelizeRows, 6};

// ---- Cellular (3144) ----

int32_t CellularRed = 127;
int32_t CellularGreen = 127;
int32_t CellularBlue = 230;
int32_t CellularDiscreteEdge;
int32_t CellularTranslucent;
int32_t CellularWidth = 20;
int32_t CellularHeight = 20;
int32_t CellularEdgeFade = 50;
int CellularSetup(ImageRecord*, int32_t)
{
    return 1;
}
int CellularWorker(uint8_t*, uint8_t*)
{
    return 1;
}

static const OpRowSpec CellularRows[] = {
    // value, palette slot, caption id, kind, slider, entry, period, table
    {&CellularRed, nullptr, 11810, 0, 0, 255, 0, 255, 0, ""},   // "Red"
    {&CellularGreen, nullptr, 11820, 0, 0, 255, 0, 255, 0, ""},   // "Green"
    {&CellularBlue, nullptr, 11830, 0, 0, 255, 0, 255, 0, ""},   // "Blue"
    {&CellularDiscreteEdge, nullptr, 11840, 0, 0, 1, 0, 1, 0, ""},   // "Discrete Edge"
    {&CellularTranslucent, nullptr, 11850, 0, 0, 1, 0, 1, 0, ""},   // "Translucent"
    {&CellularWidth, nullptr, 11860, 0, 1, 100, 1, 800, 0, ""},   // "Width"
    {&CellularHeight, nullptr, 11870, 0, 1, 100, 1, 800, 0, ""},   // "Height"
    {&CellularEdgeFade, nullptr, 11880, 0, 0, 100, 0, 100, 0, ""},   // "Edge Fade In"
};
const OpSpec CellularOpRow = {
    3144, "CellDlg", 0,
    {CellularSetup, nullptr, ApplyWholeImage, CellularWorker, nullptr, nullptr, nullptr},
    {},
    CellularRows, 8};

// ---- Lined (3145) ----

int32_t LinedRed = 255;
int32_t LinedGreen = 255;
int32_t LinedBlue = 255;
int32_t LinedPlaceBackground = 1;
int32_t LinedBackgroundRed;
int32_t LinedBackgroundGreen;
int32_t LinedBackgroundBlue;
int32_t LinedHeight = 20;
int LinedSetup(ImageRecord*, int32_t)
{
    return 1;
}
int LinedWorker(uint8_t*, uint8_t*)
{
    return 1;
}

static const OpRowSpec LinedRows[] = {
    // value, palette slot, caption id, kind, slider, entry, period, table
    {&LinedRed, nullptr, 11910, 0, 0, 255, 0, 255, 0, ""},   // "Red"
    {&LinedGreen, nullptr, 11920, 0, 0, 255, 0, 255, 0, ""},   // "Green"
    {&LinedBlue, nullptr, 11930, 0, 0, 255, 0, 255, 0, ""},   // "Blue"
    {&LinedPlaceBackground, nullptr, 11940, 0, 0, 1, 0, 1, 0, ""},   // "Place Background"
    {&LinedBackgroundRed, nullptr, 11950, 0, 0, 255, 0, 255, 0, ""},   // "Background Red"
    {&LinedBackgroundGreen, nullptr, 11960, 0, 0, 255, 0, 255, 0, ""},   // "Background Green"
    {&LinedBackgroundBlue, nullptr, 11970, 0, 0, 255, 0, 255, 0, ""},   // "Background Blue"
    {&LinedHeight, nullptr, 11980, 0, 1, 100, 1, 800, 0, ""},   // "Height"
};
const OpSpec LinedOpRow = {
    3145, "LineDlg", 0,
    {LinedSetup, nullptr, ApplyWholeImage, LinedWorker, nullptr, nullptr, nullptr},
    {},
    LinedRows, 8};

// ---- Texture (3245) ----

int32_t TextureType;
int32_t TextureScrollDirection;
int32_t TextureIlluminated;
float TextureTVariance = 0.5f;
float TextureDetail = 0.5f;
int32_t TextureResolution = 7;
int32_t TextureSeed = 69;
int32_t TextureDepth = 65;
int32_t TextureTurbulence = 12;
int32_t TextureClass = 1;
int32_t TextureThresholdLo;
int32_t TextureThresholdHi = 255;
int32_t TextureMaxDynamic;
int32_t TextureInversion;
int32_t TextureOverwrite;
int StoreTextureOpImage(ImageRecord*, int32_t)
{
    return 1;
}
int TextureWorker(uint8_t*, uint8_t*)
{
    return 1;
}

static const OpRowSpec TextureRows[] = {
    // value, palette slot, caption id, kind, slider, entry, period, table
    {&TextureType, nullptr, 17208, 0, 0, 5, 0, 5, 0, ""},   // "Texture Type"
    {&TextureScrollDirection, nullptr, 17223, 0, 0, 4, 0, 4, 0, ""},   // "Scroll Direction"
    {&TextureIlluminated, nullptr, 17209, 0, 0, 1, 0, 1, 0, ""},   // "Illuminated"
    {&TextureTVariance, nullptr, 17221, 1, 0, 1, 0, 1000, 0, ""},   // "T-Variance"
    {&TextureDetail, nullptr, 17222, 1, 0, 1, 0, 1000, 0, ""},   // "Detail"
    {&TextureResolution, nullptr, 17211, 0, 4, 11, 4, 11, 0, ""},   // "Texture Detail"
    {&TextureSeed, nullptr, 17212, 0, 0, 100, 0, 10000, 0, ""},   // "Seed"
    {&TextureDepth, nullptr, 17213, 0, 0, 100, 0, 10000, 0, ""},   // "Depth"
    {&TextureTurbulence, nullptr, 17214, 0, 0, 100, 0, 10000, 0, ""},   // "Turbulance"
    {&TextureClass, nullptr, 17215, 0, 0, 3, 0, 3, 0, ""},   // "Texture Class"
    {&TextureThresholdLo, nullptr, 17216, 0, 0, 255, 0, 255, 0, ""},   // "Lo Threshold"
    {&TextureThresholdHi, nullptr, 17217, 0, 0, 255, 0, 255, 0, ""},   // "Hi Threshold"
    {&TextureMaxDynamic, nullptr, 17218, 0, 0, 1, 0, 1, 0, ""},   // "Max Dynamic"
    {&TextureInversion, nullptr, 17219, 0, 0, 1, 0, 1, 0, ""},   // "Inversion"
    {nullptr, &HeightfieldCustomPalette, 17244, 3, 0, 1, 0, 1, 0, "textpal"},   // "Palette"
};
const OpSpec TextureOpRow = {
    3245, "TEXTUREDLG", 0,
    {StoreTextureOpImage, nullptr, ApplyWholeImage, TextureWorker, nullptr, nullptr, nullptr},
    {nullptr, OP_PANEL(TextureDialogInit), nullptr, nullptr, OP_PANEL(TextureParamLookup), nullptr, OP_PANEL(TextureCommand), nullptr, nullptr},
    TextureRows, 15};

int TextureRegister(int32_t index, int32_t groupId)
{
    return RegisterOp(index, groupId, TextureOpRow);
}

// ---- Bang (3246) ----

int32_t BangScrollDirection;
int32_t BangPeaking;
float BangTVariance = 0.5f;
float BangMinRadius;
float BangMaxRadius = 1.0f;
float BangDetail = 0.5f;
int32_t BangResolution = 7;
int32_t BangTransparency;
int32_t BangSeed = 69;
int32_t BangDepth = 100;
int32_t BangTurbulence = 12;
int32_t BangClass;
int32_t BangThresholdLo;
int32_t BangThresholdHi = 255;
int32_t BangMaxDynamic = 1;
int32_t BangInversion;
int32_t BangLockPalette = 1;
int32_t BangOverfill = 2;
int BangWorker(uint8_t*, uint8_t*)
{
    return 1;
}

static const OpRowSpec BangRows[] = {
    // value, palette slot, caption id, kind, slider, entry, period, table
    {&BangScrollDirection, nullptr, 17235, 0, 0, 4, 0, 4, 0, ""},   // "Scroll Direction"
    {&BangPeaking, nullptr, 17242, 0, 0, 5, 0, 5, 0, ""},   // "Peaking"
    {&BangTVariance, nullptr, 17234, 1, 0, 1, 0, 1000, 0, ""},   // "T-Variance"
    {&BangMinRadius, nullptr, 17238, 1, 0, 1, 0, 1, 0, ""},   // "Minimum Radius"
    {&BangMaxRadius, nullptr, 17239, 1, 0, 1, 0, 1, 0, ""},   // "Maximum Radius"
    {&BangDetail, nullptr, 17236, 1, 0, 1, 0, 1000, 0, ""},   // "Detail"
    {&BangResolution, nullptr, 17225, 0, 4, 11, 4, 11, 0, ""},   // "Texture Resolution"
    {&BangTransparency, nullptr, 17237, 0, 0, 255, 0, 255, 0, ""},   // "Transparency"
    {&BangSeed, nullptr, 17226, 0, 0, 100, 0, 10000, 0, ""},   // "Seed"
    {&BangDepth, nullptr, 17227, 0, 0, 100, 0, 10000, 0, ""},   // "Depth"
    {&BangTurbulence, nullptr, 17228, 0, 0, 100, 0, 10000, 0, ""},   // "Turbulance"
    {&BangClass, nullptr, 17229, 0, 0, 3, 0, 3, 0, ""},   // "Class"
    {&BangThresholdLo, nullptr, 17241, 0, 0, 255, 0, 255, 0, ""},   // "Lo Threshold"
    {&BangThresholdHi, nullptr, 17231, 0, 0, 255, 0, 255, 0, ""},   // "Hi Threshold"
    {&BangMaxDynamic, nullptr, 17232, 0, 0, 1, 0, 1, 0, ""},   // "Max Dynamic"
    {&BangInversion, nullptr, 17233, 0, 0, 1, 0, 1, 0, ""},   // "Inversion"
    {&BangLockPalette, nullptr, 17300, 0, 0, 1, 0, 1, 0, ""},   // "Lock Palette"
    {&BangOverfill, nullptr, 17301, 0, 0, 10, 0, 50, 0, ""},   // "Overfill"
    {nullptr, &BangPalette, 17243, 3, 0, 1, 0, 1, 0, "bangpal"},   // "Palette"
};
const OpSpec BangOpRow = {
    3246, "BANGDLG", 0,
    {StoreScanlineOpImage, nullptr, ApplyWholeImage, BangWorker, nullptr, nullptr, nullptr},
    {nullptr, OP_PANEL(BangDialogInit), nullptr, nullptr, OP_PANEL(BangParamLookup), nullptr, OP_PANEL(BangCommand), nullptr, nullptr},
    BangRows, 19};

int BangRegister(int32_t index, int32_t groupId)
{
    return RegisterOp(index, groupId, BangOpRow);
}

