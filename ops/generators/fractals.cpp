// Julia (with its Lambda variant) and Mandelbrot: escape-time fractals over the whole action
// image. The image spans -2..2 on both axes at zoom 1; a pixel gets the palette entry of the
// step its orbit escaped at, shifted by the offset, or black when it never escapes.
#include "ops/generators/generatorops.h"

#include "core/image.h"
#include "display/palette.h"
#include "opframework/applydrivers.h"
#include "ops/geometry/geometryops.h"
#include "services/globaltables.h"
#include "services/opids.h"
#include "services/progress.h"

float JuliaP1 = -0.455593f;
float JuliaP2 = 0.571186f;
float JuliaZoom = 1.0f;
float JuliaXPan;
float JuliaYPan;
int32_t JuliaPaletteOffset;
int32_t JuliaLambda;

float MandelbrotP1;
float MandelbrotP2;
float MandelbrotZoom = 1.0f;
float MandelbrotXPan;
float MandelbrotYPan;
int32_t MandelbrotPaletteOffset;

enum FractalMap { MAP_MANDELBROT, MAP_JULIA, MAP_LAMBDA };

// What one row of the picture needs: the palette, the map's constants and the window.
struct FractalFrame {
    int32_t Map;
    int32_t Steps;     // the palette's entry count: the most steps an orbit takes
    int32_t Offset;
    double P1, P2;
    double Sx, Sy, Hx, Hy, XPan, YPan;
    const PaletteRecord* Palette;
};

// The palette entry of an orbit that escaped after step i.
static inline int32_t EscapeEntry(int32_t i, const FractalFrame& f)
{
    int64_t k = (int64_t)i + f.Offset;
    if (k >= f.Steps) k %= f.Steps;
    return k < 0 ? 0 : (int32_t)k;
}

// The step an orbit starting at z with constant c escapes after, or -1. re2, im2 and the
// doubled product are kept from one step to the next, so a step costs three multiplications.
static inline int32_t EscapeQuadratic(double re, double im, double cre, double cim, int32_t steps)
{
    double re2 = re * re, im2 = im * im;
    for (int32_t i = 0; i < steps; i++) {
        double twice = 2.0 * re * im;
        re = re2 - im2 + cre;
        im = twice + cim;
        re2 = re * re;
        im2 = im * im;
        if (re2 + im2 > 4.0) return i;
    }
    return -1;
}

// z = lambda (z - z^2), lambda = (p1, p2).
static inline int32_t EscapeLambda(double re, double im, double p1, double p2, int32_t steps)
{
    double re2 = re * re, im2 = im * im;
    for (int32_t i = 0; i < steps; i++) {
        double a = re - re2 + im2;
        double b = im - 2.0 * re * im;
        re = p1 * a - p2 * b;
        im = p1 * b + p2 * a;
        re2 = re * re;
        im2 = im * im;
        if (re2 + im2 > 4.0) return i;
    }
    return -1;
}

static void FractalRow(uint8_t* row, int32_t width, int32_t y, const FractalFrame& f)
{
    const double im0 = (y - f.Hy) / f.Sy + f.YPan;
    for (int32_t x = 0; x < width; x++, row += 4) {
        const double re0 = (x - f.Hx) / f.Sx + f.XPan;
        int32_t i;
        switch (f.Map) {
        case MAP_MANDELBROT: i = EscapeQuadratic(f.P1, f.P2, re0, im0, f.Steps); break;
        case MAP_JULIA: i = EscapeQuadratic(re0, im0, f.P1, f.P2, f.Steps); break;
        default: i = EscapeLambda(re0, im0, f.P1, f.P2, f.Steps); break;
        }
        if (i < 0) {
            row[0] = row[1] = row[2] = 0;
            continue;
        }
        const int32_t k = EscapeEntry(i, f);
        row[0] = f.Palette->Red[k];
        row[1] = f.Palette->Green[k];
        row[2] = f.Palette->Blue[k];
    }
}

