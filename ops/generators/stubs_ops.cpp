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

