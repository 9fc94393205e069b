// The host services a running module calls through PluginHostService: one row per code in
// a table. A service reports failure only through Code = 0. The module's coordinates, sizes
// and texts are checked here: an image is found from its handle only when it is a live
// record, pixels are addressed only inside the image, sizes are capped, texts copied bounded.
#include <cstdio>
#include <cstring>

#include "areas/feather.h"
#include "areas/selection.h"
#include "core/colormodel.h"
#include "core/host.h"
#include "core/image.h"
#include "core/labelalloc.h"
#include "core/resample.h"
#include "core/text.h"
#include "core/transfer.h"
#include "display/mappixel.h"
#include "imagefiles/selectframe.h"
#include "ops/colour/colourops.h"
#include "ops/generators/shapepoints.h"
#include "ops/geometry/geometryops.h"
#include "scripting/plugins.h"
#include "scripting/scriptops.h"
#include "services/filmstate.h"
#include "services/generationstate.h"
#include "services/settings.h"
#include "services/version.h"

// Turns a module's request record into one table call. PluginHostService checks the code, resolves
// the record's input handle into a ServiceCall and runs the matching Svc function, which takes its
// arguments from the record and writes its answers back into it. Colour services that touch a
// pixel reach it through PixelAt, so the image must already be locked; mask and transfer mode
// services act on program-wide state instead. Services 1 and 36 hand out locked images and service
// 18 a point set, which outlive the single service call and stay until released or until the
// outermost module call returns.
PluginUiHooks PluginUi;

enum {
    SERVICE_MAX_SIDE = 32767,    // lent images: each side at most this
    SERVICE_MAX_POINTS = 65536,  // points of one service 18 set
    // Both the size asked of ImageAllocAnnotation and the bound of the copies into and out of the
    // annotation, so the two must stay the same number.
    ANNOTATION_MIN = 324
};

// What one service call works with: the record and, when it names one, the image it reads.
struct ServiceCall {
    PluginServiceRecord* R;
    PluginImageDescriptor* In;   // null when the module named none
    ImageRecord* Image;          // In's image when it is a live record, else null
};

typedef int (*ServiceFn)(ServiceCall* c);   // 0 done, 1 failed

// The handle is the bitwise complement of the record's address. The candidate pointer is only
// compared with the registry's entries and not dereferenced, so a stale or invented handle gives
// null instead of a read through a bad address.
static ImageRecord* LiveImage(uintptr_t handle)
{
    ImageRecord* image = (ImageRecord*)~handle;
    // Tests both ends: handle 0 would turn into an all-ones pointer, and an all-ones handle into
    // null, which would match an empty registry slot.
    if (!handle || !image) return nullptr;
    for (int32_t i = 0; i < IMAGE_REGISTRY_SLOTS; i++)
        if (ImageRegistry[i] == image) return image;
    return nullptr;
}

// The pixel (X, Y) of a locked image named with pixels; null outside it.
static uint8_t* PixelAt(ServiceCall* c)
{
    ImageRecord* image = c->Image;
    // The descriptor, its pixel pointer and the lock are all required, because the services behind
    // this function read or write through the returned address at once.
    if (!c->In || !c->R->Tail.InPixels || !image || !image->LockCount || !image->Pixels) return nullptr;
    int32_t x = c->R->X, y = c->R->Y;
    // Valid columns run from 0 to Width - 1 and rows from 0 to Height - 1: in a 100 pixel wide
    // image x = 99 passes and x = 100 fails.
    if (x < 0 || y < 0 || x >= image->Width || y >= image->Height) return nullptr;
    return ImagePixel(image, x, y);
}

// Copies up to the first zero byte or textSize bytes, whichever comes first, so the source needs
// no terminator. The result is always terminated and cut to fit: "hello" into 4 bytes gives "hel".
// size must be at least 1, since size - 1 is computed unsigned.
static void CopyBounded(char* out, size_t size, const char* text, size_t textSize)
{
    size_t n = strnlen(text, textSize);
    if (n >= size) n = size - 1;
    memcpy(out, text, n);
    out[n] = 0;
}

// ---- Pixels and colours ----

static void HueFromRecord(HueColor* h, const PluginServiceRecord* r)
{
    // Values above the range are pinned, not wrapped: a hue of 400 becomes 360, not 40.
    h->Hue = (int16_t)(r->Hue > 360 ? 360 : r->Hue);
    h->Saturation = (int16_t)(r->Sat > 100 ? 100 : r->Sat);
    h->Lightness = (int16_t)(r->Light > 100 ? 100 : r->Light);
}

