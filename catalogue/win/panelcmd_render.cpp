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
    // With no operation table there is no index to look up, so the panel is left as it is,
    // swatches included.
    if (!OpTable) return;
    int32_t index = FindOpIndex(opId);
    // Each row is a triple of parameter id, bar and edit. SetParamScroll takes the bar and the
    // edit first and the parameter id last, so the columns are not passed in the order they are
    // stored.
    for (int i = 0; i < count; i++) SetParamScroll(dialog, rows[i][1], rows[i][2], index, rows[i][0]);
    for (int i = 0; i < checkCount; i++) {
        void* value = nullptr;
        int32_t lo, hi;
        // A switch whose parameter is not found, or has no value behind it, keeps the state it has
        // in the dialog. The range comes with the lookup and is not used here, as a check box
        // needs only zero or not zero.
        if (FindParamEntryRange(index, checks[i][1], &value, &lo, &hi) == 0 && value)
            SetButtonCheck(dialog, checks[i][0], *(int32_t*)value != 0);
    }
    // The swatches come last, once the rows and switches show the new values.
    PanelRepaintSwatches(dialog, 1);
}

// Asterize's (Annular's) colour, width, rotation and count rows, its switches and swatches.
static void FillColorSliders(HWND dialog)
{
    // The bars are 8 ids apart and each edit is its bar plus 2: the second row is bar 6212 with
    // edit 6214 for parameter 10110. A new row must use ids that exist in the dialog.
    static const int32_t rows[][3] = {{10100, 6204, 6206}, {10110, 6212, 6214}, {10120, 6220, 6222},
                                      {10130, 6228, 6230}, {10140, 6236, 6238}, {10150, 6244, 6246},
                                      {10160, 6252, 6254}};
    // These pairs are the check box first and then its parameter, the other way round from the
    // rows above.
    static const int32_t checks[][2] = {{6258, 10170}, {6262, 10180}, {6266, 10190}};
    // The counts 7 and 3 are written by hand and must match the two arrays. A larger number would
    // read past the end, a smaller one would leave the last controls unfilled.
    FillRowsOf(dialog, OP_ASTERIZE, rows, 7, checks, 3);
}

static void FillColorSliders2(HWND dialog)
{
    // The control ids are the same as the first four of Asterize, but the parameters are Annular's
    // own. Bar 6204 stands for 10210 here and for 10100 there, so the two tables cannot be
    // exchanged.
    static const int32_t rows[][3] = {{10210, 6204, 6206}, {10220, 6212, 6214}, {10230, 6220, 6222}, {10240, 6228, 6230}};
    static const int32_t checks[][2] = {{6262, 10250}};
    // The counts 4 and 1 must follow the arrays, as for Asterize.
    FillRowsOf(dialog, OP_ANNULAR, rows, 4, checks, 1);
}

// The control id itself picks the preset. A nonzero result from AsterizePreset ends the command
// with the panel untouched; otherwise an open profile window is repainted and the sliders are read
// again from the parameters.
static void AsterizePresetButton(HWND dialog, int32_t control, int32_t)
{
    if (AsterizePreset(control)) return;
    RepaintProfileWindowIfOpen();
    FillColorSliders(dialog);
}

// It runs like the Asterize button, but refills through FillColorSliders2, since the same control
// ids belong to other parameters here.
static void AnnularPresetButton(HWND dialog, int32_t control, int32_t)
{
    if (AnnularPreset(control)) return;
    RepaintProfileWindowIfOpen();
    FillColorSliders2(dialog);
}

// A thin adapter: the table calls its handlers with dialog, control and code, none of which the
// editor needs.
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
    // The four buttons have even ids, so halving the distance gives the preset: 6042 is 0, 6046 is
    // 2 and 6048 is 3. The profile window is repainted only when the preset reports zero.
    if (ColorProfilesPreset((control - 6042) / 2) == 0) RepaintProfileWindowIfOpen();
}