static int RenderFractal(ImageRecord* image, int32_t map, const PaletteRecord* palette, int32_t offset, float p1,
                         float p2, float zoom, float xpan, float ypan)
{
    FractalFrame f;
    f.Map = map;
    // A count beyond the palette's arrays (a damaged palette file) is cut to what they hold.
    const uint32_t count = palette ? palette->Count : 0, most = PALETTE_MAX_ENTRIES;
    f.Steps = (int32_t)(count > most ? most : count);
    f.Offset = offset;
    f.Palette = palette;
    f.P1 = p1;
    f.P2 = p2;
    int rc = ImageLock(image);
    if (rc != 0) return rc;
    static const char* const Titles[] = {"Mandelbrot", "Julia", "Lambda"};
    BeginProgressAbortable(Titles[map], image->Height, 2);
    const double z = zoom == 0.0f ? 1.0 : (double)zoom;
    f.Sx = image->Width / 4.0 * z;
    f.Sy = image->Height / 4.0 * z;
    f.Hx = image->Width / 2.0;
    f.Hy = image->Height / 2.0;
    f.XPan = xpan;
    f.YPan = ypan;
    for (int32_t y = 0; y < image->Height; y++) {
        if (StepProgress(y)) break;
        FractalRow(ImagePixel(image, 0, y), image->Width, y, f);
    }
    ImageUnlock(image);
    EndProgress();
    return 0;
}

int RenderJulia(ImageRecord* image, float p1, float p2, float zoom, float xpan, float ypan)
{
    return RenderFractal(image, JuliaLambda ? MAP_LAMBDA : MAP_JULIA, JuliaPalette, JuliaPaletteOffset, p1, p2, zoom,
                         xpan, ypan);
}

int RenderMandelbrot(ImageRecord* image, float p1, float p2, float zoom, float xpan, float ypan)
{
    return RenderFractal(image, MAP_MANDELBROT, MandelbrotPalette, MandelbrotPaletteOffset, p1, p2, zoom, xpan, ypan);
}

int JuliaWorker(uint8_t*, uint8_t*)
{
    return RenderJulia(StrokeOpImage, JuliaP1, JuliaP2, JuliaZoom, JuliaXPan, JuliaYPan);
}

int MandelbrotWorker(uint8_t*, uint8_t*)
{
    return RenderMandelbrot(StrokeOpImage, MandelbrotP1, MandelbrotP2, MandelbrotZoom, MandelbrotXPan, MandelbrotYPan);
}

static const OpRowSpec JuliaRows[] = {
    // value, palette slot, caption id, kind, slider, entry, period, table
    {&JuliaP1, nullptr, 17148, PARAM_FLOAT, 0, 255, -360, 360, 0, ""},                // "Julia P1"
    {&JuliaP2, nullptr, 17149, PARAM_FLOAT, 0, 255, -360, 360, 0, ""},                // "Julia P2"
    {&JuliaZoom, nullptr, 17152, PARAM_FLOAT, 0, 255, -360, 360, 0, ""},              // "Julia Zoom"
    {&JuliaXPan, nullptr, 17155, PARAM_FLOAT, 0, 255, -360, 360, 0, ""},              // "Julia X Pan"
    {&JuliaYPan, nullptr, 17156, PARAM_FLOAT, 0, 255, -360, 360, 0, ""},              // "Julia Y Pan"
    {&JuliaPaletteOffset, nullptr, 17157, PARAM_INT, 0, 255, -360, 360, 0, ""},       // "Palette Offset"
    {nullptr, &JuliaPalette, 17200, PARAM_PALETTE1, 0, 255, -360, 360, 0, "juliapal"},   // "Palette"
};
// Its panel's bars, what the panel shows in its other controls, and what they do.
static const OpCommandRow JuliaCommands[] = {
    PanelRow(10102, PCK_FLOAT, 0, &JuliaP1),
    PanelRow(10103, PCK_FLOAT, 0, &JuliaP2),
    PanelRow(10104, PCK_FLOAT, 0, &JuliaZoom),
    PanelRow(10105, PCK_FLOAT, 0, &JuliaXPan),
    PanelRow(10106, PCK_FLOAT, 0, &JuliaYPan),
    PanelPalette(1034, PCK_PALETTE_EDIT, &JuliaPalette),
    PanelCheck(1047, 0, &JuliaLambda),
};
// Its panel: the caption, then the controls that tools/gen_opdialogs.py lays out.
static const char JuliaPanel[] = R"panel(caption "Julia"
    edit 10102 "P1 (-2.0 to 2.0)"
    edit 10103 "P2 (-2.0 to 2.0)"
    edit 10104 "Zoom Factor"
    edit 10105 "X Pan"
    edit 10106 "Y Pan"
    edit 10107 "Palette Offset"
    button 1034 "Set Palette"
    check 1047 "Lambda"
)panel";
// Its script keywords: each argument in order and where it goes.
static const OpKeywordSpec JuliaKeywords[] = {
    // keyword, count, runs, arguments
    {"JULIA", 7, 1, {KwReal(0), KwReal(1), KwReal(2), KwReal(3), KwReal(4), KwInt(5), KW_VAR_FLAG(JuliaLambda)}},
};
extern const OpSpec JuliaOpRow = {
    // id, dialog {template, controls}, flags, run {Setup, Prepare, ApplyDriver, Worker, MapWorker, MapCoords, Finish}, panel, rows, keywords
    OP_JULIA, {"JULIAD", JuliaPanel, nullptr, nullptr, JuliaCommands}, OPF_WHOLE_IMAGE,
    {StoreStrokeOpImage, nullptr, ApplyWholeImage, JuliaWorker, nullptr, nullptr, nullptr},
    {},
    JuliaRows, JuliaKeywords};