static void HueToRecord(PluginServiceRecord* r, const HueColor* h)
{
    r->Hue = (uint16_t)h->Hue;
    r->Sat = (uint16_t)h->Saturation;
    r->Light = (uint16_t)h->Lightness;
}

// Needed before narrowing to a byte: a plain cast would turn 256 into 0, while this gives 255.
static uint8_t ClampByte(int32_t v)
{
    return (uint8_t)(v < 0 ? 0 : v > 255 ? 255 : v);
}

// The model's colour as R, G, B from the record's hue fields (hsb: brightness).
static void ModelToRgb(const PluginServiceRecord* r, int hsb, uint8_t* rgb)
{
    // Starts from zero so that the fields HueFromRecord doesn't set hold no stack garbage. The
    // conversion works in place, reading the hue fields and leaving its result in Red, Green and
    // Blue.
    HueColor h = {};
    HueFromRecord(&h, r);
    if (hsb) HsbToRgb(&h);
    else HslToRgb(&h);
    rgb[0] = ClampByte(h.Red);
    rgb[1] = ClampByte(h.Green);
    rgb[2] = ClampByte(h.Blue);
}

// The reverse of ModelToRgb. It touches only the three model fields of the record; alpha is left
// to the callers.
static void RgbToModel(PluginServiceRecord* r, const uint8_t* rgb, int hsb)
{
    HueColor h = {};
    h.Red = rgb[0];
    h.Green = rgb[1];
    h.Blue = rgb[2];
    if (hsb) RgbToHsb(&h);
    else RgbToHsl(&h);
    HueToRecord(r, &h);
}

static int ReadModel(ServiceCall* c, int hsb)
{
    uint8_t* p = PixelAt(c);
    if (!p) return 1;
    RgbToModel(c->R, p, hsb);
    // The fourth byte counts as alpha only when the image says so; otherwise the module is told
    // 255, fully opaque, whatever the byte holds.
    c->R->Alpha = c->Image->HasAlpha ? p[3] : 255;
    return 0;
}

static int WriteModel(ServiceCall* c, int hsb)
{
    uint8_t* p = PixelAt(c);
    if (!p) return 1;
    // Writes three bytes straight into the image. The fourth is changed only for images with
    // alpha. Neither the selection mask nor the transfer mode plays a part here, unlike in
    // BlendAt.
    ModelToRgb(c->R, hsb, p);
    if (c->Image->HasAlpha) p[3] = (uint8_t)c->R->Alpha;
    return 0;
}

// Combines colour rgb (alpha 255) into the pixel by the transfer mode, mixed by the mask.
static int BlendAt(ServiceCall* c, const uint8_t* rgb)
{
    uint8_t* p = PixelAt(c);
    if (!p) return 1;
    uint8_t level = 255;
    // The mask counts only when its size equals the image's. For an image of another size, such as
    // a small lent one, the index would address the wrong cell or run past the mask, so the colour
    // goes in at full level.
    if (SelectionMask && MaskWidth == c->Image->Width && MaskHeight == c->Image->Height)
        level = SelectionMask[(size_t)c->R->Y * (size_t)MaskWidth + (size_t)c->R->X];
    // Packs red into the lowest byte, matching the R, G, B, A order in memory on a little-endian
    // machine: 10, 20, 30 gives 0xFF1E140A.
    uint32_t old, fresh = (uint32_t)rgb[0] | (uint32_t)rgb[1] << 8 | (uint32_t)rgb[2] << 16 | 0xFF000000u;
    memcpy(&old, p, 4);
    uint32_t result = CombineResultPixel(old, fresh, level);
    memcpy(p, &result, 4);
    return 0;
}

static int BlendModel(ServiceCall* c, int hsb)
{
    uint8_t rgb[3];
    ModelToRgb(c->R, hsb, rgb);
    return BlendAt(c, rgb);
}

static int SvcReadHsl(ServiceCall* c) { return ReadModel(c, 0); }
static int SvcWriteHsl(ServiceCall* c) { return WriteModel(c, 0); }
static int SvcBlendHsl(ServiceCall* c) { return BlendModel(c, 0); }
static int SvcReadHsb(ServiceCall* c) { return ReadModel(c, 1); }
static int SvcWriteHsb(ServiceCall* c) { return WriteModel(c, 1); }
static int SvcBlendHsb(ServiceCall* c) { return BlendModel(c, 1); }

