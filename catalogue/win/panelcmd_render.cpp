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
#include "services/opids.h"
#include "services/settingsrows.h"

// ---- Lighting ----

// The rows by caption id with their bar and edit, then the switches and the two swatches.
static void FillRowsOf(HWND dialog, int32_t opId, const int32_t (*rows)[3], int count, const int32_t (*checks)[2],
                       int checkCount)
{
    if (!OpTable) return;
    int32_t index = FindOpIndex(opId);
    for (int i = 0; i < count; i++) SetParamScroll(dialog, rows[i][1], rows[i][2], index, rows[i][0]);
    for (int i = 0; i < checkCount; i++) {
        void* value = nullptr;
        int32_t lo, hi;
        if (FindParamEntryRange(index, checks[i][1], &value, &lo, &hi) == 0 && value)
            SetButtonCheck(dialog, checks[i][0], *(int32_t*)value != 0);
    }
    PanelRepaintSwatches(dialog, 1);
}

// Asterize's (Annular's) colour, width, rotation and count rows, its switches and swatches.
static void FillColorSliders(HWND dialog)
{
    static const int32_t rows[][3] = {{10100, 6204, 6206}, {10110, 6212, 6214}, {10120, 6220, 6222},
                                      {10130, 6228, 6230}, {10140, 6236, 6238}, {10150, 6244, 6246},
                                      {10160, 6252, 6254}};
    static const int32_t checks[][2] = {{6258, 10170}, {6262, 10180}, {6266, 10190}};
    FillRowsOf(dialog, OP_ASTERIZE, rows, 7, checks, 3);
}