static const OpRowSpec MandelbrotRows[] = {
    // value, palette slot, caption id, kind, slider, entry, period, table
    {&MandelbrotP1, nullptr, 17150, PARAM_FLOAT, 0, 255, -360, 360, 0, ""},                // "Mandelbrot p1"
    {&MandelbrotP2, nullptr, 17151, PARAM_FLOAT, 0, 255, -360, 360, 0, ""},                // "Mandelbrot p2"
    {&MandelbrotZoom, nullptr, 17165, PARAM_FLOAT, 0, 255, -360, 360, 0, ""},              // "Mandel Zoom"
    {&MandelbrotXPan, nullptr, 17166, PARAM_FLOAT, 0, 255, -360, 360, 0, ""},              // "Mandel X Pan"
    {&MandelbrotYPan, nullptr, 17167, PARAM_FLOAT, 0, 255, -360, 360, 0, ""},              // "Mandel Y Pan"
    {&MandelbrotPaletteOffset, nullptr, 17168, PARAM_INT, 0, 255, -360, 360, 0, ""},       // "Palette Offset"
    {nullptr, &MandelbrotPalette, 17245, PARAM_PALETTE1, 0, 255, -360, 360, 0, "mandpal"},   // "Palette"
};
// Its panel's bars, what the panel shows in its other controls, and what they do.
static const OpCommandRow MandelbrotCommands[] = {
    PanelRow(10102, PCK_FLOAT, 0, &MandelbrotP1),
    PanelRow(10103, PCK_FLOAT, 0, &MandelbrotP2),
    PanelRow(10104, PCK_FLOAT, 0, &MandelbrotZoom),
    PanelRow(10105, PCK_FLOAT, 0, &MandelbrotXPan),
    PanelRow(10106, PCK_FLOAT, 0, &MandelbrotYPan),
    PanelPalette(1034, PCK_PALETTE_EDIT, &MandelbrotPalette),
};
// Its panel: the caption, then the controls that tools/gen_opdialogs.py lays out.
static const char MandelbrotPanel[] = R"panel(caption "Mandelbrot"
    edit 10102 "P1 (0 for Mandelbrot)"
    edit 10103 "P2 (0 for Mandelbrot)"
    edit 10104 "Zoom Factor"
    edit 10105 "X Pan"
    edit 10106 "Y Pan"
    edit 10107 "Palette Offset"
    button 1034 "Set Palette"
)panel";
// Its script keywords: each argument in order and where it goes.
static const OpKeywordSpec MandelbrotKeywords[] = {
    // keyword, count, runs, arguments
    {"MANDELBROT", 6, 1, {KwReal(0), KwReal(1), KwReal(2), KwReal(3), KwReal(4), KwInt(5)}},
};
extern const OpSpec MandelbrotOpRow = {
    // id, dialog {template, controls}, flags, run {Setup, Prepare, ApplyDriver, Worker, MapWorker, MapCoords, Finish}, panel, rows, keywords
    OP_MANDELBROT, {"MANDELD", MandelbrotPanel, nullptr, nullptr, MandelbrotCommands}, OPF_WHOLE_IMAGE,
    {StoreStrokeOpImage, nullptr, ApplyWholeImage, MandelbrotWorker, nullptr, nullptr, nullptr},
    {},
    MandelbrotRows, MandelbrotKeywords};