static int SvcReadRgba(ServiceCall* c)
{
    uint8_t* p = PixelAt(c);
    if (!p) return 1;
    memcpy(c->R->Rgba, p, 3);
    c->R->Rgba[3] = c->Image->HasAlpha ? p[3] : 255;
    return 0;
}

static int SvcWriteRgba(ServiceCall* c)
{
    uint8_t* p = PixelAt(c);
    if (!p) return 1;
    memcpy(p, c->R->Rgba, 3);
    if (c->Image->HasAlpha) p[3] = c->R->Rgba[3];
    return 0;
}

// The record's fourth byte is not used: BlendAt reads three bytes and supplies alpha 255 itself.
static int SvcBlendRgba(ServiceCall* c)
{
    return BlendAt(c, c->R->Rgba);
}

// Converts within the record alone, so services 9 and 24 work without an image. Alpha passes
// through unchanged.
static int ToModel(ServiceCall* c, int hsb)
{
    RgbToModel(c->R, c->R->Rgba, hsb);
    c->R->Alpha = c->R->Rgba[3];
    return 0;
}

static int FromModel(ServiceCall* c, int hsb)
{
    ModelToRgb(c->R, hsb, c->R->Rgba);
    c->R->Rgba[3] = (uint8_t)c->R->Alpha;
    return 0;
}

static int SvcRgbToHsl(ServiceCall* c) { return ToModel(c, 0); }
static int SvcHslToRgb(ServiceCall* c) { return FromModel(c, 0); }
static int SvcRgbToHsb(ServiceCall* c) { return ToModel(c, 1); }
static int SvcHsbToRgb(ServiceCall* c) { return FromModel(c, 1); }

// ---- Lent images ----

static void DescribeLent(PluginServiceRecord* r, PluginImageDescriptor* d, ImageRecord* image, int out)
{
    memset(d, 0, sizeof *d);
    d->Lent = 1;
    d->Width = image->Width;
    d->Height = image->Height;
    d->HasAlpha = image->HasAlpha;
    uintptr_t handle = ImageToPluginHandle(image);
#if UINTPTR_MAX == 0xFFFFFFFFu
    // The descriptor's own handle and pixel fields are 32 bits wide, so they are filled only where
    // a pointer fits. On wider builds they stay 0 and the module gets both values through the slot
    // setters below.
    d->Handle = (uint32_t)handle;
    d->Pixels = (uint32_t)(uintptr_t)image->Pixels;
#endif
    if (out) ServiceSetImageOut(r, d, handle, image->Pixels);
    else ServiceSetImageIn(r, d, handle, image->Pixels);
}

// A locked lent image made from made, or null (made is destroyed on failure).
static ImageRecord* LendLocked(ImageRecord* made)
{
    // The image enters the lent list before it is locked, so whatever happens next, the list still
    // owns it and cleans it up.
    ImageRecord* image = PluginLendImage(made);
    if (!image || ImageLock(image)) return nullptr;   // a failed lock leaves it in the list
    return image;
}

// The side limits come first so that height + 4 can't overflow. The product needs 64 bits: 32767 *
// (32767 + 4) * 4 is 4295229428, just past what 32 bits hold. A 1000 by 1000 image counts as
// 4016000 bytes.
static int SizeAllowed(int32_t width, int32_t height)
{
    return width > 0 && height > 0 && width <= SERVICE_MAX_SIDE && height <= SERVICE_MAX_SIDE &&
           (uint64_t)width * (uint64_t)(height + 4) * 4u <= ImageMaxPixelBytes;
}

// X and Y carry the wanted size here, not a position. The source stays in the input slot and the
// copy is described in the output slot, so both descriptors must be present.
static int SvcResampleCopy(ServiceCall* c)
{
    PluginImageDescriptor* out = ServiceImageOut(c->R);
    if (!c->Image || !c->R->Tail.InPixels || !out || !SizeAllowed(c->R->X, c->R->Y)) return 1;
    ImageRecord* image = LendLocked(ResampleImage(c->Image, c->R->X, c->R->Y, 0));
    if (!image) return 1;
    DescribeLent(c->R, out, image, 1);
    return 0;
}

