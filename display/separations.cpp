// Colour separations: grey layers that add back as their channel or ink, the printer plates'
// ink arithmetic, and the .CSP settings files. The separations never change the source.
#include "display/separations.h"

#include <cstdio>
#include <cstring>

#include "core/colormodel.h"
#include "core/image.h"
#include "core/lists.h"
#include "core/messages.h"
#include "core/numeric.h"
#include "core/safefile.h"
#include "display/views.h"
#include "services/progress.h"

// Splits an image into one grey picture per colour channel or ink, by two paths that share size
// checks, naming and cleanup. The layer path takes its greys from a table of kinds, builds a
// master holding a list of layers, and enters the layers before the master in the image list. The
// plate path turns the global settings into 256-entry tables, runs each pixel through them and
// enters the plates as separate images. Both lock the source only while its pixels are read. The
// settings load from and save to a small binary file and are clamped again on a copy before use.
SeparationValues SeparationSettings = {25, 75, 32, 40, 300, 7, 0};
// Borrowed, not owned: the reset drops the pointer without destroying the image, and the plate
// command only reads through it.
ImageRecord* SeparationSource;

// Positional, so the values must follow the field order of SeparationValues: Ucr 25, Gcr 75, and
// so on to NegativePlates 0.
static const SeparationValues SeparationDefaults = {25, 75, 32, 40, 300, 7, 0};

void SeparationGlobalsReset(void)
{
    SeparationSettings = SeparationDefaults;
    SeparationSource = nullptr;
}

// Clamps in place and returns 1 when the value was out of range, so that callers can OR the
// results together.
static int ClampField(int32_t* v, int32_t lo, int32_t hi)
{
    int32_t clamped = ClampInt(*v, lo, hi);
    int changed = clamped != *v;
    *v = clamped;
    return changed;
}

static int ClampValues(SeparationValues* s)
{
    int changed = ClampField(&s->Ucr, 0, 100);
    // The |= matters: a short-circuiting || would stop at the first field that changed and leave
    // the later ones unclamped.
    changed |= ClampField(&s->Gcr, 0, 100);
    changed |= ClampField(&s->MagentaInkMix, 0, 100);
    changed |= ClampField(&s->YellowInkMix, 0, 100);
    changed |= ClampField(&s->UndercolorThreshold, 200, 300);
    changed |= ClampField(&s->DotGain, 0, 100);
    changed |= ClampField(&s->NegativePlates, 0, 1);
    return changed;
}

int SeparationSettingsClamp(void)
{
    return ClampValues(&SeparationSettings);
}

void SeparationSettingsDefaults(void)
{
    // Saved across the whole-struct assignment below, which would otherwise turn negative plates
    // off.
    int32_t negative = SeparationSettings.NegativePlates;
    SeparationSettings = SeparationDefaults;
    SeparationSettings.NegativePlates = negative;
}

// ---- .CSP files ----

enum { CSP_MAGIC_SIZE = 8, CSP_VALUES = 7, CSP_FILE_SIZE = CSP_MAGIC_SIZE + 4 * CSP_VALUES };
// The array also holds a terminating zero, so reads and writes use CSP_MAGIC_SIZE, not sizeof, to
// keep that ninth byte out of the file.
static const char CspMagic[] = "LVQVCSEP";

// Maps a file position to its field. This order is the file layout for both reading and writing,
// so reordering it would make existing files load into the wrong fields.
static int32_t* SettingsField(SeparationValues* s, int i)
{
    int32_t* fields[CSP_VALUES] = {&s->Ucr, &s->Gcr, &s->MagentaInkMix, &s->YellowInkMix,
                                   &s->UndercolorThreshold, &s->DotGain, &s->NegativePlates};
    return fields[i];
}

