// The panel commands of the Lighting, Plasma and Render groups: most of the program's presets,
// profile curves and palettes, and the only scene-file browser of the panel. Texts typed into
// the panel go into fixed buffers cut to their size.
#include "catalogue/win/cataloguewin.h"
#include "scene3d/raycast.h"

#include <cstdio>
#include <cstring>

#include "core/messages.h"
#include "core/text.h"
#include "display/win/palettelib.h"
#include "imagefiles/filetypes.h"
#include "opframework/opregistry.h"
#include "opframework/panelcommandlogic.h"
#include "opframework/win/curvewnd.h"
#include "opframework/win/oppanel.h"
#include "catalogue/panelcmdlogic.h"
#include "ops/generators/generatorops.h"
#include "ops/generators/particles.h"
#include "scene3d/raytrace.h"
#include "scene3d/terrainops.h"
#include "scene3d/win/raypanel.h"
#include "services/globaltables.h"
#include "ops/operationsettings.h"
#include "services/settingsrows.h"

// ---- Lighting ----

static void AsterizePresetButton(HWND dialog, int32_t control, int32_t)
{
    if (AsterizePreset(control)) return;
    RepaintProfileWindowIfOpen();
    FillColorSliders(dialog);
}

static void AnnularPresetButton(HWND dialog, int32_t control, int32_t)
{
    if (AnnularPreset(control)) return;
    RepaintProfileWindowIfOpen();
    FillColorSliders2(dialog);
}

static void AsterizeProfile(HWND, int32_t, int32_t)
{
    EditAsterizeProfile();
}

static void AnnularProfile(HWND, int32_t, int32_t)
{
    EditAnnularProfile();
}

static void RefractPreset(HWND, int32_t control, int32_t)
{
    if (ColorProfilesPreset((control - 6042) / 2) == 0) RepaintProfileWindowIfOpen();
}

// The twelve profile buttons: 6011..6016 circumferential, 6021..6026 radial; the string whose
// id is the control id titles the window.
static void RefractProfile(HWND, int32_t control, int32_t)
{
    int32_t index = control <= 6016 ? control - 6011 : 6 + control - 6021;
    if (index < 0 || index > 11 || AllocColorProfiles() != 0) return;
    int32_t high = index % 6 == 0 ? 360 : 100;
    OpenProfileWindow(RefractProfiles[index], LoadMessageString(control), 0, high);
}

// ---- Plasma ----

static void LightningPresetButton(HWND, int32_t control, int32_t)
{
    LightningPreset(control - 6195);
    FillOpPanel();
}

static void AuraPresetButton(HWND, int32_t control, int32_t)
{
    AuraPreset(control - 6195);
    FillOpPanel();
}

static void FirePresetButton(HWND, int32_t control, int32_t)
{
    FirePreset(control - 6195);
    FillOpPanel();
}

// ---- Pagecurl ----

static void PageCurlTransparencyEdit(HWND dialog, int32_t control, int32_t code)
{
    uint32_t v;
    int ok = PanelEditUnsigned(dialog, control, &v);
    PageCurlTransparency = PanelPageCurlTransparency(ok, v);
    if (code == EN_KILLFOCUS) PanelShowKept(dialog, control, PageCurlTransparency, 0);
}

static void PageCurlColor(uint8_t* bytes, const char* title)
{
    int v[3] = {bytes[0], bytes[1], bytes[2]};
    if (AskColor(&v[0], &v[1], &v[2], title) != 0) return;
    for (int c = 0; c < 3; c++) bytes[c] = (uint8_t)v[c];
    FillOpPanel();
}

static void PageCurlExposure(HWND, int32_t, int32_t)
{
    PageCurlColor(PageCurlExposureColor, "Page Curl Exposure Color");
}

static void PageCurlHighlight(HWND, int32_t, int32_t)
{
    PageCurlColor(PageCurlHighlightColor, "Page Curl Highlight Color");
}

// ---- Particles ----

static void ParticlesFileEdit(HWND dialog, int32_t control, int32_t)
{
    char text[256];
    PanelEditText(dialog, control, text, sizeof text);
    snprintf(ParticleSystem, sizeof ParticleSystem, "%s", text);
}

