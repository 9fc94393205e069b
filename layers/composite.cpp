// The layer compositor. A composite clears the master to transparent white and lays every
// visible layer over it from the deepest to the nearest; a run of local-stack layers goes
// into a copy of the layer beneath the run first, and a warp layer resamples what lies below.
#include "layers/composite.h"

#include <cstring>

#include "core/image.h"
#include "core/labelalloc.h"
#include "core/lists.h"
#include "core/numeric.h"
#include "display/viewtable.h"
#include "display/views.h"
#include "layers/layermodes.h"
#include "services/progress.h"

// The pixels a pass writes into: the master, or the working layer of a local stack.
struct CompositeTarget {
    uint8_t* Pixels;
    int32_t Width, Height;
};

// What a pass lays down: a layer's settings over its own pixels or over a working layer.
struct CompositeSource {
    const uint8_t* Pixels;
    int32_t Width, Height;
    int32_t OffsetX, OffsetY;
    int32_t Mode;
    uint32_t Flags;
    int32_t Opacity, Factor;
};

// The part of the target a layer covers, inclusive.
struct CompositeClip {
    int32_t X0, Y0, X1, Y1;
};

static CompositeSource SourceOfLayer(const ImageRecord* layer, const uint8_t* pixels)
{
    CompositeSource s;
    s.Pixels = pixels;
    s.Width = layer->Width;
    s.Height = layer->Height;
    s.OffsetX = layer->OffsetX;
    s.OffsetY = layer->OffsetY;
    s.Mode = layer->TransferMode;
    s.Flags = layer->Flags;
    s.Opacity = LayerClampOpacity(layer->Opacity);
    s.Factor = LayerClampFactor(layer->Factor);
    return s;
}

// Offsets may lie anywhere in 32 bits: the rectangle is formed in 64 bits. 0 when it misses.
static int ClipToTarget(const CompositeTarget* t, const CompositeSource* s, CompositeClip* r)
{
    if (s->Width < 1 || s->Height < 1) return 0;
    int64_t left = s->OffsetX, top = s->OffsetY;
    int64_t right = left + s->Width - 1, bottom = top + s->Height - 1;
    if (right < 0 || left > t->Width - 1 || bottom < 0 || top > t->Height - 1) return 0;
    r->X0 = (int32_t)(left > 0 ? left : 0);
    r->Y0 = (int32_t)(top > 0 ? top : 0);
    r->X1 = (int32_t)(right < t->Width - 1 ? right : t->Width - 1);
    r->Y1 = (int32_t)(bottom < t->Height - 1 ? bottom : t->Height - 1);
    return 1;
}

static inline uint8_t* TargetPixel(const CompositeTarget* t, int32_t x, int32_t y)
{
    return t->Pixels + ((size_t)y * (size_t)t->Width + (size_t)x) * 4;
}

static inline const uint8_t* SourcePixel(const CompositeSource* s, int32_t x, int32_t y)
{
    size_t column = (size_t)((int64_t)x - s->OffsetX);
    size_t row = (size_t)((int64_t)y - s->OffsetY);
    return s->Pixels + (row * (size_t)s->Width + column) * 4;
}

static void ClearToTransparentWhite(const CompositeTarget* t)
{
    size_t count = (size_t)t->Width * (size_t)t->Height;
    uint8_t* p = t->Pixels;
    for (size_t i = 0; i < count; i++, p += 4) {
        p[0] = p[1] = p[2] = 255;
        p[3] = 0;
    }
}

static void ClearAlphaOutside(const CompositeTarget* t, const CompositeClip* r)
{
    for (int32_t y = 0; y < t->Height; y++) {
        uint8_t* p = TargetPixel(t, 0, y);
        bool rowInside = y >= r->Y0 && y <= r->Y1;
        for (int32_t x = 0; x < t->Width; x++, p += 4)
            if (!rowInside || x < r->X0 || x > r->X1) p[3] = 0;
    }
}