int ReadSeparationFile(const char* path)
{
    FILE* f = path && *path ? fopen(path, "rb") : nullptr;
    // Stays 1 when the path is null or empty or the file does not open. A file too short to hold
    // the magic gives 2, like one with a different magic.
    int rc = 1;
    if (f) {
        char magic[CSP_MAGIC_SIZE];
        rc = fread(magic, 1, sizeof magic, f) == sizeof magic && memcmp(magic, CspMagic, CSP_MAGIC_SIZE) == 0 ? 0 : 2;
        // Values are taken while whole ones arrive; a short file keeps the rest.
        for (int i = 0; rc == 0 && i < CSP_VALUES; i++) {
            uint8_t b[4];
            // A value cut off part way is dropped whole. A file of 18 bytes holds the magic, two
            // values and two stray bytes: Ucr and Gcr are replaced, the other five fields keep
            // their current values, and the result is still 0.
            if (fread(b, 1, 4, f) != 4) break;
            *SettingsField(&SeparationSettings, i) =
                (int32_t)((uint32_t)b[0] | (uint32_t)b[1] << 8 | (uint32_t)b[2] << 16 | (uint32_t)b[3] << 24);
        }
        fclose(f);
    }
    // The file's numbers are stored unchecked above, so this is what brings them into range. A Ucr
    // of 500 in the file ends up as 100.
    SeparationSettingsClamp();
    return rc;
}

int WriteSeparationFile(const char* path)
{
    uint8_t data[CSP_FILE_SIZE];
    memcpy(data, CspMagic, CSP_MAGIC_SIZE);
    for (int i = 0; i < CSP_VALUES; i++) {
        uint32_t v = (uint32_t)*SettingsField(&SeparationSettings, i);
        // Low byte first whatever the machine's byte order, matching the shifts in
        // ReadSeparationFile: 300 is 0x012C and is written as 2C 01 00 00.
        for (int k = 0; k < 4; k++) data[CSP_MAGIC_SIZE + 4 * i + k] = (uint8_t)(v >> (8 * k));
    }
    SafeFile out;
    if (SafeFileOpen(&out, path)) {
        ShowNumberedMessage2(84, 0, path);
        return 1;
    }
    // The write counts as done only once the commit succeeds too; a failure of either step goes on
    // to the abort and the message.
    if (SafeFileWrite(&out, data, sizeof data) == 0 && SafeFileCommit(&out) == 0) return 0;
    SafeFileAbort(&out);
    ShowWriteFailed(path, &out);
    return 1;
}

// ---- Layered separations ----

// Layer transfer modes that add a grey layer back as its channel or ink.
enum {
    LAYERMODE_RED_CHANNEL = 17,
    LAYERMODE_GREEN_CHANNEL = 18,
    LAYERMODE_BLUE_CHANNEL = 19,
    LAYERMODE_ADD_CYAN = 55,
    LAYERMODE_ADD_MAGENTA = 56,
    LAYERMODE_ADD_YELLOW = 57,
    LAYERMODE_ADD_BLACK = 58
};

// One row per kind, found by using the kind as the index. Only the first Count entries of the two
// arrays are used; the fourth is filler for the three-plate kinds.
struct SeparationKindRow {
    int Kind;
    const char* MasterPrefix;
    int32_t Count;
    const char* LayerPrefix[SEPARATION_MAX_PLATES];
    int32_t TransferMode[SEPARATION_MAX_PLATES];
};

// ORDER: SeparationKind.
static const SeparationKindRow SeparationKinds[] = {
    {SEPKIND_RGB, "RGB_", 3, {"R_", "G_", "B_", ""},
     {LAYERMODE_RED_CHANNEL, LAYERMODE_GREEN_CHANNEL, LAYERMODE_BLUE_CHANNEL, 0}},
    {SEPKIND_CMY, "CMY_", 3, {"C_", "M_", "Y_", ""},
     {LAYERMODE_ADD_CYAN, LAYERMODE_ADD_MAGENTA, LAYERMODE_ADD_YELLOW, 0}},
    {SEPKIND_CMYK, "CMYK_", 4, {"C_", "M_", "Y_", "K_"},
     {LAYERMODE_ADD_CYAN, LAYERMODE_ADD_MAGENTA, LAYERMODE_ADD_YELLOW, LAYERMODE_ADD_BLACK}},
};
// Checks the number of rows but not their order, which must be kept by hand because
// SeparationKinds[kind] is not compared with Kind.
static_assert(sizeof SeparationKinds / sizeof SeparationKinds[0] == SEPKIND_COUNT, "one row per kind");

// 0 percent ink gives 255.
static uint8_t InkGrey(int32_t percent)
{
    // The division truncates before the subtraction, so 50 percent gives 255 - 127 = 128, and 100
    // percent gives 0. More ink means a darker grey.
    return (uint8_t)ClampByte(255 - percent * 255 / 100);
}