// The new image is described in the input slot, so later pixel services on the same record find it
// there. Any earlier content of that descriptor is overwritten.
static int SvcNewImage(ServiceCall* c)
{
    if (!c->In || !SizeAllowed(c->R->X, c->R->Y)) return 1;
    ImageRecord* image = LendLocked(ImageCreate(c->R->X, c->R->Y, "plugtmp"));
    if (!image) return 1;
    DescribeLent(c->R, c->In, image, 0);
    return 0;
}

// Takes the image from the output slot, so one made by service 36 must be named there to be
// released. The Lent mark lies in memory the module can write, so the handle is still looked up
// and the lent list has the last word.
static int SvcReleaseLent(ServiceCall* c)
{
    PluginImageDescriptor* out = ServiceImageOut(c->R);
    if (!out || !out->Lent) return 1;
    ImageRecord* image = LiveImage((uintptr_t)c->R->Tail.OutHandle);
    if (!image || PluginReleaseLent(image)) return 1;
    // Clears Lent as well, so a second release with the same descriptor fails at the first test.
    memset(out, 0, sizeof *out);
    return 0;
}

// ---- Texts and boxes ----

static int SvcAbout(ServiceCall* c)
{
    char text[PLUGIN_STRING_SIZE];
    CopyBounded(text, sizeof text, c->R->Text, sizeof c->R->Text);
    // An empty text fails the service without a box; SvcShowText has no such test and shows one
    // anyway.
    if (!text[0]) return 1;
    Host.MessageBox(text, "About Plug-in...", HOSTICON_INFO);
    return 0;
}

static int SvcShowText(ServiceCall* c)
{
    char text[PLUGIN_STRING_SIZE], caption[PLUGIN_STRING_SIZE];
    CopyBounded(text, sizeof text, c->R->Text, sizeof c->R->Text);
    CopyBounded(caption, sizeof caption, c->R->Caption, sizeof c->R->Caption);
    Host.MessageBox(text, caption, HOSTICON_INFO);
    return 0;
}

static int SvcSetAnnotation(ServiceCall* c)
{
    // The buffer must be there before the copy. SvcGetAnnotation makes the same call, so even
    // reading can give an image an annotation buffer.
    if (!c->Image || ImageAllocAnnotation(c->Image, ANNOTATION_MIN)) return 1;
    CopyBounded(c->Image->Annotation, ANNOTATION_MIN, c->R->Text, sizeof c->R->Text);
    return 0;
}

static int SvcSetAuthor(ServiceCall* c)
{
    if (!c->Image) return 1;
    CopyBounded(c->Image->Author, sizeof c->Image->Author, c->R->Text, sizeof c->R->Text);
    return 0;
}

static int SvcSetCopyright(ServiceCall* c)
{
    if (!c->Image) return 1;
    CopyBounded(c->Image->Copyright, sizeof c->Image->Copyright, c->R->Text, sizeof c->R->Text);
    return 0;
}

static int SvcGetAnnotation(ServiceCall* c)
{
    if (!c->Image || ImageAllocAnnotation(c->Image, ANNOTATION_MIN)) return 1;
    CopyBounded(c->R->Text, sizeof c->R->Text, c->Image->Annotation, ANNOTATION_MIN);
    return 0;
}

static int SvcGetAuthor(ServiceCall* c)
{
    if (!c->Image) return 1;
    CopyBounded(c->R->Text, sizeof c->R->Text, c->Image->Author, sizeof c->Image->Author);
    return 0;
}

static int SvcGetCopyright(ServiceCall* c)
{
    if (!c->Image) return 1;
    CopyBounded(c->R->Text, sizeof c->R->Text, c->Image->Copyright, sizeof c->Image->Copyright);
    return 0;
}

// ---- Warp maps ----

static uint8_t* MapPixelOf(ServiceCall* c)
{
    ImageRecord* image = c->Image;
    // Unlike PixelAt, this wants the pixel pointer to be null: the module names the layer without
    // holding its pixels, and the lock is taken here.
    if (!c->In || c->R->Tail.InPixels || !image || !image->IsLayer || image->TransferMode != 16) return nullptr;
    if (c->R->X < 0 || c->R->Y < 0 || c->R->X >= image->Width || c->R->Y >= image->Height) return nullptr;
    // A non-null result leaves the image locked, and the caller must unlock it exactly once. Every
    // null return leaves no lock behind.
    if (ImageLock(image)) return nullptr;
    return ImagePixel(image, c->R->X, c->R->Y);
}