// Bilinear sample of the working base at (sx + tx/256, sy + ty/256); the neighbour past the
// right or bottom edge is the edge pixel itself, or the opposite edge's when wrapping.
static void WarpSample(const CompositeTarget* t, const uint8_t* base, int32_t sx, int32_t sy, int tx, int ty,
                       int wrap, uint8_t* out)
{
    int32_t sx1 = sx < t->Width - 1 ? sx + 1 : wrap ? 0 : sx;
    int32_t sy1 = sy < t->Height - 1 ? sy + 1 : wrap ? 0 : sy;
    size_t w = (size_t)t->Width;
    const uint8_t* p00 = base + ((size_t)sy * w + (size_t)sx) * 4;
    const uint8_t* p10 = base + ((size_t)sy * w + (size_t)sx1) * 4;
    const uint8_t* p01 = base + ((size_t)sy1 * w + (size_t)sx) * 4;
    const uint8_t* p11 = base + ((size_t)sy1 * w + (size_t)sx1) * 4;
    int w00 = (256 - tx) * (256 - ty), w10 = tx * (256 - ty), w01 = (256 - tx) * ty, w11 = tx * ty;
    for (int k = 0; k < 4; k++) out[k] = (uint8_t)((p00[k] * w00 + p10[k] * w10 + p01[k] * w01 + p11[k] * w11) >> 16);
}

// A warp layer: each covered pixel takes the colour found at its own position plus the
// displacement of the map pixel over it, read from a copy of the target as it was.
static void WarpLayer(const CompositeTarget* t, const CompositeSource* s, const CompositeClip* r)
{
    uint8_t* base = (uint8_t*)LabelAlloc(t->Height, t->Width * 4, "working base");
    if (!base) return;
    memcpy(base, t->Pixels, (size_t)t->Width * (size_t)t->Height * 4);
    int mask = (s->Flags & LayerGlobalMask) != 0, wrap = (s->Flags & LayerWarpWrap) != 0;
    for (int32_t y = r->Y0; y <= r->Y1; y++) {
        const uint8_t* m = SourcePixel(s, r->X0, y);
        uint8_t* p = TargetPixel(t, r->X0, y);
        for (int32_t x = r->X0; x <= r->X1; x++, m += 4, p += 4) {
            int vx = m[0] << 8 | m[1], vy = m[2] << 8 | m[3];
            int64_t sx = (int64_t)x + (vx >> 4) - 2048, sy = (int64_t)y + (vy >> 4) - 2048;
            if (sx < 0 || sx > t->Width - 1 || sy < 0 || sy > t->Height - 1) {
                if (mask) p[3] = 0;
                continue;
            }
            WarpSample(t, base, (int32_t)sx, (int32_t)sy, (vx & 15) * 16, (vy & 15) * 16, wrap, p);
        }
    }
    LabelFree(base);
}

// One pass of the walk: lays the source over the target with its mode, opacity and factor,
// then applies its global mask. Invisible, zero-opacity and missing layers change nothing.
static void CompositeOne(const CompositeTarget* t, const CompositeSource* s)
{
    CompositeClip r;
    if (s->Opacity == 0 || !(s->Flags & LayerVisible) || !s->Pixels) return;
    if (!ClipToTarget(t, s, &r)) return;
    RandomSeed(1);
    if (s->Mode == LAYER_MODE_WARP) {
        WarpLayer(t, s, &r);
    } else if (s->Mode >= 0 && s->Mode < LAYER_MODE_COUNT) {
        LayerModeRowFn row = LayerModeRows[s->Mode];
        LayerPixelContext c = {s->Opacity, s->Factor};
        int32_t count = r.X1 - r.X0 + 1;
        for (int32_t y = r.Y0; y <= r.Y1; y++) row(TargetPixel(t, r.X0, y), SourcePixel(s, r.X0, y), count, &c);
    }
    if (s->Flags & LayerGlobalMask) ClearAlphaOutside(t, &r);
}

// A local stack: the working copy of its base layer and the base's settings over that copy.
struct LocalStack {
    uint8_t* Working;       // null while no stack is open
    CompositeSource Base;
};

static int StackOpen(LocalStack* stack, const ImageRecord* base)
{
    if (!base->Pixels || base->Width < 1 || base->Height < 1) return 1;
    stack->Working = (uint8_t*)LabelAlloc(base->Height, base->Width * 4, "working layer");
    if (!stack->Working) return 1;
    memcpy(stack->Working, base->Pixels, (size_t)base->Width * (size_t)base->Height * 4);
    stack->Base = SourceOfLayer(base, stack->Working);
    return 0;
}

static CompositeTarget StackTarget(const LocalStack* stack)
{
    CompositeTarget t = {stack->Working, stack->Base.Width, stack->Base.Height};
    return t;
}

static void StackClose(LocalStack* stack, const CompositeTarget* canvas, int composite)
{
    if (!stack->Working) return;
    if (composite) CompositeOne(canvas, &stack->Base);
    LabelFree(stack->Working);
    stack->Working = nullptr;
}