// Writes only as many greys as it returns: grey[3] is left untouched except for CMYK, and an
// unknown kind writes nothing and returns 0. RGB copies the channels straight through, while the
// ink kinds convert to percentages first.
int SeparationGreys(int kind, uint8_t r, uint8_t g, uint8_t b, uint8_t grey[SEPARATION_MAX_PLATES])
{
    ColorComponents c = {r, g, b, 0, 0, 0, 0};
    switch (kind) {
    case SEPKIND_RGB:
        grey[0] = r;
        grey[1] = g;
        grey[2] = b;
        return 3;
    case SEPKIND_CMY:
        RgbToCmy(&c);
        break;
    case SEPKIND_CMYK:
        RgbToCmyk(&c);
        // Black is stored here; the break then leads to the lines after the switch, which CMY and
        // CMYK share for the other three inks.
        grey[3] = InkGrey(c.Black);
        break;
    default:
        return 0;
    }
    grey[0] = InkGrey(c.Cyan);
    grey[1] = InkGrey(c.Magenta);
    grey[2] = InkGrey(c.Yellow);
    return SeparationKinds[kind].Count;
}

// Checks the pointers of b only, so the caller must have checked a and its pixels already.
static int SameSize(const ImageRecord* a, const ImageRecord* b)
{
    return b && b->Pixels && b->RowOffsets && a->Width == b->Width && a->Height == b->Height;
}

int SeparatePixels(const ImageRecord* source, ImageRecord* const* separations, int kind)
{
    if (!source || !source->Pixels || !source->RowOffsets || !separations || kind < 0 || kind >= SEPKIND_COUNT)
        return 1;
    int32_t count = SeparationKinds[kind].Count;
    // Every target is checked before a pixel is written, so a refusal leaves all of them
    // unchanged.
    for (int32_t k = 0; k < count; k++)
        if (!SameSize(source, separations[k])) return 1;
    for (int32_t y = 0; y < source->Height; y++)
        for (int32_t x = 0; x < source->Width; x++) {
            const uint8_t* p = ImagePixel(source, x, y);
            uint8_t grey[SEPARATION_MAX_PLATES];
            SeparationGreys(kind, p[0], p[1], p[2], grey);
            uint8_t alpha = source->HasAlpha ? p[3] : 255;
            for (int32_t k = 0; k < count; k++) {
                uint8_t* q = ImagePixel(separations[k], x, y);
                q[0] = q[1] = q[2] = grey[k];
                q[3] = alpha;
            }
        }
    return 0;
}

static void NameAfter(ImageRecord* image, const char* prefix, const ImageRecord* source)
{
    // The precision stops the read at the end of the source's name field even if it has no
    // terminator. snprintf cuts a result that is too long, so a long name loses its tail, not its
    // prefix.
    snprintf(image->Name, sizeof image->Name, "%s%.*s", prefix, (int)sizeof source->Name, source->Name);
}

static void CopyResolution(ImageRecord* to, const ImageRecord* from)
{
    to->XResNum = from->XResNum;
    to->XResDen = from->XResDen;
    to->YResNum = from->YResNum;
    to->YResDen = from->YResDen;
}

static void DestroyImages(ImageRecord** images, int32_t count)
{
    for (int32_t k = 0; k < count; k++) {
        ImageDestroy(images[k]);
        // Clearing the slot keeps the array from holding a pointer to a destroyed image.
        images[k] = nullptr;
    }
}

// Undoes a layered set that cannot be finished: the layers become plain images and the list
// is freed first, so that destroying the master or a layer touches nothing else; then the
// master and the layers from index keep on are destroyed (those before it were already
// handed to the image list).
static void DisbandAndDestroy(ImageRecord* master, ImageRecord** layers, int32_t count, int32_t keep)
{
    for (int32_t k = 0; k < count; k++)
        if (layers[k]) {
            layers[k]->Master = nullptr;
            layers[k]->IsLayer = 0;
            layers[k]->MasterName[0] = 0;
        }
    if (master && master->Layers) {
        ListFree(master->Layers);
        master->Layers = nullptr;
    }
    ImageDestroy(master);
    // Skips the first keep layers. With keep equal to count, as when only the master was refused,
    // no layer is destroyed.
    DestroyImages(layers + keep, count - keep);
}