static int SvcReadMap(ServiceCall* c)
{
    uint8_t* p = MapPixelOf(c);
    if (!p) return 1;
    c->R->Float1 = DecodeMapX(p);
    c->R->Float2 = DecodeMapY(p);
    ImageUnlock(c->Image);
    return 0;
}

static int SvcWriteMap(ServiceCall* c)
{
    uint8_t* p = MapPixelOf(c);
    if (!p) return 1;
    EncodeMapPixel(p, c->R->Float1, c->R->Float2);
    ImageUnlock(c->Image);
    return 0;
}

// ---- Editors and windows of the program ----

static int SvcEditPalette(ServiceCall* c)
{
    // An index other than 0 or 1 counts as done and opens nothing; only a missing hook is reported
    // as a failure. SvcEditProfile treats 0 to 11 the same way.
    if (c->R->X < 0 || c->R->X > 1) return 0;
    if (!PluginUi.EditPalette) return 1;
    PluginUi.EditPalette(&CurrentPlugStruct.Palette[c->R->X]);
    return 0;
}

static int SvcEditProfile(ServiceCall* c)
{
    if (c->R->X < 0 || c->R->X > 11) return 0;
    if (!PluginUi.EditProfile) return 1;
    // The name field is read as 32 bytes that may lack a terminator, hence one byte more here.
    char title[33];
    CopyBounded(title, sizeof title, CurrentPlugStruct.ProfileName[c->R->X], 32);
    PluginUi.EditProfile(CurrentPlugStruct.Profile[c->R->X], title);
    return 0;
}

static int SvcEditText(ServiceCall* c)
{
    if (!PluginUi.EditText) return 1;
    // Both buffers have the same size because the hook gets a single size for the two. The editor
    // works on these copies, so the record keeps its old texts when it fails.
    char folder[PLUGIN_STRING_SIZE], name[PLUGIN_STRING_SIZE];
    CopyBounded(folder, sizeof folder, c->R->Folder, sizeof c->R->Folder);
    CopyBounded(name, sizeof name, c->R->Caption, sizeof c->R->Caption);
    if (PluginUi.EditText(folder, name, sizeof folder)) return 1;
    CopyBounded(c->R->Folder, sizeof c->R->Folder, folder, sizeof folder);
    CopyBounded(c->R->Caption, sizeof c->R->Caption, name, sizeof name);
    return 0;
}

// ---- The selection outline ----

static int SvcOutlineLength(ServiceCall* c)
{
    // Refused while a point set from service 18 is outstanding, as is a second service 18 in the
    // same outermost call.
    if (!c->Image || PluginPendingPoints) return 1;
    // The ten points are thrown away; the call is made for the path length it leaves in
    // ShapePathLength.
    ShapePoint* points = PointsOnSelectionShape(10, (float)c->Image->Width, (float)c->Image->Height, 0);
    if (!points) return 1;
    LabelFree(points);
    c->R->Float1 = ShapePathLength;
    c->R->Result = 0;
    c->R->Tail.Result = 0;
    return 0;
}

static int SvcOutlinePoints(ServiceCall* c)
{
    if (!c->Image || PluginPendingPoints || c->R->X < 1 || c->R->X > SERVICE_MAX_POINTS) return 1;
    ShapePoint* points = PointsOnSelectionShape(c->R->X, (float)c->Image->Width, (float)c->Image->Height, 0);
    if (!points) return 1;
    // Ownership passes to the host: the module reads the points but must not free them, and they
    // are gone once the outermost call returns.
    PluginPendingPoints = points;
    c->R->Result = 0;
#if UINTPTR_MAX == 0xFFFFFFFFu
    c->R->Result = (uint32_t)(uintptr_t)points;
#endif
    // Carries the full address on every build, while the 32-bit Result stays 0 where a pointer
    // doesn't fit.
    c->R->Tail.Result = (uint64_t)(uintptr_t)points;
    return 0;
}

// ---- Image state ----

static int SvcSetAlpha(ServiceCall* c)
{
    if (!c->Image) return 1;
    c->Image->HasAlpha = c->R->X ? 1 : 0;
    // Keeps the module's descriptor in step with the image. In can't be null here, because Image
    // is looked up only when In is set.
    c->In->HasAlpha = c->Image->HasAlpha;
    return 0;
}

