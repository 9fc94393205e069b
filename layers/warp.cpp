// Warp layers: making them, resetting their maps, and integrating a zoom or a rotation into
// a map. Each integration is refused a second time until the map is reset to zero.
#include "layers/warp.h"

#include <cmath>
#include <cstdio>
#include <cstring>

#include "core/host.h"
#include "core/image.h"
#include "display/mappixel.h"
#include "display/undo.h"
#include "display/views.h"
#include "layers/composite.h"
#include "layers/layerlist.h"
#include "layers/layermodes.h"

float WarpZoomFactor = 2.0f;
float WarpRotateFactor = 2.0f;
// Nonzero makes WarpFactorDialogResult treat the entry as cancelled; that call sets it back to 0.
int16_t WarpFactorCancelled;

void WarpLayersReset(void)
{
    WarpZoomFactor = 2.0f;
    WarpRotateFactor = 2.0f;
    WarpFactorCancelled = 0;
}

// Writes the encoded form of a zero offset into every pixel, so each one samples its own position.
// The layer must be locked, and its pixels are taken as one unbroken run of 4 bytes each.
void WarpMapZero(ImageRecord* layer)
{
    size_t count = (size_t)layer->Width * (size_t)layer->Height;
    for (size_t i = 0; i < count; i++) EncodeMapPixel(layer->Pixels + i * 4, 0.0f, 0.0f);
}

ImageRecord* CreateWarpLayer(ImageRecord* master)
{
    if (!master) return nullptr;
    LayerRecordSettings settings = {master->Width, master->Height, "warp", 0, 0, LAYER_MODE_WARP,
                            LayerVisible | LayerHoldsMap, 100, 100};
    ImageRecord* layer = LayerRecordMake(master, nullptr, &settings);
    if (!layer || ImageLock(layer)) return layer;
    WarpMapZero(layer);
    ImageUnlock(layer);
    LayerTitleNewView(layer, master->MasterName);
    return layer;
}

// Clearing both flags with the map lets one zoom and one rotation be integrated again. When the
// lock fails, its code is returned and map and flags stay as they were.
int ZeroWarpLayer(ImageRecord* layer)
{
    int rc = ImageLock(layer);
    if (rc) return rc;
    WarpMapZero(layer);
    layer->Flags &= ~(uint32_t)(LayerWarpZoomed | LayerWarpRotated);
    ImageUnlock(layer);
    return 0;
}

static int IsWarpLayer(const ImageRecord* image)
{
    return image->IsLayer && image->TransferMode == LAYER_MODE_WARP;
}

static void NoteBox(const char* text)
{
    Host.MessageBox(text, "Note!", HOSTICON_STOP);
}

static const char* NotWarpText(const ImageRecord* image)
{
    // Asked only after IsWarpLayer has said no, so a record in warp mode can only be failing on
    // IsLayer.
    if (image->TransferMode == LAYER_MODE_WARP) return "Not a layer";
    return image->IsLayer ? "Layer is not in warp mode" : "Not a layer; not in warp mode";
}

static ImageRecord* ImageOfView(HostWindow window)
{
    int32_t i = ViewIndexFromWindow(window);
    return i >= 0 ? ViewTable[i].Image : nullptr;
}

// Moves each sample toward the centre by the zoom: the source of pixel x lies near
// cx - (cx - x) / zoom afterwards.
void WarpMapZoom(ImageRecord* layer, float zoom)
{
    // The share of the distance to the centre that each sample moves: 0.5 for zoom 2, 0 for zoom
    // 1, -1 for zoom 0.5, which moves samples outward. The zoom must not be 0.
    float f = 1.0f - 1.0f / zoom;
    int32_t cx = layer->Width / 2, cy = layer->Height / 2;
    float w = (float)layer->Width, h = (float)layer->Height;
    for (int32_t y = 0; y < layer->Height; y++)
        for (int32_t x = 0; x < layer->Width; x++) {
            uint8_t* p = ImagePixel(layer, x, y);
            float mx = DecodeMapX(p), my = DecodeMapY(p);
            // With width 100, x 10 and zoom 2 this adds 50 * (80 / 100) * 0.5 = 20, so an unwarped
            // pixel 10 samples 30, halfway to the centre at 50.
            mx += (float)cx * ((float)(2 * (cx - x)) / w) * f;
            my += (float)cy * ((float)(2 * (cy - y)) / h) * f;
            EncodeMapPixel(p, mx, my);
        }
}