// Creates, names and fills the separation images; 0, or 1 with nothing left behind.
static int MakeSeparationImages(ImageRecord* source, const SeparationKindRow* row, ImageRecord** layers)
{
    for (int32_t k = 0; k < row->Count; k++) {
        layers[k] = ImageCreate(source->Width, source->Height, "separation");
        if (!layers[k] || ImageLock(layers[k])) {
            DestroyImages(layers, k + 1);
            return 1;
        }
        NameAfter(layers[k], row->LayerPrefix[k], source);
    }
    // Needs the locks taken above and by the caller, since SeparatePixels refuses images without
    // Pixels or RowOffsets. It runs before the layers are unlocked.
    SeparatePixels(source, layers, row->Kind);
    for (int32_t k = 0; k < row->Count; k++) ImageUnlock(layers[k]);
    return 0;
}

// Makes the layers members of the master's new list; 0, or 1 (the caller cleans up).
static int LinkLayers(ImageRecord* master, const SeparationKindRow* row, ImageRecord** layers)
{
    // The master must already have its name and resolution, because both are copied into each
    // layer below.
    if (ListCreate(&master->Layers, "layerlist", nullptr, nullptr, 0) != 0) return 1;
    for (int32_t k = 0; k < row->Count; k++) {
        ListNode* node = ListAppend(master->Layers);
        if (!node) return 1;
        // The list stores the image pointer as an integer; SeparateToLayers casts it back, relying
        // on the nodes being in plate order.
        node->Data = (uintptr_t)layers[k];
        ImageRecord* layer = layers[k];
        memcpy(layer->MasterName, master->Name, sizeof layer->MasterName);
        // The master alone holds the list; a layer reaches it through Master, so that
        // destroying a layer can never free the list its master still uses.
        layer->Master = master;
        layer->IsLayer = 1;
        layer->LayerNumber = (int16_t)(k + 1);
        layer->HasAlpha = 1;
        layer->OffsetX = layer->OffsetY = 0;
        layer->Opacity = 100;
        layer->Factor = 100;
        layer->Flags = 1;
        layer->TransferMode = row->TransferMode[k];
        CopyResolution(layer, master);
    }
    return 0;
}

ImageRecord* MakeSeparationLayers(ImageRecord* source, int kind)
{
    // The lock is tried last, so each early return here leaves no lock to release.
    if (!source || kind < 0 || kind >= SEPKIND_COUNT || ImageLock(source)) return nullptr;
    const SeparationKindRow* row = &SeparationKinds[kind];
    ImageRecord* layers[SEPARATION_MAX_PLATES] = {};
    int rc = MakeSeparationImages(source, row, layers);
    // The pixels have been copied by now. Only the size, name and resolution are read from the
    // source after this.
    ImageUnlock(source);
    if (rc) return nullptr;
    ImageRecord* master = ImageCreate(source->Width, source->Height, "separation");
    if (master) {
        NameAfter(master, row->MasterPrefix, source);
        master->IsMaster = 1;
        master->LayersChanged = 1;
        master->HasAlpha = 1;
        CopyResolution(master, source);
        rc = LinkLayers(master, row, layers);
    }
    // Covers a master that could not be created as well as a list left half built. Keep is 0
    // because nothing has reached the image list yet.
    if (!master || rc) {
        DisbandAndDestroy(master, layers, row->Count, 0);
        return nullptr;
    }
    return master;
}

// Enters the layers, then the master, in the image list with a view each. When one cannot be
// entered the set is disbanded: the images not yet entered are destroyed, those entered
// stay as plain images.
static void ShowSeparationLayers(ImageRecord* master, int32_t count, ImageRecord** layers)
{
    // Counts the layers entered so far and doubles as the index of the first one still owned here.
    // If the third of four layers is refused it is 2: the first two stay as plain images, while
    // the other two and the master are destroyed.
    int32_t shown = 0;
    for (int32_t k = 0; k < count; k++) ImageMarkUnsaved(layers[k]);
    ImageMarkUnsaved(master);
    while (shown < count && ImageAddAndView(layers[shown], 1) == 0) shown++;
    if (shown == count && ImageAddAndView(master, 1) == 0) return;
    DisbandAndDestroy(master, layers, count, shown);
}