// The twelve profile buttons: 6011..6016 circumferential, 6021..6026 radial; the string whose
// id is the control id titles the window.
static void RefractProfile(HWND, int32_t control, int32_t)
{
    // The two runs of ids are joined into one index. 6011 to 6016 become 0 to 5, and 6021 to 6026
    // become 6 to 11; for example 6023 gives 6 + 6023 - 6021 = 8.
    int32_t index = control <= 6016 ? control - 6011 : 6 + control - 6021;
    // The index is tested first, so a stray control id allocates nothing. RefractProfiles is read
    // only after AllocColorProfiles has returned zero.
    if (index < 0 || index > 11 || AllocColorProfiles() != 0) return;
    // The first profile of each half, index 0 or 6 (buttons 6011 and 6021), runs up to 360. The
    // other ten run up to 100.
    int32_t high = index % 6 == 0 ? 360 : 100;
    OpenProfileWindow(RefractProfiles[index], LoadMessageString(control), 0, high);
}

// ---- Plasma ----

static void LightningPresetButton(HWND, int32_t control, int32_t)
{
    // Buttons 6195 to 6198 give presets 0 to 3. The ids must stay consecutive, as the preset is
    // only the distance from the first one.
    LightningPreset(control - 6195);
    // A preset can touch several settings at once, so the whole panel is filled again instead of
    // single controls.
    FillOpPanel();
}

static void AuraPresetButton(HWND, int32_t control, int32_t)
{
    // The ids are the same as Lightning's; the operation in the table row decides which handler
    // gets the click.
    AuraPreset(control - 6195);
    FillOpPanel();
}

static void FirePresetButton(HWND, int32_t control, int32_t)
{
    // Fire has one button more than the other two, so 6195 to 6199 give presets 0 to 4.
    FirePreset(control - 6195);
    FillOpPanel();
}

// ---- Pagecurl ----

static void PageCurlTransparencyEdit(HWND dialog, int32_t control, int32_t code)
{
    uint32_t v;
    int ok = PanelEditUnsigned(dialog, control, &v);
    // The success flag goes along with the number, so that PanelPageCurlTransparency also settles
    // the value when the edit could not be read as a number.
    PageCurlTransparency = PanelPageCurlTransparency(ok, v);
    // The kept value is written back only when the edit loses the focus. Doing it on every change
    // would replace the text while the user is still typing.
    if (code == EN_KILLFOCUS) PanelShowKept(dialog, control, PageCurlTransparency, 0);
}

// Lets the user change a colour of three bytes in place. The bytes are widened to ints for
// AskColor and narrowed again afterwards; a nonzero answer leaves the stored colour and the panel
// as they were.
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
    // The text passes through "%s", so a percent sign in a file name is copied as a plain
    // character. A name longer than ParticleSystem is cut and still ends with a zero.
    snprintf(ParticleSystem, sizeof ParticleSystem, "%s", text);
}

static void ParticlesEditSystem(HWND, int32_t, int32_t)
{
    OpenParticleSystemEditor();
    // The panel is filled again after the editor call returns, so that its edit shows the present
    // ParticleSystem.
    FillOpPanel();
}

// The system's file names the palette: it is read into the particle palette first.
static void ParticlesEditPalette(HWND, int32_t, int32_t)
{
    // An empty name or a file that does not exist skips the reading, and the palette is then
    // opened with the colours it already has.
    if (ParticleSystem[0] && FileExists(ParticleSystem)) {
        ParticleSystemRecord scratch = {};
        // The record is needed only for the reading itself. It is freed at once, and only if the
        // read succeeded.
        if (ReadParticleSystem(ParticleSystem, &scratch, 0) == 0) FreeParticleSystem(&scratch);
    }
    if (ParticlePalette) PaletteLibOpen(ParticlePalette);
}

// ---- Ray Trace ----

static void RayTraceAntialiasRadio(HWND dialog, int32_t control, int32_t)
{
    // The radio buttons 1059 to 1063 stand for the values 0 to 4, so the ids must stay consecutive
    // and in this order.
    RayTraceAntialias = control - 1059;
    CheckFiveWayRadio(dialog);
}