static void ParticlesEditSystem(HWND, int32_t, int32_t)
{
    OpenParticleSystemEditor();
    FillOpPanel();
}

// The system's file names the palette: it is read into the particle palette first.
static void ParticlesEditPalette(HWND, int32_t, int32_t)
{
    if (ParticleSystem[0] && FileExists(ParticleSystem)) {
        ParticleSystemRecord scratch = {};
        if (ReadParticleSystem(ParticleSystem, &scratch, 0) == 0) FreeParticleSystem(&scratch);
    }
    if (ParticlePalette) PaletteLibOpen(ParticlePalette);
}

// ---- Ray Trace ----

static void RayTraceAntialiasRadio(HWND dialog, int32_t control, int32_t)
{
    RayTraceAntialias = control - 1059;
    CheckFiveWayRadio(dialog);
}

static void RayTraceRecursionEdit(HWND dialog, int32_t control, int32_t code)
{
    char text[256];
    PanelEditText(dialog, control, text, sizeof text);
    RayTraceRecursion = PanelRecursionDepth(text, RayTraceRecursion);
    CheckFiveWayRadio(dialog);
    if (code == EN_KILLFOCUS) PanelShowKept(dialog, control, RayTraceRecursion, 1);
}

// A folder or a file name is taken whole: "My Scenes" is one folder, not "My".
static void RayTracePathEdit(HWND dialog, int32_t control, int32_t)
{
    char text[256];
    PanelEditText(dialog, control, text, sizeof text);
    snprintf(RayTracePath, SETTINGS_OP_TEXT, "%s", text);
}

static void RayTraceFileEdit(HWND dialog, int32_t control, int32_t)
{
    char text[256];
    PanelEditText(dialog, control, text, sizeof text);
    snprintf(RayTraceFile, SETTINGS_OP_TEXT, "%s", text);
}

static const char SceneFilter[] = "*.L3D\0*.l3d\0*.TXT\0*.txt\0All Files (*.*)\0*.*\0";

static void RayTraceBrowse(HWND, int32_t, int32_t)
{
    char path[QV_MAX_PATH] = "", folder[QV_MAX_PATH], name[QV_MAX_PATH], extension[QV_MAX_PATH] = "L3D";
    snprintf(folder, sizeof folder, "%s", RayTracePath);
    snprintf(name, sizeof name, "%s", RayTraceFile);
    if (FileDialog(path, folder, name, extension, "Load SceneScript File", SceneFilter, 0, 0) != 0) return;
    if (PanelSceneFileChosen(folder, name, extension, RayTracePath, SETTINGS_OP_TEXT, RayTraceFile, SETTINGS_OP_TEXT))
        return;
    if (!OpPanelDialog) return;
    SetDlgItemTextA(OpPanelDialog, 10103, RayTracePath);
    SetDlgItemTextA(OpPanelDialog, 10104, RayTraceFile);
}

// ---- Julia and Mandelbrot ----

static void PaletteOffsetEdit(HWND dialog, int32_t control, int32_t)
{
    char text[256];
    PanelEditText(dialog, control, text, sizeof text);
    PanelScanLong(text, CurrentOpId == 3216 ? &JuliaPaletteOffset : &MandelbrotPaletteOffset);
}

// ---- Landscape and Flat Map ----

static void GreyLandPalettes(HWND, int32_t, int32_t)
{
    PanelGreyLandPalettes(LandPalette, CliffingPalette);
}

#define SETTINGS(op) PcSimple(op, 6290, PCK_SETTINGS_LOAD), PcSimple(op, 6292, PCK_SETTINGS_SAVE)
#define LAND_PALETTES(op)                                                                                       \
    PcSimple(op, 6500, PCK_SOURCE), PcSimple(op, 6502, PCK_LOAD_SOURCE),                                        \
        PcPalette(op, 6049, PCK_PALETTE_LOAD, &LandPalette), PcPalette(op, 6050, PCK_PALETTE_LOAD, &CliffingPalette), \
        PcPalette(op, 6047, PCK_PALETTE_EDIT, &LandPalette), PcPalette(op, 6051, PCK_PALETTE_EDIT, &CliffingPalette), \
        PcCall(op, 6053, GreyLandPalettes)

