// qvmask <in.asf> <WxH | image file> <out.pgm> [options]: the selection mask an area-selection
// file gives on an image of that size (or the size of that image), built the way a view does
// it, written as a binary PGM. Options, applied in this order after the build:
//   --no-antialias   build without 4 x 4 supersampling    --outline   AutoFill off
//   --feather N      override the file's feather (tenths)  --grow N / --shrink N   passes
//   --trace out.txt  the traced outline as "x y flag" lines
//   --glyphs in.txt  texts (Font mode) from this font data, as fontoracle.py's "glyphs" prints it
//   --pixels N       and at this character height
// Messages go to stderr; the exit code is 0 only when a mask was written.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>

#include "areas/areasettings.h"
#include "areas/asffile.h"
#include "areas/pointlists.h"
#include "areas/selection.h"
#include "core/host.h"
#include "core/image.h"
#include "core/messages.h"
#include "core/text.h"
#include "display/imagelist.h"
#include "display/outputpalette.h"
#include "display/viewhost.h"
#include "imagefiles/loadimage.h"
#include "opframework/opstate.h"
#include "services/shellstate.h"
#include "shell/settingsfile.h"
#include "tests/tools/ttengine.h"
#include "tests/tools/vectorcheck.h"

static int32_t ViewWidth, ViewHeight;

static int PrintDialog(int)
{
    fprintf(stderr, "%s: %s %s\n", MsgBuf.Title, MsgBuf.Text, MsgBuf.Detail);
    return 1;
}

static int PrintBox(const char* text, const char* caption, int)
{
    fprintf(stderr, "%s: %s\n", caption, text);
    return 1;
}

// The headless view shows its image one to one.
static int ClientSize(HostWindow, int32_t* w, int32_t* h)
{
    *w = ViewWidth, *h = ViewHeight;
    return 0;
}

static ImageRecord* TargetImage(const char* target)
{
    int w = 0, h = 0;
    char tail = 0;
    if (sscanf(target, "%dx%d%c", &w, &h, &tail) == 2 && w > 0 && h > 0 && w <= 32768 && h <= 32768)
        return ImageCreate(w, h, "qvmask");
    char path[QV_MAX_PATH];
    snprintf(path, sizeof path, "%s", target);
    return LoadImageFile(path);
}

static int WritePgm(const char* path)
{
    int locked = 0;
    const uint8_t* mask = MaskBytes(&locked);
    if (!mask) return 1;
    FILE* out = fopen(path, "wb");
    if (!out) return 1;
    fprintf(out, "P5\n%d %d\n255\n", MaskWidth, MaskHeight);
    size_t n = (size_t)MaskWidth * (size_t)MaskHeight;
    int rc = fwrite(mask, 1, n, out) != n;
    rc |= fclose(out) != 0;
    MaskRelease(locked);
    return rc;
}

static int WriteTrace(const char* path, ImageRecord* image)
{
    int locked = 0;
    const uint8_t* mask = MaskBytes(&locked);
    if (!mask) return 1;
    ComputeMaskBounds(image, -1);
    int rc = TraceMaskChains(mask, MaskWidth, MaskHeight, SelectionBox[BOX_LEFT], SelectionBox[BOX_TOP],
                             SelectionBox[BOX_RIGHT], SelectionBox[BOX_BOTTOM]);
    MaskRelease(locked);
    FILE* out = rc ? nullptr : fopen(path, "w");
    if (!out) return 1;
    for (int32_t i = 0; i < ImagePointList.Count; i++)
        fprintf(out, "%d %d %d\n", ImagePointList.X[i], ImagePointList.Y[i], ImagePointList.Stroke[i]);
    return fclose(out) != 0;
}

int main(int argc, char** argv)
{
    if (ToolRefusesVectorPath("qvmask")) return 64;
    if (argc < 4) {
        fprintf(stderr, "usage: qvmask <in.asf> <WxH | image> <out.pgm> [--no-antialias] [--outline] "
                        "[--feather N] [--grow N] [--shrink N] [--trace out.txt] [--glyphs in.txt --pixels N]\n");
        return 2;
    }
    HostReset();
    SettingsReset();   // the wand's and the shapes' start values, as the program starts
    static char typed[TYPED_TEXT_SIZE];   // where a text area's Text line goes
    TypedText = typed;
    Host.RunMessageDialog = PrintDialog;
    Host.MessageBox = PrintBox;
    OutputPaletteAlloc();
    SelectionReset();
    int32_t feather = -1, grow = 0, shrink = 0;
    const char* trace = nullptr;
    const char* glyphs = nullptr;
    for (int i = 4; i < argc; i++) {
        if (!strcmp(argv[i], "--no-antialias")) AreaAntialias = 0;
        else if (!strcmp(argv[i], "--outline")) AreaAutoFill = 0;
        else if (!strcmp(argv[i], "--feather") && i + 1 < argc) feather = atoi(argv[++i]);
        else if (!strcmp(argv[i], "--grow") && i + 1 < argc) grow = atoi(argv[++i]);
        else if (!strcmp(argv[i], "--shrink") && i + 1 < argc) shrink = atoi(argv[++i]);
        else if (!strcmp(argv[i], "--trace") && i + 1 < argc) trace = argv[++i];
        else if (!strcmp(argv[i], "--glyphs") && i + 1 < argc) glyphs = argv[++i];
        else if (!strcmp(argv[i], "--pixels") && i + 1 < argc) AreaFontHeight = -atoi(argv[++i]);
        else {
            fprintf(stderr, "qvmask: unknown option %s\n", argv[i]);
            return 2;
        }
    }
    if (glyphs) {
        std::ifstream in(glyphs);
        if (!ttengine::ReadTtGlyphs(in)) {
            fprintf(stderr, "qvmask: no glyphs in %s\n", glyphs);
            return 1;
        }
        AreaFontEngine = &ttengine::TtEngine;
    }
    ImageRecord* image = TargetImage(argv[2]);
    if (!image) return 1;
    ViewWidth = image->Width, ViewHeight = image->Height;
    ViewHost.ClientSize = ClientSize;
    ImageListAppend(image);
    ViewTablesAlloc();
    HostWindow window = (HostWindow)(uintptr_t)0x1000;
    int32_t view = ViewTableAppend(window);
    ViewTable[view].Image = image;
    snprintf(AreaPath, sizeof AreaPath, "%s", argv[1]);
    ReadAreaSelectionFile();
    if (!SelectionFromRecord) return 1;
    if (feather >= 0) Feathering = feather;
    ApplySelectionMask(window, view);
    ActionImage = image;
    int locked = 0;
    if (MaskBytes(&locked)) {
        if (grow) GrowSelectionMask(grow);
        if (shrink) ShrinkSelectionMask(shrink);
    }
    MaskRelease(locked);
    int rc = WritePgm(argv[3]);
    if (!rc && trace) rc = WriteTrace(trace, image);
    printf("mode %d mask %d x %d box %d %d %d %d\n", (int)LastBuiltMode, MaskWidth, MaskHeight,
           SelectionBox[BOX_LEFT], SelectionBox[BOX_TOP], SelectionBox[BOX_RIGHT], SelectionBox[BOX_BOTTOM]);
    return rc;
}