// The layer directly above a node (its predecessor) asks to be stacked onto it.
static int AboveIsStacked(const ListNode* node)
{
    const ListNode* above = node->ln_pred;
    if (!above || above->Key != ListNodeKey || !above->Data) return 0;
    return (((const ImageRecord*)above->Data)->Flags & LayerLocalStack) != 0;
}

void CompositeLayers(ImageRecord* master)
{
    if (!master || !master->Layers || !master->Pixels) return;
    CompositeTarget canvas = {master->Pixels, master->Width, master->Height};
    ClearToTransparentWhite(&canvas);
    if (master->Layers->Key != ListHeaderKey) return;

    LocalStack stack = {};
    int stopped = 0;
    ListNode* node = master->Layers->Last;
    while (node) {
        if (node->Key != ListNodeKey || !node->Data) {
            stopped = 1;
            break;
        }
        ImageRecord* layer = (ImageRecord*)node->Data;
        // A layer without the flag ends the open stack; it is handled again in the next pass.
        if (stack.Working && !(layer->Flags & LayerLocalStack)) {
            StackClose(&stack, &canvas, 1);
            continue;
        }
        if (ImageLock(layer)) {
            stopped = 1;
            break;
        }
        // Without memory for the working layer the base goes onto the master as usual.
        if (stack.Working || !AboveIsStacked(node) || StackOpen(&stack, layer) != 0) {
            CompositeTarget target = stack.Working ? StackTarget(&stack) : canvas;
            CompositeSource source = SourceOfLayer(layer, layer->Pixels);
            CompositeOne(&target, &source);
        }
        ImageUnlock(layer);
        node = node->ln_pred;
    }
    StackClose(&stack, &canvas, !stopped);
}

static void MarkView(ViewEntry* view)
{
    view->NeedsRender = 1;
    ViewInvalidate(view->Window);
}

void RedrawLayeredImageViews(ImageRecord* image)
{
    if (!image || !ViewTable) return;
    for (int32_t i = 0; i < ViewCount; i++)
        if (ViewTable[i].Image && ViewTable[i].Image->Master == image) MarkView(&ViewTable[i]);
    for (int32_t i = 0; i < ViewCount; i++)
        if (ViewTable[i].Image == image) MarkView(&ViewTable[i]);
}

// The buffer byte of (x, y) after one pass: 255 when the plane's byte or one of its four
// neighbours is non-zero, else kept.
static void GrowRow(const uint8_t* plane, uint8_t* buffer, int32_t width, int32_t height, int32_t y)
{
    const uint8_t* row = plane + (size_t)y * (size_t)width;
    const uint8_t* above = y > 0 ? row - width : nullptr;
    const uint8_t* below = y < height - 1 ? row + width : nullptr;
    uint8_t* out = buffer + (size_t)y * (size_t)width;
    for (int32_t x = 0; x < width; x++) {
        if (row[x] || (x > 0 && row[x - 1]) || (x < width - 1 && row[x + 1]) || (above && above[x]) ||
            (below && below[x]))
            out[x] = 255;
    }
}

int ExpandMaskPlane(uint8_t* plane, int32_t width, int32_t height, int32_t passes)
{
    if (!plane || width < 1 || height < 1 || passes < 1) return 0;
    uint8_t* buffer = (uint8_t*)LabelAlloc(height, width, "expand plane");
    if (!buffer) return 1;
    // Passes beyond the plane's own span change nothing; capping them keeps a hostile count
    // from running for hours.
    int64_t span = (int64_t)width + height;
    if (passes > span) passes = (int32_t)span;
    int64_t total = (int64_t)height * passes;
    BeginProgressAbortable("Extending Mask", total < INT32_MAX ? (int32_t)total : INT32_MAX, 2);
    size_t bytes = (size_t)width * (size_t)height;
    int stopped = 0;
    for (int32_t pass = 0; pass < passes && !stopped; pass++) {
        int32_t rowsDone = 0;
        for (int32_t y = 0; y < height && !stopped; y++) {
            int64_t step = (int64_t)pass * height + y;
            stopped = StepProgress(step < INT32_MAX ? (int32_t)step : INT32_MAX) != 0;
            GrowRow(plane, buffer, width, height, y);
            rowsDone = y + 1;
        }
        // After a stop only the rows handled in this pass are carried back.
        memcpy(plane, buffer, stopped ? (size_t)rowsDone * (size_t)width : bytes);
    }
    EndProgress();
    LabelFree(buffer);
    return 0;
}