static const PanelCommandRow Rows[] = {
    // Asterize
    PcCheck(3111, 6258, 10170),
    PcCheck(3111, 6262, 10180),
    PcCheck(3111, 6266, 10190),
    PcCall(3111, 6274, AsterizePresetButton),
    PcCall(3111, 6276, AsterizePresetButton),
    PcCall(3111, 6278, AsterizePresetButton),
    PcCall(3111, 6280, AsterizePresetButton),
    PcCall(3111, 6282, AsterizePresetButton),
    PcCall(3111, 6284, AsterizePresetButton),
    PcCall(3111, 6286, AsterizePresetButton),
    PcCall(3111, 6288, AsterizePresetButton),
    PcCall(3111, 6273, AsterizeProfile),
    PcTrend(3111, 6208, 10100),
    PcTrend(3111, 6216, 10110),
    PcTrend(3111, 6224, 10120),
    PcTrend(3111, 6232, 10130),
    PcTrend(3111, 6240, 10140),
    PcTrend(3111, 6248, 10150),
    PcTrend(3111, 6256, 10160),
    PcTrend(3111, 6260, 10170),
    PcTrend(3111, 6264, 10180),
    PcTrend(3111, 6268, 10190),
    SETTINGS(3111),
    PcColor(3111, 6602, 10100, 10110, 10120),
    // Annular
    PcCheck(3112, 6262, 10250),
    PcCall(3112, 6294, AnnularPresetButton),
    PcCall(3112, 6296, AnnularPresetButton),
    PcCall(3112, 6298, AnnularPresetButton),
    PcCall(3112, 6300, AnnularPresetButton),
    PcCall(3112, 6302, AnnularPresetButton),
    PcCall(3112, 6304, AnnularPresetButton),
    PcCall(3112, 6273, AnnularProfile),
    PcTrend(3112, 6208, 10210),
    PcTrend(3112, 6216, 10220),
    PcTrend(3112, 6224, 10230),
    PcTrend(3112, 6232, 10240),
    PcTrend(3112, 6264, 10250),
    SETTINGS(3112),
    PcColor(3112, 6602, 10210, 10220, 10230),
    // Refract
    PcTrend(3113, 6034, 10310),
    PcCall(3113, 6042, RefractPreset),
    PcCall(3113, 6044, RefractPreset),
    PcCall(3113, 6046, RefractPreset),
    PcCall(3113, 6048, RefractPreset),
    PcCall(3113, 6011, RefractProfile),
    PcCall(3113, 6012, RefractProfile),
    PcCall(3113, 6013, RefractProfile),
    PcCall(3113, 6014, RefractProfile),
    PcCall(3113, 6015, RefractProfile),
    PcCall(3113, 6016, RefractProfile),
    PcCall(3113, 6021, RefractProfile),
    PcCall(3113, 6022, RefractProfile),
    PcCall(3113, 6023, RefractProfile),
    PcCall(3113, 6024, RefractProfile),
    PcCall(3113, 6025, RefractProfile),
    PcCall(3113, 6026, RefractProfile),
    SETTINGS(3113),
    // Shine
    PcTrend(3114, 6014, 10410),
    PcTrend(3114, 6024, 10420),
    PcTrend(3114, 6034, 10430),
    PcTrend(3114, 6048, 10440),
    // Lightning: the additive switch first on every command
    PcCheck(3211, 6047, 0, &LightningAdditive, PCF_BEFORE),
    PcTrend(3211, 6014, 15650),
    PcTrend(3211, 6024, 15660),
    PcTrend(3211, 6034, 15670),
    PcTrend(3211, 6048, 15680),
    PcTrend(3211, 6058, 15690),
    PcTrend(3211, 6068, 15700),
    PcTrend(3211, 6083, 15710),
    PcTrend(3211, 6093, 15720),
    PcTrend(3211, 6114, 15730),
    PcTrend(3211, 6124, 15740),
    PcTrend(3211, 6134, 15590),
    PcColor(3211, 6602, 15700, 15710, 15720),
    PcCall(3211, 6195, LightningPresetButton),
    PcCall(3211, 6196, LightningPresetButton),
    PcCall(3211, 6197, LightningPresetButton),
    PcCall(3211, 6198, LightningPresetButton),
    // Aura: its template has no additive box, so the switch is read only where one exists
    PcCheck(3212, 6047, 0, &AuraAdditive, PCF_BEFORE),
    PcTrend(3212, 6014, 15750),
    PcTrend(3212, 6024, 15760),
    PcTrend(3212, 6034, 15900),
    PcTrend(3212, 6048, 15770),
    PcTrend(3212, 6058, 15780),
    PcTrend(3212, 6068, 15790),
    PcTrend(3212, 6083, 15800),
    PcTrend(3212, 6093, 15810),
    PcTrend(3212, 6114, 15820),
    PcTrend(3212, 6124, 15860),
    PcColor(3212, 6602, 15830, 15840, 15850, "Inner"),
    PcColor(3212, 6603, 15870, 15880, 15890, "Outer"),
    PcCall(3212, 6195, AuraPresetButton),
    PcCall(3212, 6196, AuraPresetButton),
    PcCall(3212, 6197, AuraPresetButton),
    PcCall(3212, 6198, AuraPresetButton),
    // Fire
    PcCheck(3213, 6047, 0, &FireAdditive, PCF_BEFORE),
    PcTrend(3213, 6014, 15910),
    PcTrend(3213, 6024, 15920),
    PcTrend(3213, 6034, 15930),
    PcTrend(3213, 6048, 15940),
    PcTrend(3213, 6093, 15990),
    PcTrend(3213, 6114, 16000),
    PcTrend(3213, 6124, 16010),
    PcTrend(3213, 6134, 16020),
    PcTrend(3213, 6144, 16030),
    PcTrend(3213, 6154, 16040),
    PcTrend(3213, 6164, 16050),
    PcRow(3213, 6052, PCK_PACKED_COLOR, 0, FireBaseColor, 0, "Base Color"),
    PcRow(3213, 6062, PCK_PACKED_COLOR, 0, FireMidColor, 0, "Mid Color"),
    PcRow(3213, 6073, PCK_PACKED_COLOR, 0, FireEndColor, 0, "End Color"),
    PcRow(3213, 6080, PCK_PACKED_COLOR, 0, FireTipColor, 0, "Tip Color"),
    PcCall(3213, 6195, FirePresetButton),
    PcCall(3213, 6196, FirePresetButton),
    PcCall(3213, 6197, FirePresetButton),
    PcCall(3213, 6198, FirePresetButton),
    PcCall(3213, 6199, FirePresetButton),
    // Pagecurl
    PcCall(3727, 10102, PageCurlTransparencyEdit),
    PcCheck(3727, 1047, 17162),
    PcCheck(3727, 1067, 17164),
    PcCheck(3727, 1068, 0, &PageCurlAlpha),
    PcRadioAlways(3727, 1059, 17163, 0),
    PcRadioAlways(3727, 1060, 17163, 1),
    PcRadioAlways(3727, 1061, 17163, 2),
    PcRadioAlways(3727, 1062, 17163, 3),
    PcTrend(3727, 1034, 17161),
    PcTrend(3727, 1035, 17163),
    PcTrend(3727, 1036, 17162),
    PcTrend(3727, 1049, 17164),
    PcCall(3727, 1038, PageCurlExposure),
    PcCall(3727, 1039, PageCurlHighlight),
    // Particles
    PcCall(3701, 10102, ParticlesFileEdit),
    PcCall(3701, 1036, ParticlesEditSystem),
    PcCall(3701, 1049, ParticlesEditPalette),
    // Ray Trace
    PcCall(3215, 1059, RayTraceAntialiasRadio),
    PcCall(3215, 1060, RayTraceAntialiasRadio),
    PcCall(3215, 1061, RayTraceAntialiasRadio),
    PcCall(3215, 1062, RayTraceAntialiasRadio),
    PcCall(3215, 1063, RayTraceAntialiasRadio),
    PcCall(3215, 10102, RayTraceRecursionEdit),
    PcCall(3215, 10103, RayTracePathEdit),
    PcCall(3215, 10104, RayTraceFileEdit),
    PcCall(3215, 1034, RayTraceBrowse),
    // Julia and Mandelbrot
    PcRow(3216, 10102, PCK_FLOAT, 0, &JuliaP1),
    PcRow(3216, 10103, PCK_FLOAT, 0, &JuliaP2),
    PcRow(3216, 10104, PCK_FLOAT, 0, &JuliaZoom),
    PcRow(3216, 10105, PCK_FLOAT, 0, &JuliaXPan),
    PcRow(3216, 10106, PCK_FLOAT, 0, &JuliaYPan),
    PcCall(3216, 10107, PaletteOffsetEdit),
    PcPalette(3216, 1034, PCK_PALETTE_EDIT, &JuliaPalette),
    PcCheck(3216, 1047, 0, &JuliaLambda),
    PcRow(3217, 10102, PCK_FLOAT, 0, &MandelbrotP1),
    PcRow(3217, 10103, PCK_FLOAT, 0, &MandelbrotP2),
    PcRow(3217, 10104, PCK_FLOAT, 0, &MandelbrotZoom),
    PcRow(3217, 10105, PCK_FLOAT, 0, &MandelbrotXPan),
    PcRow(3217, 10106, PCK_FLOAT, 0, &MandelbrotYPan),
    PcCall(3217, 10107, PaletteOffsetEdit),
    PcPalette(3217, 1034, PCK_PALETTE_EDIT, &MandelbrotPalette),
    // Landscape
    PcCheck(3251, 1000, 0, &LandscapeGouraud),
    PcCheck(3251, 1001, 0, &LandscapeShadows),
    PcCheck(3251, 1003, 0, &LandscapeOverSky),
    PcCheck(3251, 1002, 13372),
    PcCheck(3251, 6011, 13350),
    PcCheck(3251, 6013, 13361),
    PcCheck(3251, 6015, 13365),
    PcCheck(3251, 6017, 13367),
    PcCheck(3251, 6019, 13368),
    PcTrend(3251, 6012, 13350),
    PcTrend(3251, 6014, 13361),
    PcTrend(3251, 6016, 13365),
    PcTrend(3251, 6018, 13367),
    PcTrend(3251, 6666, 13368),
    PcTrend(3251, 6034, 13351),
    PcTrend(3251, 6048, 13352),
    PcTrend(3251, 6058, 13353),
    PcTrend(3251, 6068, 13354),
    PcTrend(3251, 6076, 13355),
    PcTrend(3251, 6083, 13370),
    PcTrend(3251, 6093, 13356),
    PcTrend(3251, 6114, 13357),
    PcTrend(3251, 6124, 13358),
    PcTrend(3251, 6134, 13359),
    PcTrend(3251, 6144, 13360),
    PcTrend(3251, 6154, 13363),
    PcTrend(3251, 6164, 13362),
    PcTrend(3251, 6174, 13364),
    PcTrend(3251, 6184, 13366),
    PcTrend(3251, 6195, 13371),
    PcTrend(3251, 6193, 13369),
    PcTrend(3251, 6196, 13374),
    PcTrend(3251, 6200, 13375),
    PcTrend(3251, 6204, 13376),
    PcTrend(3251, 6208, 13377),
    LAND_PALETTES(3251),
    // Flat Map
    PcTrend(3573, 6083, 13372),
    PcTrend(3573, 6193, 13373),
    LAND_PALETTES(3573),
    // Exfoliation, Crater, Entrainment
    PcTrend(3571, 6014, 17134),
    PcTrend(3571, 6024, 17135),
    PcTrend(3572, 6014, 17136),
    PcTrend(3572, 6024, 17137),
    PcTrend(3572, 6034, 17138),
    PcTrend(3572, 6058, 17139),
    PcCall(3572, 6042, [](HWND, int32_t, int32_t) { EditCraterProfile(); }),
    PcCall(3572, 6073, [](HWND, int32_t, int32_t) { EditEjectaProfile(); }),
    PcTrend(3759, 6014, 17130),
    PcTrend(3759, 6024, 17132),
    PcTrend(3759, 6034, 17131),
    PcTrend(3759, 6048, 17133),
};

const PanelCommandTable PanelCommandsRender = {Rows, sizeof Rows / sizeof Rows[0]};