static int SvcReset(ServiceCall*)
{
    // Marks the current plug-in record, not the service record, and must come before the refresh.
    CurrentPlugStruct.Dirty = 1;
    PluginResetAndRefresh();
    return 0;
}

static int SvcMaskAt(ServiceCall* c)
{
    // Used only as a range and lock test; the pixel itself isn't read.
    if (!PixelAt(c)) return 1;
    // Without a mask of the image's size every pixel counts as inside. With one, any level above 0
    // does, so a faintly feathered edge of level 1 still answers 1.
    int inside = 1;
    if (SelectionMask && MaskWidth == c->Image->Width && MaskHeight == c->Image->Height)
        inside = SelectionMask[(size_t)c->R->Y * (size_t)MaskWidth + (size_t)c->R->X] != 0;
    c->R->Value = inside;
    return 0;
}

static int SvcSampleColor(ServiceCall* c)
{
    for (int32_t i = 0; i < 3; i++) c->R->Rgba[i] = ClampByte(SampleColor[i]);
    c->R->Rgba[3] = ClampByte(MakeAlphaLevel);
    return 0;
}

static int SvcVersion(ServiceCall* c)
{
    c->R->X = QV_VERSION;
    c->R->Y = QV_REVISION;
    c->R->Value = QV_EDITION_LETTER;
    return 0;
}

static int SvcOverwritePrompt(ServiceCall* c)
{
    c->R->X = PreferenceTable[PREF_SAVE_FILE_EXISTS].Value ? 1 : 0;
    return 0;
}

static int SvcSequence(ServiceCall* c)
{
    c->R->Value = SequenceGenerating ? 1 : 0;
    // Frame index and count are given as 0 outside a running generation, so the module never sees
    // leftovers of an earlier one.
    c->R->X = SequenceGenerating ? GenerateFrameIndex : 0;
    c->R->Y = SequenceGenerating ? TimeLineModel.FrameCount : 0;
    return 0;
}

static int SvcBlur(ServiceCall* c)
{
    if (!c->Image || c->R->Value < 0) return 1;
    return GaussianBlurImage(c->Image, c->R->Value) ? 1 : 0;
}

static int SvcMaskBounds(ServiceCall* c)
{
    if (!c->Image) return 1;
    return ComputeMaskBounds(c->Image, -1) ? 1 : 0;
}

static int SvcMaskPush(ServiceCall*) { MaskPush(); return 0; }
static int SvcMaskPop(ServiceCall*) { MaskPop(); return 0; }
static int SvcMaskDrop(ServiceCall*) { MaskDrop(); return 0; }
static int SvcMaskSwap(ServiceCall*) { MaskSwap(); return 0; }
static int SvcMaskHarden(ServiceCall*) { MaskHarden(); return 0; }
static int SvcFeather(ServiceCall* c) { FeatherMask(c->R->Value); return 0; }
// Only the low byte is passed on: 256 fills with 0 and -1 with 255.
static int SvcMaskFill(ServiceCall* c) { MaskFill(c->R->Value & 0xFF); return 0; }
static int SvcMaskFillInside(ServiceCall* c) { MaskFillInside(c->R->Value & 0xFF); return 0; }
static int SvcMaskInvert(ServiceCall*) { MaskInvert(); return 0; }
static int SvcMaskInvertInside(ServiceCall*) { MaskInvertInside(); return 0; }
static int SvcMaskIntersect(ServiceCall*) { MaskIntersect(); return 0; }

static int SvcTransferMode(ServiceCall* c)
{
    int32_t wanted = c->R->Value;
    // Works as an exchange: the old mode goes back to the module, which can restore it later. An
    // out-of-range value such as -1 just asks for the mode without changing it.
    c->R->Value = PixelTransferMode;
    if (wanted >= 0 && wanted < TRANSFER_MODE_COUNT) {
        PixelTransferMode = wanted;
        if (PluginUi.TransferModeChanged) PluginUi.TransferModeChanged();
    }
    return 0;
}

static int SvcResolution(ServiceCall* c)
{
    if (!c->Image) return 1;
    // Stored as fractions over 1, so only whole numbers can be set this way.
    c->Image->XResNum = c->R->X;
    c->Image->XResDen = 1;
    c->Image->YResNum = c->R->Y;
    c->Image->YResDen = 1;
    return 0;
}