static void FillColorSliders2(HWND dialog)
{
    static const int32_t rows[][3] = {{10210, 6204, 6206}, {10220, 6212, 6214}, {10230, 6220, 6222}, {10240, 6228, 6230}};
    static const int32_t checks[][2] = {{6262, 10250}};
    FillRowsOf(dialog, OP_ANNULAR, rows, 4, checks, 1);
}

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
    PanelScanLong(text, CurrentOpId == OP_JULIA ? &JuliaPaletteOffset : &MandelbrotPaletteOffset);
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
    PcCheck(OP_ASTERIZE, 6258, 10170),
    PcCheck(OP_ASTERIZE, 6262, 10180),
    PcCheck(OP_ASTERIZE, 6266, 10190),
    PcCall(OP_ASTERIZE, 6274, AsterizePresetButton),
    PcCall(OP_ASTERIZE, 6276, AsterizePresetButton),
    PcCall(OP_ASTERIZE, 6278, AsterizePresetButton),
    PcCall(OP_ASTERIZE, 6280, AsterizePresetButton),
    PcCall(OP_ASTERIZE, 6282, AsterizePresetButton),
    PcCall(OP_ASTERIZE, 6284, AsterizePresetButton),
    PcCall(OP_ASTERIZE, 6286, AsterizePresetButton),
    PcCall(OP_ASTERIZE, 6288, AsterizePresetButton),
    PcCall(OP_ASTERIZE, 6273, AsterizeProfile),
    PcTrend(OP_ASTERIZE, 6208, 10100),
    PcTrend(OP_ASTERIZE, 6216, 10110),
    PcTrend(OP_ASTERIZE, 6224, 10120),
    PcTrend(OP_ASTERIZE, 6232, 10130),
    PcTrend(OP_ASTERIZE, 6240, 10140),
    PcTrend(OP_ASTERIZE, 6248, 10150),
    PcTrend(OP_ASTERIZE, 6256, 10160),
    PcTrend(OP_ASTERIZE, 6260, 10170),
    PcTrend(OP_ASTERIZE, 6264, 10180),
    PcTrend(OP_ASTERIZE, 6268, 10190),
    SETTINGS(OP_ASTERIZE),
    PcColor(OP_ASTERIZE, 6602, 10100, 10110, 10120),
    // Annular
    PcCheck(OP_ANNULAR, 6262, 10250),
    PcCall(OP_ANNULAR, 6294, AnnularPresetButton),
    PcCall(OP_ANNULAR, 6296, AnnularPresetButton),
    PcCall(OP_ANNULAR, 6298, AnnularPresetButton),
    PcCall(OP_ANNULAR, 6300, AnnularPresetButton),
    PcCall(OP_ANNULAR, 6302, AnnularPresetButton),
    PcCall(OP_ANNULAR, 6304, AnnularPresetButton),
    PcCall(OP_ANNULAR, 6273, AnnularProfile),
    PcTrend(OP_ANNULAR, 6208, 10210),
    PcTrend(OP_ANNULAR, 6216, 10220),
    PcTrend(OP_ANNULAR, 6224, 10230),
    PcTrend(OP_ANNULAR, 6232, 10240),
    PcTrend(OP_ANNULAR, 6264, 10250),
    SETTINGS(OP_ANNULAR),
    PcColor(OP_ANNULAR, 6602, 10210, 10220, 10230),
    // Refract
    PcTrend(OP_REFRACT, 6034, 10310),
    PcCall(OP_REFRACT, 6042, RefractPreset),
    PcCall(OP_REFRACT, 6044, RefractPreset),
    PcCall(OP_REFRACT, 6046, RefractPreset),
    PcCall(OP_REFRACT, 6048, RefractPreset),
    PcCall(OP_REFRACT, 6011, RefractProfile),
    PcCall(OP_REFRACT, 6012, RefractProfile),
    PcCall(OP_REFRACT, 6013, RefractProfile),
    PcCall(OP_REFRACT, 6014, RefractProfile),
    PcCall(OP_REFRACT, 6015, RefractProfile),
    PcCall(OP_REFRACT, 6016, RefractProfile),
    PcCall(OP_REFRACT, 6021, RefractProfile),
    PcCall(OP_REFRACT, 6022, RefractProfile),
    PcCall(OP_REFRACT, 6023, RefractProfile),
    PcCall(OP_REFRACT, 6024, RefractProfile),
    PcCall(OP_REFRACT, 6025, RefractProfile),
    PcCall(OP_REFRACT, 6026, RefractProfile),
    SETTINGS(OP_REFRACT),
    // Shine
    PcTrend(OP_SHINE, 6014, 10410),
    PcTrend(OP_SHINE, 6024, 10420),
    PcTrend(OP_SHINE, 6034, 10430),
    PcTrend(OP_SHINE, 6048, 10440),
    // Lightning: the additive switch first on every command
    PcCheck(OP_LIGHTNING, 6047, 0, &LightningAdditive, PCF_BEFORE),
    PcTrend(OP_LIGHTNING, 6014, 15650),
    PcTrend(OP_LIGHTNING, 6024, 15660),
    PcTrend(OP_LIGHTNING, 6034, 15670),
    PcTrend(OP_LIGHTNING, 6048, 15680),
    PcTrend(OP_LIGHTNING, 6058, 15690),
    PcTrend(OP_LIGHTNING, 6068, 15700),
    PcTrend(OP_LIGHTNING, 6083, 15710),
    PcTrend(OP_LIGHTNING, 6093, 15720),
    PcTrend(OP_LIGHTNING, 6114, 15730),
    PcTrend(OP_LIGHTNING, 6124, 15740),
    PcTrend(OP_LIGHTNING, 6134, 15590),
    PcColor(OP_LIGHTNING, 6602, 15700, 15710, 15720),
    PcCall(OP_LIGHTNING, 6195, LightningPresetButton),
    PcCall(OP_LIGHTNING, 6196, LightningPresetButton),
    PcCall(OP_LIGHTNING, 6197, LightningPresetButton),
    PcCall(OP_LIGHTNING, 6198, LightningPresetButton),
    // Aura: its template has no additive box, so the switch is read only where one exists
    PcCheck(OP_AURA, 6047, 0, &AuraAdditive, PCF_BEFORE),
    PcTrend(OP_AURA, 6014, 15750),
    PcTrend(OP_AURA, 6024, 15760),
    PcTrend(OP_AURA, 6034, 15900),
    PcTrend(OP_AURA, 6048, 15770),
    PcTrend(OP_AURA, 6058, 15780),
    PcTrend(OP_AURA, 6068, 15790),
    PcTrend(OP_AURA, 6083, 15800),
    PcTrend(OP_AURA, 6093, 15810),
    PcTrend(OP_AURA, 6114, 15820),
    PcTrend(OP_AURA, 6124, 15860),
    PcColor(OP_AURA, 6602, 15830, 15840, 15850, "Inner"),
    PcColor(OP_AURA, 6603, 15870, 15880, 15890, "Outer"),
    PcCall(OP_AURA, 6195, AuraPresetButton),
    PcCall(OP_AURA, 6196, AuraPresetButton),
    PcCall(OP_AURA, 6197, AuraPresetButton),
    PcCall(OP_AURA, 6198, AuraPresetButton),
    // Fire
    PcCheck(OP_FIRE, 6047, 0, &FireAdditive, PCF_BEFORE),
    PcTrend(OP_FIRE, 6014, 15910),
    PcTrend(OP_FIRE, 6024, 15920),
    PcTrend(OP_FIRE, 6034, 15930),
    PcTrend(OP_FIRE, 6048, 15940),
    PcTrend(OP_FIRE, 6093, 15990),
    PcTrend(OP_FIRE, 6114, 16000),
    PcTrend(OP_FIRE, 6124, 16010),
    PcTrend(OP_FIRE, 6134, 16020),
    PcTrend(OP_FIRE, 6144, 16030),
    PcTrend(OP_FIRE, 6154, 16040),
    PcTrend(OP_FIRE, 6164, 16050),
    PcRow(OP_FIRE, 6052, PCK_PACKED_COLOR, 0, FireBaseColor, 0, "Base Color"),
    PcRow(OP_FIRE, 6062, PCK_PACKED_COLOR, 0, FireMidColor, 0, "Mid Color"),
    PcRow(OP_FIRE, 6073, PCK_PACKED_COLOR, 0, FireEndColor, 0, "End Color"),
    PcRow(OP_FIRE, 6080, PCK_PACKED_COLOR, 0, FireTipColor, 0, "Tip Color"),
    PcCall(OP_FIRE, 6195, FirePresetButton),
    PcCall(OP_FIRE, 6196, FirePresetButton),
    PcCall(OP_FIRE, 6197, FirePresetButton),
    PcCall(OP_FIRE, 6198, FirePresetButton),
    PcCall(OP_FIRE, 6199, FirePresetButton),
    // Pagecurl
    PcCall(OP_PAGECURL, 10102, PageCurlTransparencyEdit),
    PcCheck(OP_PAGECURL, 1047, 17162),
    PcCheck(OP_PAGECURL, 1067, 17164),
    PcCheck(OP_PAGECURL, 1068, 0, &PageCurlAlpha),
    PcRadioAlways(OP_PAGECURL, 1059, 17163, 0),
    PcRadioAlways(OP_PAGECURL, 1060, 17163, 1),
    PcRadioAlways(OP_PAGECURL, 1061, 17163, 2),
    PcRadioAlways(OP_PAGECURL, 1062, 17163, 3),
    PcTrend(OP_PAGECURL, 1034, 17161),
    PcTrend(OP_PAGECURL, 1035, 17163),
    PcTrend(OP_PAGECURL, 1036, 17162),
    PcTrend(OP_PAGECURL, 1049, 17164),
    PcCall(OP_PAGECURL, 1038, PageCurlExposure),
    PcCall(OP_PAGECURL, 1039, PageCurlHighlight),
    // Particles
    PcCall(OP_PARTICLES, 10102, ParticlesFileEdit),
    PcCall(OP_PARTICLES, 1036, ParticlesEditSystem, PCF_ANY_TIME),   // its test draws a copy of its own
    PcCall(OP_PARTICLES, 1049, ParticlesEditPalette),
    // Ray Trace
    PcCall(OP_RAY_TRACE, 1059, RayTraceAntialiasRadio),
    PcCall(OP_RAY_TRACE, 1060, RayTraceAntialiasRadio),
    PcCall(OP_RAY_TRACE, 1061, RayTraceAntialiasRadio),
    PcCall(OP_RAY_TRACE, 1062, RayTraceAntialiasRadio),
    PcCall(OP_RAY_TRACE, 1063, RayTraceAntialiasRadio),
    PcCall(OP_RAY_TRACE, 10102, RayTraceRecursionEdit),
    PcCall(OP_RAY_TRACE, 10103, RayTracePathEdit),
    PcCall(OP_RAY_TRACE, 10104, RayTraceFileEdit),
    PcCall(OP_RAY_TRACE, 1034, RayTraceBrowse),
    // Julia and Mandelbrot
    PcRow(OP_JULIA, 10102, PCK_FLOAT, 0, &JuliaP1),
    PcRow(OP_JULIA, 10103, PCK_FLOAT, 0, &JuliaP2),
    PcRow(OP_JULIA, 10104, PCK_FLOAT, 0, &JuliaZoom),
    PcRow(OP_JULIA, 10105, PCK_FLOAT, 0, &JuliaXPan),
    PcRow(OP_JULIA, 10106, PCK_FLOAT, 0, &JuliaYPan),
    PcCall(OP_JULIA, 10107, PaletteOffsetEdit),
    PcPalette(OP_JULIA, 1034, PCK_PALETTE_EDIT, &JuliaPalette),
    PcCheck(OP_JULIA, 1047, 0, &JuliaLambda),
    PcRow(OP_MANDELBROT, 10102, PCK_FLOAT, 0, &MandelbrotP1),
    PcRow(OP_MANDELBROT, 10103, PCK_FLOAT, 0, &MandelbrotP2),
    PcRow(OP_MANDELBROT, 10104, PCK_FLOAT, 0, &MandelbrotZoom),
    PcRow(OP_MANDELBROT, 10105, PCK_FLOAT, 0, &MandelbrotXPan),
    PcRow(OP_MANDELBROT, 10106, PCK_FLOAT, 0, &MandelbrotYPan),
    PcCall(OP_MANDELBROT, 10107, PaletteOffsetEdit),
    PcPalette(OP_MANDELBROT, 1034, PCK_PALETTE_EDIT, &MandelbrotPalette),
    // Landscape
    PcCheck(OP_LANDSCAPE, 1000, 0, &LandscapeGouraud),
    PcCheck(OP_LANDSCAPE, 1001, 0, &LandscapeShadows),
    PcCheck(OP_LANDSCAPE, 1003, 0, &LandscapeOverSky),
    PcCheck(OP_LANDSCAPE, 1002, 13372),
    PcCheck(OP_LANDSCAPE, 6011, 13350),
    PcCheck(OP_LANDSCAPE, 6013, 13361),
    PcCheck(OP_LANDSCAPE, 6015, 13365),
    PcCheck(OP_LANDSCAPE, 6017, 13367),
    PcCheck(OP_LANDSCAPE, 6019, 13368),
    PcTrend(OP_LANDSCAPE, 6012, 13350),
    PcTrend(OP_LANDSCAPE, 6014, 13361),
    PcTrend(OP_LANDSCAPE, 6016, 13365),
    PcTrend(OP_LANDSCAPE, 6018, 13367),
    PcTrend(OP_LANDSCAPE, 6666, 13368),
    PcTrend(OP_LANDSCAPE, 6034, 13351),
    PcTrend(OP_LANDSCAPE, 6048, 13352),
    PcTrend(OP_LANDSCAPE, 6058, 13353),
    PcTrend(OP_LANDSCAPE, 6068, 13354),
    PcTrend(OP_LANDSCAPE, 6076, 13355),
    PcTrend(OP_LANDSCAPE, 6083, 13370),
    PcTrend(OP_LANDSCAPE, 6093, 13356),
    PcTrend(OP_LANDSCAPE, 6114, 13357),
    PcTrend(OP_LANDSCAPE, 6124, 13358),
    PcTrend(OP_LANDSCAPE, 6134, 13359),
    PcTrend(OP_LANDSCAPE, 6144, 13360),
    PcTrend(OP_LANDSCAPE, 6154, 13363),
    PcTrend(OP_LANDSCAPE, 6164, 13362),
    PcTrend(OP_LANDSCAPE, 6174, 13364),
    PcTrend(OP_LANDSCAPE, 6184, 13366),
    PcTrend(OP_LANDSCAPE, 6195, 13371),
    PcTrend(OP_LANDSCAPE, 6193, 13369),
    PcTrend(OP_LANDSCAPE, 6196, 13374),
    PcTrend(OP_LANDSCAPE, 6200, 13375),
    PcTrend(OP_LANDSCAPE, 6204, 13376),
    PcTrend(OP_LANDSCAPE, 6208, 13377),
    LAND_PALETTES(OP_LANDSCAPE),
    // Flat Map
    PcTrend(OP_FLAT_MAP, 6083, 13372),
    PcTrend(OP_FLAT_MAP, 6193, 13373),
    LAND_PALETTES(OP_FLAT_MAP),
    // Exfoliation, Crater, Entrainment
    PcTrend(OP_EXFOLIATION, 6014, 17134),
    PcTrend(OP_EXFOLIATION, 6024, 17135),
    PcTrend(OP_CRATER, 6014, 17136),
    PcTrend(OP_CRATER, 6024, 17137),
    PcTrend(OP_CRATER, 6034, 17138),
    PcTrend(OP_CRATER, 6058, 17139),
    PcCall(OP_CRATER, 6042, [](HWND, int32_t, int32_t) { EditCraterProfile(); }),
    PcCall(OP_CRATER, 6073, [](HWND, int32_t, int32_t) { EditEjectaProfile(); }),
    PcTrend(OP_ENTRAINMENT, 6014, 17130),
    PcTrend(OP_ENTRAINMENT, 6024, 17132),
    PcTrend(OP_ENTRAINMENT, 6034, 17131),
    PcTrend(OP_ENTRAINMENT, 6048, 17133),
};

const PanelCommandTable PanelCommandsRender = {Rows, sizeof Rows / sizeof Rows[0]};