static void SeparateToLayers(ImageRecord* image, int kind)
{
    if (!image) return;
    ImageRecord* master = MakeSeparationLayers(image, kind);
    if (!master) return;
    ImageRecord* layers[SEPARATION_MAX_PLATES] = {};
    int32_t count = SeparationKinds[kind].Count;
    // Collects the pointers before anything is shown, because disbanding frees the list but still
    // needs to reach the layers.
    for (int32_t k = 0; k < count; k++) layers[k] = (ImageRecord*)ListNodeAt(master->Layers, k)->Data;
    ShowSeparationLayers(master, count, layers);
}

void SeparateToRgbLayers(ImageRecord* image)
{
    SeparateToLayers(image, SEPKIND_RGB);
}

void SeparateToCmyLayers(ImageRecord* image)
{
    SeparateToLayers(image, SEPKIND_CMY);
}

void SeparateToCmykLayers(ImageRecord* image)
{
    SeparateToLayers(image, SEPKIND_CMYK);
}

// ---- Printer plates ----

void PlateTablesBuild(PlateTables* t, const SeparationValues* settings)
{
    // Clamping a copy leaves the caller's settings unchanged and keeps the tables within range
    // whatever was passed in.
    t->Settings = *settings;
    ClampValues(&t->Settings);
    const SeparationValues* s = &t->Settings;
    // Dot gain is a tent over the tones that peaks at 128, in single precision.
    float d = (float)s->DotGain / 100.0f;
    for (int32_t v = 0; v < 256; v++) {
        t->Ucr[v] = v * s->Ucr / 100;
        t->Gcr[v] = v * s->Gcr / 100;
        t->Magenta[v] = v * s->MagentaInkMix / 100;
        t->Yellow[v] = v * s->YellowInkMix / 100;
        // The weight rises from 0 at v = 0 to 1 at 128 and falls back towards 0 at 255. With
        // DotGain 7, v = 128 becomes 128 * 0.93 = 119 after truncation, stored as 136 on a
        // positive plate or 119 on a negative one.
        float w = v < 128 ? (float)v / 128.0f : 1.0f - (float)(v - 128) / 128.0f;
        float out = (float)v * (1.0f - d * w);
        int32_t o = ClampByte((int32_t)out);
        t->Out[v] = (uint8_t)(s->NegativePlates ? o : 255 - o);
    }
    // Puts the threshold on the scale of summed ink values: 200 gives 512 and 300 gives 768. Three
    // full inks add up to 765, so at the default of 300 the under-colour step in PlatePixel does
    // not trigger.
    t->Limit = s->UndercolorThreshold * 768 / 300;
}

static int32_t Min3(int32_t a, int32_t b, int32_t c)
{
    return MinInt(MinInt(a, b), c);
}

// The order of steps matters: grey replacement, ink limit, magenta mix, yellow mix, then dot gain,
// each working on the inks the previous one left. For black with the default settings, c, m and y
// start at 255; replacement moves 191 to k and leaves 64 each. Magenta then drops by 20 to 44, and
// yellow by 17 to 47.
void PlatePixel(const PlateTables* t, int withBlack, uint8_t r, uint8_t g, uint8_t b,
                uint8_t plate[SEPARATION_MAX_PLATES])
{
    const SeparationValues* s = &t->Settings;
    int32_t c = 255 - r, m = 255 - g, y = 255 - b, k = 0;
    if (withBlack && s->Gcr != 0) {
        // The smallest ink is the grey part that all three share, so taking away a share of it
        // cannot push any of them below zero.
        int32_t n = Min3(c, m, y);
        if (n != 0) {
            int32_t gcr = t->Gcr[ClampByte(n)];
            c -= gcr;
            m -= gcr;
            y -= gcr;
            k += gcr;
        }
    }
    if (withBlack && s->Ucr != 0) {
        int32_t e = c + m + y + k - t->Limit;
        if (e > 0) {
            int32_t n = Min3(c, m, y);
            // Each ink gives up a third of the excess plus a third of the Ucr share of the grey
            // part. With threshold 200, Gcr 0, Ucr 25 and a black pixel, e = 765 - 512 = 253 and u
            // = 84 + 21 = 105. The inks fall to 150 and k becomes 26.
            int32_t u = e / 3 + t->Ucr[ClampByte(n)] / 3;
            c = ClampByte(c - u);
            m = ClampByte(m - u);
            y = ClampByte(y - u);
            k = ClampByte(k + t->Ucr[ClampByte(u)]);
        }
    }
    if (s->MagentaInkMix != 0) m = ClampByte(m - t->Magenta[ClampByte(c)]);
    // Uses the magenta already reduced on the line above, so swapping the two lines would change
    // the yellow plate.
    if (s->YellowInkMix != 0) y = ClampByte(y - t->Yellow[ClampByte(m)]);
    plate[0] = t->Out[ClampByte(c)];
    plate[1] = t->Out[ClampByte(m)];
    plate[2] = t->Out[ClampByte(y)];
    // Without black this slot is only filler; SeparatePlatePixels copies just the first three
    // values.
    plate[3] = withBlack ? t->Out[ClampByte(k)] : 0;
}