static void RayTraceRecursionEdit(HWND dialog, int32_t control, int32_t code)
{
    char text[256];
    PanelEditText(dialog, control, text, sizeof text);
    // The present depth is handed in with the text, and whatever comes back becomes the new depth.
    // The edit itself is corrected only on leaving it, as with the page curl transparency.
    RayTraceRecursion = PanelRecursionDepth(text, RayTraceRecursion);
    CheckFiveWayRadio(dialog);
    if (code == EN_KILLFOCUS) PanelShowKept(dialog, control, RayTraceRecursion, 1);
}

// A folder or a file name is taken whole: "My Scenes" is one folder, not "My".
static void RayTracePathEdit(HWND dialog, int32_t control, int32_t)
{
    char text[256];
    PanelEditText(dialog, control, text, sizeof text);
    // The text is stored on each call, with no check that the folder exists.
    snprintf(RayTracePath, SETTINGS_OP_TEXT, "%s", text);
}

static void RayTraceFileEdit(HWND dialog, int32_t control, int32_t)
{
    char text[256];
    PanelEditText(dialog, control, text, sizeof text);
    snprintf(RayTraceFile, SETTINGS_OP_TEXT, "%s", text);
}

// The list is made of pairs, a shown text and its pattern, each closed by a zero. The literal's
// own final zero follows the last written one and gives the double zero that ends the list.
static const char SceneFilter[] = "*.L3D\0*.l3d\0*.TXT\0*.txt\0All Files (*.*)\0*.*\0";

static void RayTraceBrowse(HWND, int32_t, int32_t)
{
    // The dialog works on copies of the folder and the name. If it returns nonzero, the stored
    // path and file are still the old ones.
    char path[QV_MAX_PATH] = "", folder[QV_MAX_PATH], name[QV_MAX_PATH], extension[QV_MAX_PATH] = "L3D";
    snprintf(folder, sizeof folder, "%s", RayTracePath);
    snprintf(name, sizeof name, "%s", RayTraceFile);
    if (FileDialog(path, folder, name, extension, "Load SceneScript File", SceneFilter, 0, 0) != 0) return;
    // The two settings are written here from the chosen parts, each with its size limit. A nonzero
    // result skips the refresh of the edits.
    if (PanelSceneFileChosen(folder, name, extension, RayTracePath, SETTINGS_OP_TEXT, RayTraceFile, SETTINGS_OP_TEXT))
        return;
    // The panel is reached through OpPanelDialog and not through the handler's argument. Without
    // an open panel the new path and file are kept and simply not shown.
    if (!OpPanelDialog) return;
    SetDlgItemTextA(OpPanelDialog, 10103, RayTracePath);
    SetDlgItemTextA(OpPanelDialog, 10104, RayTraceFile);
}

// ---- Julia and Mandelbrot ----

static void PaletteOffsetEdit(HWND dialog, int32_t control, int32_t)
{
    char text[256];
    PanelEditText(dialog, control, text, sizeof text);
    // Both fractals share this edit and handler, so the current operation decides which offset is
    // written. PanelScanLong gets the address of that setting and not a copy.
    PanelScanLong(text, CurrentOpId == OP_JULIA ? &JuliaPaletteOffset : &MandelbrotPaletteOffset);
}

// ---- Landscape and Flat Map ----

static void GreyLandPalettes(HWND, int32_t, int32_t)
{
    // One button handles both palettes together. The Landscape and Flat Map rows both lead here,
    // because the two operations use the same pair.
    PanelGreyLandPalettes(LandPalette, CliffingPalette);
}

#define SETTINGS(op) PcSimple(op, 6290, PCK_SETTINGS_LOAD), PcSimple(op, 6292, PCK_SETTINGS_SAVE)
#define LAND_PALETTES(op)                                                                                       \
    PcSimple(op, 6500, PCK_SOURCE), PcSimple(op, 6502, PCK_LOAD_SOURCE),                                        \
        PcPalette(op, 6049, PCK_PALETTE_LOAD, &LandPalette), PcPalette(op, 6050, PCK_PALETTE_LOAD, &CliffingPalette), \
        PcPalette(op, 6047, PCK_PALETTE_EDIT, &LandPalette), PcPalette(op, 6051, PCK_PALETTE_EDIT, &CliffingPalette), \
        PcCall(op, 6053, GreyLandPalettes)

