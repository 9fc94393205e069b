// DOF: two shots of one scene with different focus merged, each pixel from the sharper one.
// Sharpness is an image's difference from a gaussian-blurred copy of itself. The same
// whole-image blur is GaussianBlurImage, the plug-in host's blur service.
#include "ops/geometry/geometryops.h"

#include <cstdlib>
#include <cstring>

#include "core/gausskernel.h"
#include "core/image.h"
#include "core/memory.h"
#include "core/numeric.h"
#include "imagefiles/loadimage.h"
#include "opframework/applydrivers.h"
#include "opframework/bands.h"
#include "opframework/opstate.h"
#include "services/opids.h"
#include "services/progress.h"

int32_t DofAperture = 20;   // tenths of a pixel
ImageRecord* DofImage;

int StoreDofOpImage(ImageRecord* image, int32_t)
{
    DofImage = image;
    return 0;
}

// One whole-image blur: the image, and the copy its rows read.
struct WholeBlur {
    ImageRecord* Image;
    const uint8_t* Copy;
};

// Rows of the image from the kernel's averages of the copy: whole rows at once where the row
// form serves the copy and every channel is blurred, else pixel by pixel.
static void BlurRowsFromCopy(void* context, int32_t, int32_t top, int32_t bottom)
{
    const WholeBlur* blur = (const WholeBlur*)context;
    ImageRecord* image = blur->Image;
    const int32_t w = image->Width, h = image->Height;
    for (int32_t y = top; y <= bottom; y++) {
        const uint8_t* row = OpAlphaMode ? nullptr : GaussRowAverages(blur->Copy, nullptr, w, h, y);
        if (row) {
            memcpy(ImagePixel(image, 0, y), row, (size_t)w * 4);
            continue;
        }
        for (int32_t x = 0; x < w; x++)
            GaussBlendAverage(ImagePixel(image, x, y), 255, blur->Copy, nullptr, w, h, x, y, OpAlphaMode);
    }
}

// The whole image blurred in place by radius tenths of a pixel (held to the blur's range), in
// bands: each row reads only the copy. It stands apart from the operation that may be running
// (its region, its settings and its refusals stay as they are): a radius of 0 leaves the image
// as it is. 0, or 1 when the copy, a lock or the kernel could not be had or a band failed
// (nothing is blurred then). A stop keeps the rows done.
static int BlurWholeImage(ImageRecord* image, int32_t radius, const char* title)
{
    if (!image) return 1;
    radius = ClampInt(radius, 0, GAUSS_MAX_TENTHS);
    if (radius == 0) return 0;
    ImageRecord* copy = LoaderCreateImage(image->Width, image->Height, "ai_bu", 0);
    if (!copy) return 1;
    if (ImageLock(copy) || ImageLock(image)) {
        ImageUnlock(copy);
        ImageDestroy(copy);
        return 1;
    }
    memcpy(copy->Pixels, image->Pixels, (size_t)image->Width * (size_t)image->Height * 4);
    int rc = GaussKernelForTenths(radius) ? 1 : 0;
    if (rc == 0) {
        BeginProgressAbortable(title, image->Height, 2);
        WholeBlur blur = {image, copy->Pixels};
        BandJob job;
        job.Work = BlurRowsFromCopy;
        job.Context = &blur;
        job.Top = 0;
        job.Bottom = image->Height - 1;
        job.Own = 1;
        if (RunBands(job) == BANDS_FAILED) {
            memcpy(image->Pixels, copy->Pixels, (size_t)image->Width * (size_t)image->Height * 4);
            rc = 1;
        }
        EndProgress();
        GaussKernelFree();
    }
    ImageUnlock(image);
    ImageUnlock(copy);
    ImageDestroy(copy);
    return rc;
}

int GaussianBlurImage(ImageRecord* image, int32_t radius)
{
    return BlurWholeImage(image, radius, "Gaussian");
}

int DofBlurCompounding(ImageRecord* image, int32_t radius, int32_t which)
{
    return BlurWholeImage(image, radius, which ? "Compounding S" : "Compounding T");
}

// The common frame of the four passes: sizes checked, both images locked, progress over the
// rows; pass(row of a, row of b, row index) does the work. 0, or 1 .. 4 as the passes give.
template <typename Pass>
static int PairPass(ImageRecord* a, ImageRecord* b, const char* title, Pass pass)
{
    if (a->Width != b->Width) return 1;
    if (a->Height != b->Height) return 2;
    if (ImageLock(a)) return 3;
    if (ImageLock(b)) {
        ImageUnlock(a);
        return 4;
    }
    BeginProgressAbortable(title, a->Height, 2);
    for (int32_t y = 0; y < a->Height; y++) {
        StepProgress(y);   // these passes step but never stop half way
        pass(ImagePixel(a, 0, y), ImagePixel(b, 0, y), y);
    }
    EndProgress();
    ImageUnlock(b);
    ImageUnlock(a);
    return 0;
}

int DofDuplicate(ImageRecord* from, ImageRecord* to, int32_t which)
{
    const size_t row = (size_t)from->Width * 4;
    return PairPass(from, to, which ? "Duplicate S" : "Duplicate T",
                    [row](uint8_t* f, uint8_t* t, int32_t) { memcpy(t, f, row); });
}