int SeparatePlatePixels(const ImageRecord* source, ImageRecord* const* plates, int withBlack,
                        const SeparationValues* settings)
{
    if (!source || !source->Pixels || !source->RowOffsets || !plates || !settings) return 1;
    int32_t count = withBlack ? 4 : 3;
    for (int32_t k = 0; k < count; k++)
        if (!SameSize(source, plates[k])) return 1;
    PlateTables tables;
    // Built once per call, so the settings are fixed for the whole picture and each pixel costs
    // only lookups and integer arithmetic.
    PlateTablesBuild(&tables, settings);
    for (int32_t y = 0; y < source->Height; y++)
        for (int32_t x = 0; x < source->Width; x++) {
            const uint8_t* p = ImagePixel(source, x, y);
            uint8_t grey[SEPARATION_MAX_PLATES];
            PlatePixel(&tables, withBlack, p[0], p[1], p[2], grey);
            for (int32_t k = 0; k < count; k++) {
                uint8_t* q = ImagePixel(plates[k], x, y);
                q[0] = q[1] = q[2] = grey[k];
                q[3] = 255;
            }
        }
    return 0;
}

static const char* const PlatePrefix[SEPARATION_MAX_PLATES] = {"C_", "M_", "Y_", "K_"};

int MakePrinterPlates(ImageRecord* source, int withBlack, ImageRecord** plates)
{
    int32_t count = withBlack ? 4 : 3;
    // Clears all four slots, so the K entry is null when black is not wanted, and so are the
    // entries after an early failure.
    for (int32_t k = 0; k < SEPARATION_MAX_PLATES; k++) plates[k] = nullptr;
    if (!source || ImageLock(source)) return 0;
    for (int32_t k = 0; k < count; k++) {
        plates[k] = ImageCreate(source->Width, source->Height, "separation");
        if (!plates[k]) {
            DestroyImages(plates, k);
            ImageUnlock(source);
            return 0;
        }
    }
    // Locking starts only after all plates exist, so a failure at plate k has exactly the k plates
    // before it to unlock before all are destroyed.
    for (int32_t k = 0; k < count; k++)
        if (ImageLock(plates[k])) {
            for (int32_t j = 0; j < k; j++) ImageUnlock(plates[j]);
            DestroyImages(plates, count);
            ImageUnlock(source);
            return 0;
        }
    for (int32_t k = 0; k < count; k++) {
        NameAfter(plates[k], PlatePrefix[k], source);
        plates[k]->HasAlpha = 0;
    }
    SeparatePlatePixels(source, plates, withBlack, &SeparationSettings);
    for (int32_t k = 0; k < count; k++) ImageUnlock(plates[k]);
    ImageUnlock(source);
    return count;
}

void PrintColorSeparations(int withBlack)
{
    ImageRecord* plates[SEPARATION_MAX_PLATES];
    // With no source the count is 0 and the steps below do nothing.
    int32_t count = MakePrinterPlates(SeparationSource, withBlack, plates);
    // A plate the image list cannot take is destroyed with the ones after it.
    int32_t shown = 0;
    for (int32_t k = 0; k < count; k++) ImageMarkUnsaved(plates[k]);
    while (shown < count && ImageAddAndView(plates[shown], 1) == 0) shown++;
    // Plates before shown now belong to the image list and must not be destroyed here. When all
    // were taken the count is 0.
    DestroyImages(plates + shown, count - shown);
}