// A row is found by operation and control together, as ids repeat: 10102 is the transparency in
// Pagecurl, the system file in Particles and the recursion depth in Ray Trace. Several handlers
// compute their preset or profile from the control id, so a renumbered button needs its handler
// changed as well. The two Crater rows use small lambdas, since their editors take no arguments.
static const PanelCommandRow Rows[] = {
    // Asterize
    PcCall(OP_ASTERIZE, 6274, AsterizePresetButton),
    PcCall(OP_ASTERIZE, 6276, AsterizePresetButton),
    PcCall(OP_ASTERIZE, 6278, AsterizePresetButton),
    PcCall(OP_ASTERIZE, 6280, AsterizePresetButton),
    PcCall(OP_ASTERIZE, 6282, AsterizePresetButton),
    PcCall(OP_ASTERIZE, 6284, AsterizePresetButton),
    PcCall(OP_ASTERIZE, 6286, AsterizePresetButton),
    PcCall(OP_ASTERIZE, 6288, AsterizePresetButton),
    PcCall(OP_ASTERIZE, 6273, AsterizeProfile),
    // Annular
    PcCall(OP_ANNULAR, 6294, AnnularPresetButton),
    PcCall(OP_ANNULAR, 6296, AnnularPresetButton),
    PcCall(OP_ANNULAR, 6298, AnnularPresetButton),
    PcCall(OP_ANNULAR, 6300, AnnularPresetButton),
    PcCall(OP_ANNULAR, 6302, AnnularPresetButton),
    PcCall(OP_ANNULAR, 6304, AnnularPresetButton),
    PcCall(OP_ANNULAR, 6273, AnnularProfile),
    // Refract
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
    // Lightning
    PcCall(OP_LIGHTNING, 6195, LightningPresetButton),
    PcCall(OP_LIGHTNING, 6196, LightningPresetButton),
    PcCall(OP_LIGHTNING, 6197, LightningPresetButton),
    PcCall(OP_LIGHTNING, 6198, LightningPresetButton),
    // Aura
    PcCall(OP_AURA, 6195, AuraPresetButton),
    PcCall(OP_AURA, 6196, AuraPresetButton),
    PcCall(OP_AURA, 6197, AuraPresetButton),
    PcCall(OP_AURA, 6198, AuraPresetButton),
    // Fire
    PcCall(OP_FIRE, 6195, FirePresetButton),
    PcCall(OP_FIRE, 6196, FirePresetButton),
    PcCall(OP_FIRE, 6197, FirePresetButton),
    PcCall(OP_FIRE, 6198, FirePresetButton),
    PcCall(OP_FIRE, 6199, FirePresetButton),
    // Pagecurl
    PcCall(OP_PAGECURL, 10102, PageCurlTransparencyEdit),
    PcCall(OP_PAGECURL, 1038, PageCurlExposure),
    PcCall(OP_PAGECURL, 1039, PageCurlHighlight),
    // Particles
    PcCall(OP_PARTICLES, 10102, ParticlesFileEdit),
    PcCall(OP_PARTICLES, 1036, ParticlesEditSystem, PCF_ANY_TIME),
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
    PcCall(OP_JULIA, 10107, PaletteOffsetEdit),
    PcCall(OP_MANDELBROT, 10107, PaletteOffsetEdit),
    // Landscape
    PcCall(OP_LANDSCAPE, 6053, GreyLandPalettes),
    // Flat Map
    PcCall(OP_FLAT_MAP, 6053, GreyLandPalettes),
    // Exfoliation, Crater, Entrainment
    PcCall(OP_CRATER, 6042, [](HWND, int32_t, int32_t) { EditCraterProfile(); }),
    PcCall(OP_CRATER, 6073, [](HWND, int32_t, int32_t) { EditEjectaProfile(); }),
};

// The count is taken from the array itself, so an added row is included without a second edit. The
// table only points to Rows, which is static and lives as long as the program.
const PanelCommandTable PanelCommandsRender = {Rows, sizeof Rows / sizeof Rows[0]};