// Adds to each offset the difference between the pixel's rotated position and its own, both
// measured from the centre. At 90 degrees a pixel 10 right of the centre gets (-10, -10) and so
// samples 10 above it. The caller holds the lock.
void WarpMapRotate(ImageRecord* layer, float degrees)
{
    float a = 6.2831855f * degrees / 360.0f;
    float c = (float)cos((double)a), s = (float)sin((double)a);
    int32_t cx = layer->Width / 2, cy = layer->Height / 2;
    for (int32_t y = 0; y < layer->Height; y++)
        for (int32_t x = 0; x < layer->Width; x++) {
            uint8_t* p = ImagePixel(layer, x, y);
            float dx = (float)(x - cx), dy = (float)(y - cy);
            float mx = DecodeMapX(p), my = DecodeMapY(p);
            mx += dx * c + dy * s - dx;
            my += dy * c - dx * s - dy;
            EncodeMapPixel(p, mx, my);
        }
}

void ZoomWarpLayer(HostWindow window, float zoom)
{
    // Written as a negation so that NaN is refused along with zero and negative zooms.
    if (!(zoom > 0.0f)) return;
    ImageRecord* layer = ImageOfView(window);
    if (!layer) return;
    if (!IsWarpLayer(layer)) return NoteBox(NotWarpText(layer));
    if (layer->Flags & LayerWarpZoomed) return NoteBox("You can't integrate a zoom to the same warp twice. Add another warp.");
    if (ImageLock(layer)) return NoteBox("Can't Lock Image - Probably low on memory...");
    UndoLabelOverride = 1;
    snprintf(UndoLabelText, sizeof UndoLabelText, "Zoom Warp");
    // Without an undo level the map stays as it was; the label must not name a later capture.
    if (CaptureUndo(0, 0, layer->Width - 1, layer->Height - 1, layer)) {
        UndoLabelOverride = 0;
        ImageUnlock(layer);
        return;
    }
    // Set only once the undo level exists, so a failed capture leaves the layer open to another
    // try. A zoom of 1 leaves the map alone but still uses up the layer's one zoom.
    layer->Flags |= LayerWarpZoomed;
    if (zoom != 1.0f) WarpMapZoom(layer, zoom);
    ImageUnlock(layer);
    RedrawLayeredImageViews(layer->Master);
}

void RotateWarpLayer(HostWindow window, float degrees)
{
    ImageRecord* layer = ImageOfView(window);
    // The lock comes last in the chain, so a refused call never leaves one held.
    if (!layer || !IsWarpLayer(layer) || (layer->Flags & LayerWarpRotated) || ImageLock(layer)) return;
    layer->Flags |= LayerWarpRotated;
    WarpMapRotate(layer, degrees);
    ImageUnlock(layer);
    RedrawLayeredImageViews(layer->Master);
}

// Accepts 0.0625 to 16. Typing 20 keeps the previous factor, or stores 0 when onOk is set, and
// returns 1 in both cases; ZoomWarpLayer ignores a zoom of 0. Text without a leading number
// changes nothing and returns 0.
int WarpZoomFactorFromText(const char* text, int onOk)
{
    float typed;
    if (!text || sscanf(text, "%f", &typed) != 1) return 0;
    if (typed >= 0.0625f && typed <= 16.0f)
        WarpZoomFactor = typed;
    else if (onOk)
        WarpZoomFactor = 0.0f;
    return WarpZoomFactor != typed;
}

int WarpRotateFactorFromText(const char* text)
{
    float typed;
    if (!text || sscanf(text, "%f", &typed) != 1) return 0;
    WarpRotateFactor = typed;
    return 0;
}

// After a cancel, puts the kept value back into the factor and returns 0, which ZoomWarpLayer
// ignores.
float WarpFactorDialogResult(float* factor, float kept)
{
    if (!WarpFactorCancelled) return *factor;
    *factor = kept;
    // Cleared here so that the next result is not taken for a cancel too.
    WarpFactorCancelled = 0;
    return 0.0f;
}