static int SvcSample(ServiceCall* c)
{
    if (!c->Image || !c->R->Tail.InPixels || !c->Image->LockCount) return 1;
    SampleImageBilinear(c->Image, c->R->Float1, c->R->Float2, c->R->Rgba);
    return 0;
}

static int SvcVideoFrame(ServiceCall* c)
{
    char name[PLUGIN_STRING_SIZE];
    CopyBounded(name, sizeof name, c->R->Caption, sizeof c->R->Caption);
    // The outcome travels in Value; the service itself counts as done whatever SelectVideoFrame
    // returns.
    c->R->Value = SelectVideoFrame(c->R->X, (double)c->R->Float1, name);
    return 0;
}

// Fills the row of code 46, so the codes after it keep their places and a call to 46 is reported
// as failed.
static int SvcNone(ServiceCall*)
{
    return 1;
}

// ORDER: service codes 1..56.
static const ServiceFn ServiceTable[PLUGIN_SERVICE_COUNT] = {
    SvcResampleCopy,   SvcAbout,           SvcReadHsl,          SvcWriteHsl,        // 1-4
    SvcBlendHsl,       SvcReadRgba,        SvcWriteRgba,        SvcBlendRgba,       // 5-8
    SvcRgbToHsl,       SvcHslToRgb,        SvcReadMap,          SvcWriteMap,        // 9-12
    SvcEditPalette,    SvcEditProfile,     SvcEditText,         SvcReleaseLent,     // 13-16
    SvcOutlineLength,  SvcOutlinePoints,   SvcSetAlpha,         SvcReset,           // 17-20
    SvcReadHsb,        SvcWriteHsb,        SvcBlendHsb,         SvcRgbToHsb,        // 21-24
    SvcHsbToRgb,       SvcMaskAt,          SvcSampleColor,      SvcVersion,         // 25-28
    SvcShowText,       SvcSetAnnotation,   SvcSetAuthor,        SvcSetCopyright,    // 29-32
    SvcOverwritePrompt, SvcSequence,       SvcBlur,             SvcNewImage,        // 33-36
    SvcGetAnnotation,  SvcGetAuthor,       SvcGetCopyright,     SvcMaskBounds,      // 37-40
    SvcMaskPush,       SvcMaskPop,         SvcMaskDrop,         SvcMaskSwap,        // 41-44
    SvcMaskHarden,     SvcNone,            SvcFeather,          SvcMaskFill,        // 45-48
    SvcMaskFillInside, SvcMaskInvert,      SvcMaskInvertInside, SvcMaskIntersect,   // 49-52
    SvcTransferMode,   SvcResolution,      SvcSample,           SvcVideoFrame,      // 53-56
};

// Services that need no image, or make one into the named descriptor.
static int NeedsImage(uint32_t code)
{
    // Service 36 is left out because its descriptor has no image yet, and 16 because it reads the
    // output slot. A service that reads Image must be listed here or test it itself.
    return (code >= 3 && code <= 8) || code == 11 || code == 12 || code == 17 || code == 18 || code == 19 ||
           (code >= 21 && code <= 23) || code == 26 || (code >= 30 && code <= 32) || code == 35 ||
           (code >= 37 && code <= 40) || code == 54 || code == 55 || code == 1;
}

// The return value is 0 on every path, so a module learns of failure only by finding Code cleared;
// on success Code keeps its number.
int32_t QVAPI PluginHostService(PluginServiceRecord* record)
{
    if (!record) return 0;
    uint32_t code = record->Code;
    if (code < 1 || code > PLUGIN_SERVICE_COUNT) {
        record->Code = 0;
        return 0;
    }
    // Image starts as null and stays so when the handle matches no live record. Services outside
    // NeedsImage still run in that case.
    ServiceCall call = {record, ServiceImageIn(record), nullptr};
    if (call.In) call.Image = LiveImage((uintptr_t)record->Tail.InHandle);
    if (NeedsImage(code) && (!call.In || !call.Image)) {
        record->Code = 0;
        return 0;
    }
    // Codes start at 1 and rows at 0, so code 56 uses row 55. The range test above keeps code 0
    // from wrapping to a huge index.
    if (ServiceTable[code - 1](&call)) record->Code = 0;
    return 0;
}