int DofDifferencing(ImageRecord* image, ImageRecord* copy, int32_t which)
{
    const int32_t w = image->Width;
    return PairPass(image, copy, which ? "Differencing S" : "Differencing T", [w](uint8_t* p, uint8_t* c, int32_t) {
        for (int32_t x = 0; x < w; x++, p += 4, c += 4)
            for (int k = 0; k < 3; k++) p[k] = (uint8_t)std::abs(p[k] - c[k]);
    });
}

int DofPermute(ImageRecord* first, ImageRecord* second, uint8_t* compray)
{
    const int32_t w = first->Width;
    return PairPass(first, second, "Permute", [w, compray](uint8_t* f, uint8_t* s, int32_t y) {
        uint8_t* out = compray + (size_t)y * (size_t)w;
        for (int32_t x = 0; x < w; x++, f += 4, s += 4) out[x] = (f[0] + f[1] + f[2]) / 3 <= (s[0] + s[1] + s[2]) / 3;
    });
}

int DofSwitch(ImageRecord* target, ImageRecord* other, const uint8_t* compray)
{
    const int32_t w = target->Width;
    return PairPass(target, other, "Switch", [w, compray](uint8_t* t, uint8_t* o, int32_t y) {
        const uint8_t* c = compray + (size_t)y * (size_t)w;
        for (int32_t x = 0; x < w; x++)
            if (!c[x]) memcpy(t + (size_t)x * 4, o + (size_t)x * 4, 4);
    });
}

// Steps 3 .. 8 with the work images locked: 0, or 1 when a pass failed (the source has its
// pixels back in any case).
static int DofMerge(ImageRecord* a, ImageRecord* s, ImageRecord* aBlur, ImageRecord* sBlur, uint8_t* compray)
{
    if (DofDuplicate(s, sBlur, 0) || DofDuplicate(a, aBlur, 1)) return 1;
    int rc = DofBlurCompounding(a, DofAperture, 0) || DofBlurCompounding(s, DofAperture, 1) ||
             DofDifferencing(a, aBlur, 0) || DofDifferencing(s, sBlur, 1) || DofPermute(s, a, compray);
    DofDuplicate(aBlur, a, 0);
    DofDuplicate(sBlur, s, 1);
    return rc || DofSwitch(a, s, compray) ? 1 : 0;
}

int DofWorker(uint8_t*, uint8_t*)
{
    ImageRecord* a = DofImage ? DofImage : ActionImage;
    ImageRecord* s = SourceImage ? SourceImage : a;
    if (!a || a->Width != s->Width || a->Height != s->Height) return 1;
    // Work images that cannot be had fail the run (the driver puts the image back).
    ImageRecord* aBlur = ImageCreate(a->Width, a->Height, "ai_blur");
    ImageRecord* sBlur = ImageCreate(s->Width, s->Height, "si_blur");
    uint8_t* compray = nullptr;
    int rc = 1;
    if (aBlur && sBlur && ImageLock(aBlur) == 0) {
        if (ImageLock(sBlur) == 0) {
            const uint64_t bytes = (uint64_t)a->Width * (uint64_t)a->Height;
            compray = bytes <= 0xFFFFFFF0u ? (uint8_t*)MemAlloc((uint32_t)bytes, "compray") : nullptr;
            if (compray) rc = DofMerge(a, s, aBlur, sBlur, compray);
            ImageUnlock(sBlur);
        }
        ImageUnlock(aBlur);
    }
    if (compray) MemFree(compray);
    ImageDestroy(aBlur);
    ImageDestroy(sBlur);
    return rc;
}

static const OpRowSpec DofRows[] = {
    // value, palette slot, caption id, kind, slider, entry, period, table
    {&DofAperture, nullptr, 17379, 0, 0, 100, 0, 100, 0, ""},   // "Aperature"
};
// Its panel: the caption, then the controls that tools/gen_opdialogs.py lays out.
static const char DofPanel[] = R"panel(caption "Depth Of Field"
    text 6501 "Source Image"
    combo 6500 ""
    button 6502 "Load Source"
    edit 10102 "Aperture"
)panel";
// Its script keywords: each argument in order and where it goes.
static const OpKeywordSpec DofKeywords[] = {
    // keyword, count, runs, arguments
    {"DOF", 1, 1, {KwInt(0)}},
};
const OpSpec DofOpRow = {
    // id, dialog {template, controls}, flags, run {Setup, Prepare, ApplyDriver, Worker, MapWorker, MapCoords, Finish}, panel, rows, keywords
    OP_DOF, {"DOFDLG", DofPanel}, OPF_NEEDS_SOURCE | OPF_WHOLE_IMAGE,
    {StoreDofOpImage, nullptr, ApplyWholeImage, DofWorker, nullptr, nullptr, nullptr},
    {nullptr, OP_PANEL(DofDialogInit), nullptr, nullptr, nullptr, nullptr, OP_PANEL(DofCommand), nullptr, nullptr},
    DofRows, DofKeywords};

int DofRegister(int32_t index, int32_t groupId)
{
    return RegisterOp(index, groupId, DofOpRow);
}
