// Layered ELF files: the header checks, the raw, run-length, deflate and Trim codecs of a
// layer's rows, the interactive reader (each layer in a view of its own), the quiet reader of
// the thumbnail maker (composited, no views), the writer and the two save commands.
#include "imagefiles/elf.h"

#include <zlib.h>

#include <cstring>

#include "core/image.h"
#include "core/lists.h"
#include "core/memory.h"
#include "core/messages.h"
#include "core/safefile.h"
#include "core/text.h"
#include "imagefiles/fileio.h"
#include "imagefiles/filesettings.h"
#include "imagefiles/filetypes.h"
#include "imagefiles/loadimage.h"
#include "imagefiles/saveimage.h"
#include "imagefiles/streams.h"
#include "imagefiles/thumbcache.h"
#include "imagefiles/trim.h"
#include "layers/composite.h"
#include "layers/layerlist.h"
#include "layers/layermodes.h"
#include "layers/lifecycle.h"
#include "layers/newimagewith.h"
#include "services/progress.h"
#include "services/recent.h"
#include "services/settings.h"
#include "services/shellmsg.h"
#include "services/shellstate.h"

// Moves a master image and its list of layers between memory and a stream: one file header, then
// for each layer a header followed by its pixel data. Loading runs through ElfRead, which makes
// the master and calls ElfReadLayer until a header says that no more layers follow; a failure
// hands the partly built master to ElfDiscard. Saving runs from the commands through WriteElfFile,
// which chooses the storage mode, to ElfWriteLayered and ElfWriteLayer. The entry points set the
// shared byte order before the first header, and a layer's pixels must be locked while its rows or
// chunk are transferred.
static const char ElfComment[] =
    "File written by Lumivexor Q/v, by Kestrovane. WEB: http://www.kestrovane.example/"
    " Lumivexor is the baseline application for .elf files.";
static_assert(sizeof ElfComment <= ELF_TEXT_SIZE, "the comment fits its field");

// A writer step that has already shown its own message; stopped; a TRIM chunk not written.
enum { ELF_SHOWN = -1, ELF_STOPPED = -2, ELF_CHUNK_FAILED = -3 };

// Offsets are 64 bits wide because plain ftell returns a long, which has only 32 bits on Windows
// and fails past 2 GiB.
static int64_t ElfTell(FILE* stream)
{
#if defined(_WIN32)
    return _ftelli64(stream);
#else
    return (int64_t)ftello(stream);
#endif
}

static int ElfSeek(FILE* stream, int64_t offset, int whence)
{
#if defined(_WIN32)
    return _fseeki64(stream, offset, whence);
#else
    return fseeko(stream, (off_t)offset, whence);
#endif
}

// Bytes from the read position to the end of the file; -1 when it cannot be told.
static int64_t ElfBytesLeft(FILE* stream)
{
    int64_t length = FileLength(stream), at = ElfTell(stream);
    return length < 0 || at < 0 || at > length ? -1 : length - at;
}

// A save may start from the master or from one of its layers; both lead to the master. An image
// that is neither gives null, which the save commands answer with 1.
static ImageRecord* ElfMasterOf(ImageRecord* image)
{
    if (!image) return nullptr;
    if (image->IsMaster) return image;
    return image->IsLayer ? image->Master : nullptr;
}

// The key is compared before First is followed, so a missing list or one without a valid header
// counts as having no layers. The master itself must not be null.
static int ElfListUsable(const ImageRecord* master)
{
    return master->Layers && master->Layers->Key == ListHeaderKey;
}

// ---- Headers ----

void ElfSwap32InPlace(uint32_t* word)
{
    *word = FileSwap32(*word);
}

// The reader calls this after fread and the writer just before writing, so one list of words
// serves both directions. A new 32-bit field must be added here as well; the text fields are bytes
// and need no swap.
void ElfHeaderSwap(ElfFileHeader* h)
{
    uint32_t* words[] = {&h->Magic,   &h->Version, &h->Width,   &h->Height,     &h->XResNum,
                         &h->XResDen, &h->YResNum, &h->YResDen, &h->LayerNumber};
    for (uint32_t* word : words) ElfSwap32InPlace(word);
}

// Signed values such as the offsets travel as their 32-bit patterns and are cast back after the
// swap. The reserved bytes are left in place.
void ElfLayerHeaderSwap(ElfLayerHeader* h)
{
    uint32_t* words[] = {&h->Magic,       &h->Width,      &h->Height,       &h->OffsetX,
                         &h->OffsetY,     &h->LayerNumber, &h->StorageMode, &h->MoreLayers,
                         &h->TransferMode, &h->Flags,      &h->OpacityFactor};
    for (uint32_t* word : words) ElfSwap32InPlace(word);
}

// A size from the file that an image record can take: 1 .. INT32_MAX.
static int ElfSizeFits(uint32_t size)
{
    return size >= 1 && size <= (uint32_t)INT32_MAX;
}

// Returns 1 when the stream ends inside the header and 2 when the content is refused; ElfRead
// turns these into different messages.
int ElfReadHeader(FILE* stream, ElfFileHeader* h)
{
    if (fread(h, 1, sizeof *h, stream) != sizeof *h) return 1;
    ElfHeaderSwap(h);
    char* texts[] = {h->Name, h->Annotation, h->Author, h->Copyright, h->Comment};
    // The file need not hold terminated strings. The forced zero bounds the later strlen in
    // ElfMakeMaster and the copies made from these fields.
    for (char* text : texts) text[ELF_TEXT_SIZE - 1] = 0;
    // Older versions pass and newer ones are refused. The size test keeps the later casts of Width
    // and Height to int32_t from turning negative.
    int valid = h->Magic == ELF_FILE_MAGIC && ElfSizeFits(h->Width) && ElfSizeFits(h->Height) &&
                h->Version <= ELF_FILE_VERSION;
    return valid ? 0 : 2;
}

int ElfReadLayerHeader(FILE* stream, ElfLayerHeader* h)
{
    if (fread(h, 1, sizeof *h, stream) != sizeof *h) return 1;
    ElfLayerHeaderSwap(h);
    h->Name[ELF_TEXT_SIZE - 1] = 0;
    // Opacity sits in the low half and the factor in the high half: 0x00640032 means opacity 50
    // and factor 100. The factor is read as signed, so a high half of 0xFFFF becomes -1 and is
    // refused.
    uint32_t opacity = h->OpacityFactor & 0xFFFF;
    int32_t factor = (int16_t)(h->OpacityFactor >> 16);
    int valid = h->Magic == ELF_LAYER_MAGIC && ElfSizeFits(h->Width) && ElfSizeFits(h->Height) &&
                h->StorageMode < ELF_STORE_COUNT && h->Flags <= ELF_MAX_FLAGS && opacity <= ELF_MAX_OPACITY &&
                factor >= 0 && factor <= ELF_MAX_FACTOR;
    return valid ? 0 : 2;
}

// ---- Rows ----

static void ElfPutPlane(uint8_t* pixels, const uint8_t* plane, int32_t width, int32_t channel)
{
    // A stored row is four separate planes, while pixels in memory are interleaved in groups of 4
    // bytes: channel 2 of pixel 3 lands at index 14.
    for (int32_t x = 0; x < width; x++) pixels[(size_t)x * 4 + channel] = plane[x];
}

static void ElfGetPlane(uint8_t* plane, const uint8_t* pixels, int32_t width, int32_t channel)
{
    for (int32_t x = 0; x < width; x++) plane[x] = pixels[(size_t)x * 4 + channel];
}

static int ElfReadRawRow(FILE* stream, uint8_t* pixels, int32_t width, int32_t channel, uint8_t* work)
{
    if (FileReadExact(work, (uint32_t)width, stream)) return 1;
    ElfPutPlane(pixels, work, width, channel);
    return 0;
}

// A group that would run past the row is corrupt data: our writer never makes one.
static int ElfReadRunRow(FILE* stream, uint8_t* pixels, int32_t width, int32_t channel, uint8_t* work)
{
    int32_t made = 0;
    while (made < width) {
        int c = getc(stream);
        if (c == EOF) return 1;
        int32_t n = (int8_t)c;
        // A positive count byte n announces n + 1 literal bytes, and zero or a negative one
        // repeats the next byte 1 - n times. So 02 0A 0B 0C gives three different bytes, FE 07
        // gives 07 three times, and 00 07 gives a single 07. The longest groups are 128 literals
        // and 129 repeats.
        int32_t count = n > 0 ? n + 1 : 1 - n;
        // Tested before anything is stored, because the plane has just width bytes and the zlib
        // area or the end of the buffer follows it.
        if (count > width - made) return 1;
        if (n > 0) {
            if (FileReadExact(work + made, (uint32_t)count, stream)) return 1;
        } else {
            int value = getc(stream);
            if (value == EOF) return 1;
            memset(work + made, value, (size_t)count);
        }
        made += count;
    }
    ElfPutPlane(pixels, work, width, channel);
    return 0;
}

// work: the plane in [0, width), the zlib data in [width, 3 x width).
static int ElfReadDeflateRow(FILE* stream, uint8_t* pixels, int32_t width, int32_t channel, uint8_t* work)
{
    uint32_t length;
    if (FileReadExact(&length, 4, stream)) return 1;
    length = FileSwap32(length);
    // The limit is the room left in work behind the plane. The product is formed in 64 bits so
    // that a large width cannot wrap and let an oversized length through.
    if ((uint64_t)length > 2 * (uint64_t)width) return 1;
    uint8_t* in = work + width;
    if (FileReadExact(in, length, stream)) return 1;
    // On entry made is the room for the plane, on return the number of bytes unpacked. A stream
    // that unpacks cleanly to fewer than width bytes is refused too, since the rest of the plane
    // would be left over from earlier data.
    uLongf made = (uLongf)width;
    if (uncompress(work, &made, in, (uLong)length) != Z_OK || made != (uLongf)width) return 1;
    ElfPutPlane(pixels, work, width, channel);
    return 0;
}

// A row reader brings in one channel of one row and returns 0 or 1. The caller owns work, which
// must hold 3 x width bytes for the deflate case.
typedef int (*ElfRowReader)(FILE* stream, uint8_t* pixels, int32_t width, int32_t channel, uint8_t* work);
// ORDER: ElfStorageMode (Trim has no rows)
static const ElfRowReader ElfRowReaders[ELF_STORE_TRIM] = {ElfReadRawRow, ElfReadRunRow, ElfReadDeflateRow};

int ElfReadLayerRow(FILE* stream, ImageRecord* layer, int32_t mode, int32_t row, int32_t width, uint8_t* work)
{
    // A Trim chunk carries the whole layer at once, so a row request in that mode succeeds without
    // touching the stream. It also has no entry in ElfRowReaders and must not reach the indexing
    // below.
    if (mode == ELF_STORE_TRIM) return 0;
    if (mode < 0 || mode > ELF_STORE_TRIM || row < 0 || row >= layer->Height || width != layer->Width) return 1;
    uint8_t* pixels = ImagePixel(layer, 0, row);
    for (int32_t channel = 0; channel < 4; channel++)
        if (ElfRowReaders[mode](stream, pixels, width, channel, work)) return 1;
    return 0;
}

// Packs one plane into the groups ElfReadRunRow understands and returns their length. The loop
// looks one byte ahead and holds back prev until it knows which group it belongs to: 5 5 5 7 8
// becomes FE 05 01 07 08. The width must be at least 1, since plane[0] is read unconditionally.
int32_t ElfRunEncode(uint8_t* out, const uint8_t* plane, int32_t width)
{
    uint8_t group[128];
    int32_t produced = 0, count = 0, run = 0;
    uint8_t prev = plane[0];
    for (int32_t i = 1; i < width; i++) {
        uint8_t cur = plane[i];
        // Past the last byte there is nothing that equals cur.
        int nextDiffers = i + 1 >= width || plane[i + 1] != cur;
        if (count == 0) {
            group[count++] = prev;
            run = prev == cur;
        } else if (!run) {
            // A pair inside literals stays there, because closing the group for it would save
            // nothing; only three equal bytes start a run. 1 2 2 3 becomes 03 01 02 02 03, but 1 2
            // 2 2 becomes 00 01 FE 02. The limit of 127 leaves room for the byte the tail adds
            // after the loop.
            if ((prev != cur || nextDiffers) && count < 127) {
                group[count++] = prev;
            } else {
                out[produced++] = (uint8_t)(count - 1);
                memcpy(out + produced, group, (size_t)count);
                produced += count;
                count = 0;
                group[count++] = prev;
                run = prev == cur;
            }
        } else {
            group[count++] = prev;
            // A run closes when the next byte differs or when group is full at 128 entries, which
            // is written as 0x81.
            if (prev != cur || count >= 128) {
                out[produced++] = (uint8_t)(1 - count);
                out[produced++] = prev;
                count = 0;
            }
        }
        prev = cur;
    }
    group[count++] = prev;
    // The flag may still be set from a run that was already written, so the count decides as well.
    // For 5 5 7 the run goes out as FF 05, and the lone 7 follows as the one-byte literal 00 07.
    if (run && count > 1) {
        out[produced++] = (uint8_t)(1 - count);
        out[produced++] = prev;
    } else {
        out[produced++] = (uint8_t)(count - 1);
        memcpy(out + produced, group, (size_t)count);
        produced += count;
    }
    return produced;
}

static int ElfWriteRawRow(FILE* stream, const uint8_t* pixels, int32_t width, int32_t channel, uint8_t* work)
{
    ElfGetPlane(work, pixels, width, channel);
    return FileWriteBytes(work, (uint32_t)width, stream) ? 0 : 1;
}

// work: the plane in [0, width), its groups after it (at most 4 x width).
static int ElfWriteRunRow(FILE* stream, const uint8_t* pixels, int32_t width, int32_t channel, uint8_t* work)
{
    ElfGetPlane(work, pixels, width, channel);
    int32_t length = ElfRunEncode(work + width, work, width);
    return FileWriteBytes(work + width, (uint32_t)length, stream) ? 0 : 1;
}

// A plane that does not shrink below 2 x width cannot be stored this way.
static int ElfWriteDeflateRow(FILE* stream, const uint8_t* pixels, int32_t width, int32_t channel, uint8_t* work)
{
    ElfGetPlane(work, pixels, width, channel);
    // On entry this is the room behind the plane and on return the packed size. The 3 x width
    // given here fits the 5 x width buffer that ElfWriteLayer allocates.
    uLongf length = (uLongf)(3 * (uint64_t)width);
    if (compress2(work + width, &length, work, (uLong)width, 9) != Z_OK) return 1;
    // Keeps the data inside the 2 x width bytes that ElfReadDeflateRow accepts: for width 100, 199
    // bytes pass and 200 are refused.
    if ((uint64_t)length >= 2 * (uint64_t)width) return 1;
    return FileWriteU32((uint32_t)length, stream) && FileWriteBytes(work + width, (uint32_t)length, stream) ? 0 : 1;
}

typedef int (*ElfRowWriter)(FILE* stream, const uint8_t* pixels, int32_t width, int32_t channel, uint8_t* work);
// ORDER: ElfStorageMode (Trim has no rows)
static const ElfRowWriter ElfRowWriters[ELF_STORE_TRIM] = {ElfWriteRawRow, ElfWriteRunRow, ElfWriteDeflateRow};

int ElfWriteLayerRow(FILE* stream, ImageRecord* layer, int32_t mode, int32_t row, int32_t width, uint8_t* work)
{
    // Trim is refused here, unlike in ElfReadLayerRow, because reporting success would leave a
    // layer without data. ElfWriteTrimChunk writes that mode.
    if (mode < 0 || mode >= ELF_STORE_TRIM || row < 0 || row >= layer->Height || width != layer->Width) return 1;
    const uint8_t* pixels = ImagePixel(layer, 0, row);
    for (int32_t channel = 0; channel < 4; channel++)
        if (ElfRowWriters[mode](stream, pixels, width, channel, work)) return 1;
    return 0;
}

// ---- Trim chunks ----

int ElfReadTrimChunk(ImageRecord* layer, FILE* stream)
{
    // Results: 1 for a length that cannot be read, 2 for no memory, 3 for a length or data that
    // does not fit the file, 4 for a failed decode. ElfReadLayerData uses them as an index, so a
    // new code needs a new entry there.
    uint32_t length;
    if (FileReadExact(&length, 4, stream)) return 1;
    length = FileSwap32(length);
    int64_t left = ElfBytesLeft(stream);
    // Checked before allocating, so a damaged length cannot ask for close to 4 GiB on behalf of a
    // small file.
    if (length == 0 || left < 0 || (int64_t)length > left) return 3;
    uint8_t* data = (uint8_t*)MemAlloc(length, "ELF_TRIM_CHUNK");
    if (!data) return 2;
    int rc = FileReadExact(data, length, stream) ? 3 : 0;
    if (rc == 0 && DecodeTrimChunk(layer, data, length, 4) != TRIM_DECODE_OK) rc = 4;
    MemFree(data);
    if (rc) return rc;
    // Set after the decode, so these values stand whatever the decoder may have put in the same
    // fields.
    snprintf(layer->FormatName, sizeof layer->FormatName, "ELF");
    layer->FileType = FILETYPE_ELF;
    layer->BitsPerPixel = 32;
    return 0;
}

// The chunk's length is known only after it is written, so a zero holds its place and is
// overwritten later. With at = 5000 the data begins at 5004 and the length, which does not count
// its own 4 bytes, goes back to 5000. The chunk must be the last thing in the file at that moment.
int ElfWriteTrimChunk(ImageRecord* layer, FILE* stream)
{
    int64_t at = ElfTell(stream);
    if (at < 0) return 3;
    if (!FileWriteU32(0, stream)) return 2;
    int32_t writeFailed = 0;
    uint32_t length = WriteTrimChannels(stream, layer, 4, &writeFailed);
    // A zero length means that no chunk was made. Code 5 lets the caller report a write failure,
    // while 1 is passed on as already shown.
    if (length == 0) return writeFailed ? 5 : 1;
    if (ElfSeek(stream, at, SEEK_SET)) return 3;
    if (!FileWriteU32(length, stream)) return 4;
    // Without the return to the end, the next layer's header would overwrite the start of this
    // chunk's data.
    return ElfSeek(stream, 0, SEEK_END) ? 3 : 0;
}

// ---- Reading ----

struct ElfReadJob {
    // Opened and closed by ElfRead; the layer readers only advance it.
    FILE* Stream;
    // Null until the file header has been accepted. ElfRead either returns it to the caller or
    // discards it together with its layers.
    ImageRecord* Master;
    int32_t Quiet;     // no views, no messages; composited at the end
    int32_t Message;   // numbered message of the failure; 0 when none is due
};

// The precision stops the read after size - 1 bytes, so longer text is cut and the copy still ends
// in a zero. The size must be at least 1.
static void ElfCopyField(char* dest, size_t size, const char* text)
{
    snprintf(dest, size, "%.*s", (int)size - 1, text);
}

static ImageRecord* ElfMakeMaster(const ElfFileHeader* h)
{
    ImageRecord* master = LoaderCreateImage((int32_t)h->Width, (int32_t)h->Height, "Elf", 0);
    if (!master) return nullptr;
    size_t annotation = strlen(h->Annotation);
    // The lock is needed for the fill further down, and the extra byte of the annotation is for
    // its terminating zero. Either failure destroys the new master, which no one else holds yet.
    if (ImageLock(master) || ImageAllocAnnotation(master, (uint32_t)annotation + 1)) {
        ImageDestroy(master);
        return nullptr;
    }
    memcpy(master->Annotation, h->Annotation, annotation + 1);
    snprintf(master->FormatName, sizeof master->FormatName, "ELF");
    master->BitsPerPixel = 32;
    master->LayerNumber = (int16_t)h->LayerNumber;
    master->XResNum = (int32_t)h->XResNum, master->XResDen = (int32_t)h->XResDen;
    master->YResNum = (int32_t)h->YResNum, master->YResDen = (int32_t)h->YResDen;
    ElfCopyField(master->Author, sizeof master->Author, h->Author);
    ElfCopyField(master->Copyright, sizeof master->Copyright, h->Copyright);
    ElfCopyField(master->MasterName, sizeof master->MasterName, h->Name);
    master->IsLayer = 0;
    master->HasAlpha = 1;
    master->ChangeCount = 0;
    LayerFillTransparentWhite(master);
    ImageUnlock(master);
    // ElfReadLayer appends to this list without testing for it, so a master that has none must not
    // be returned.
    if (ListCreate(&master->Layers, "layerlist", nullptr, nullptr, 0)) {
        ImageDestroy(master);
        return nullptr;
    }
    return master;
}

// The least a layer's data can take in its mode, so that a short file is refused before a
// layer of the header's size is made. Sizes below 2^31 keep every product below 2^64.
static uint64_t ElfLeastDataBytes(const ElfLayerHeader* h)
{
    uint64_t w = h->Width, rows = h->Height;
    // Tiles are 16 x 16 and partly filled ones count: 17 x 16 pixels need 2 tiles.
    uint64_t tiles = ((w + 15) / 16) * ((rows + 15) / 16);
    switch (h->StorageMode) {
    case ELF_STORE_RAW: return 4 * w * rows;
    // A group takes at least 2 bytes and covers at most 129 pixels, rounded up here: a row 129
    // wide needs 2 bytes for a channel, and one 130 wide needs 4.
    case ELF_STORE_RUNLENGTH: return 4 * rows * 2 * ((w + 128) / 129);
    case ELF_STORE_DEFLATE: return 4 * rows * (4 + 6 + w / 1033);   // zlib packs at most 1032:1
    default: return 4 + 4 * (2 + 2 * tiles);   // every channel: order table and tiles of 2 bytes
    }
}

// The interactive reader borrows the New Image command, which shows each layer; the user's
// New Image settings are put back afterwards.
static ImageRecord* ElfMakeLayerImage(const ElfReadJob* job, const ElfLayerHeader* h)
{
    // A limit of zero or less switches the test off. The product is taken in 64 bits, as 65536 x
    // 65536 would wrap to 0 in 32.
    if (LoaderMaxPixels > 0 && (int64_t)h->Width * h->Height > LoaderMaxPixels) return nullptr;
    if (job->Quiet) return ImageCreate((int32_t)h->Width, (int32_t)h->Height, "layer");
    NewImageRequest request = {(int32_t)h->Width, (int32_t)h->Height, 72, 72, 1, "tmp"};
    return CreateNewImageWith(&request);
}

static void ElfSetLayerFields(ImageRecord* layer, const ElfLayerHeader* h, ImageRecord* master)
{
    layer->IsLayer = 1;
    layer->LayerNumber = (int16_t)h->LayerNumber;
    ElfCopyField(layer->Name, sizeof layer->Name, h->Name);
    layer->OffsetX = (int32_t)h->OffsetX;
    layer->OffsetY = (int32_t)h->OffsetY;
    layer->TransferMode = (int32_t)h->TransferMode;
    // The map flag follows from the warp mode and is added on loading, so it need not be present
    // in the file.
    layer->Flags = h->Flags | (layer->TransferMode == LAYER_MODE_WARP ? (uint32_t)LayerHoldsMap : 0u);
    layer->Opacity = (int32_t)(h->OpacityFactor & 0xFFFF);
    layer->Factor = (int16_t)(h->OpacityFactor >> 16);
    // Runs after the fields are filled because ElfReadLayerHeader checks flags, opacity and factor
    // but lets the transfer mode and offsets through as they come.
    LayerClampSettings(layer);
    // The layer header has no resolution of its own, so the master's must be set before the layers
    // are read.
    layer->XResNum = master->XResNum, layer->XResDen = master->XResDen;
    layer->YResNum = master->YResNum, layer->YResDen = master->YResDen;
    layer->HasAlpha = 1;
    layer->Master = master;
    memcpy(layer->MasterName, master->MasterName, sizeof layer->MasterName);
    layer->ChangeCount = 0;
}

// Rows of a locked layer in modes 0..2. 0, else the numbered message of the failure.
static int ElfReadRows(FILE* stream, ImageRecord* layer, int32_t mode)
{
    // One buffer serves all the rows: width bytes for the plane and 2 x width for packed deflate
    // input.
    uint8_t* work = (uint8_t*)FileMemAlloc((uint32_t)(3 * (uint64_t)layer->Width), 12001);
    if (!work) return ELF_SHOWN;
    int rc = 0;
    // The first bad row ends the loop. Message 25 is chosen when the stream ended or failed, and
    // 45 when the bytes arrived but did not form a valid row.
    for (int32_t y = 0; y < layer->Height && rc == 0; y++)
        if (ElfReadLayerRow(stream, layer, mode, y, layer->Width, work)) rc = feof(stream) || ferror(stream) ? 25 : 45;
    FileMemFree(work);
    return rc;
}

static int ElfReadLayerData(FILE* stream, ImageRecord* layer, int32_t mode)
{
    if (mode != ELF_STORE_TRIM) return ElfReadRows(stream, layer, mode);
    // ORDER: ElfReadTrimChunk results
    static const int messages[5] = {0, 25, 22, 25, 45};
    return messages[ElfReadTrimChunk(layer, stream)];
}

// One layer: its header, its image entered in the master's list, its data. 0 and *more set,
// else the job's Message is set (0 when a message was shown already).
static int ElfReadLayer(ElfReadJob* job, uint32_t* more)
{
    ElfLayerHeader h;
    int rc = ElfReadLayerHeader(job->Stream, &h);
    if (rc) {
        job->Message = rc == 1 ? 25 : 17;
        return 1;
    }
    int64_t left = ElfBytesLeft(job->Stream);
    // An unknown remainder of -1 skips this early test; the readers below still notice a short
    // file by themselves.
    if (left >= 0 && ElfLeastDataBytes(&h) > (uint64_t)left) {
        job->Message = 25;
        return 1;
    }
    // The node comes first, so a failed append leaves no image to clean up. If the image then
    // fails, the empty node is taken out again.
    ListNode* node = ListAppend(job->Master->Layers);
    ImageRecord* layer = node ? ElfMakeLayerImage(job, &h) : nullptr;
    if (!layer) {
        if (node) ListRemoveNode(node);
        job->Message = node ? 0 : 22;
        return 1;
    }
    // From here on the list leads to the layer. Later failures can simply return, because
    // ElfDiscard finds the layer through this node.
    node->Data = (uintptr_t)layer;
    ElfSetLayerFields(layer, &h, job->Master);
    job->Master->LayersChanged = 1;
    if (ImageLock(layer)) {
        job->Message = 22;
        return 1;
    }
    rc = ElfReadLayerData(job->Stream, layer, (int32_t)h.StorageMode);
    ImageUnlock(layer);
    // Runs even after failed data, once the lock is released; the quiet reader has no views to
    // redraw.
    if (!job->Quiet) RedrawLayeredImageViews(layer);
    *more = h.MoreLayers;
    job->Message = rc == ELF_SHOWN ? 0 : rc;
    return rc ? 1 : 0;
}

// A failed load leaves nothing behind: every layer made so far goes with its views.
static void ElfDiscard(ImageRecord* master)
{
    // The loop counts on LayerDestroy taking the node out of the list. If it reports a failure the
    // loop stops, since the same first node would otherwise come up forever. A node without an
    // image is removed directly.
    while (ElfListUsable(master) && master->Layers->First) {
        ListNode* first = master->Layers->First;
        ImageRecord* layer = (ImageRecord*)first->Data;
        if (!layer)
            ListRemoveNode(first);
        else if (LayerDestroy(master, layer))
            break;
    }
    ImageDestroy(master);
}

static ImageRecord* ElfRead(const char* path, int32_t quiet)
{
    ByteOrderReset();
    FileIsBigEndian = 1;
    ElfReadJob job = {path ? fopen(path, "rb") : nullptr, nullptr, quiet, 0};
    if (!job.Stream) {
        if (!quiet) ShowNumberedMessage2(6, 0, path);
        return nullptr;
    }
    ElfFileHeader h;
    int rc = ElfReadHeader(job.Stream, &h);
    // Only valid while rc is not 0. Once the header is accepted the message goes back to 0, so a
    // master that cannot be made is not reported as a bad file.
    job.Message = rc == 1 ? 24 : 17;
    if (rc == 0) {
        job.Master = ElfMakeMaster(&h);
        rc = job.Master ? 0 : 1;
        job.Message = 0;
    }
    if (job.Master) {
        // Starting at 1 demands at least one layer, so a file that ends after its header fails.
        // The loop follows the flag in each layer header; the file header's LayerNumber is stored
        // but not used as a count.
        uint32_t more = 1;
        while (more && rc == 0) rc = ElfReadLayer(&job, &more);
    }
    fclose(job.Stream);
    if (job.Master && rc == 0) {
        // Set only after the last layer has been read without an error; a master on its way to
        // ElfDiscard does not get the mark.
        job.Master->IsMaster = 1;
        return job.Master;
    }
    if (job.Master) ElfDiscard(job.Master);
    if (!quiet && job.Message > 0) ShowNumberedMessage2(job.Message, 0, path);
    return nullptr;
}

// Only the file header is examined, so a file with damaged layers still answers 1. The call also
// changes the shared byte order setting.
int IsElfFile(const char* path)
{
    FILE* stream = path ? fopen(path, "rb") : nullptr;
    if (!stream) return 0;
    ByteOrderReset();
    FileIsBigEndian = 1;
    ElfFileHeader h;
    int valid = ElfReadHeader(stream, &h) == 0;
    fclose(stream);
    return valid;
}

ImageRecord* ReadElfFile(const char* path)
{
    return ElfRead(path, 0);
}

ImageRecord* ReadElfFileQuiet(const char* path)
{
    ImageRecord* master = ElfRead(path, 1);
    // If the lock fails the master is still returned, but its own pixels remain the transparent
    // white of ElfMakeMaster.
    if (master && ImageLock(master) == 0) {
        CompositeLayers(master);
        ImageUnlock(master);
    }
    return master;
}

// ---- Writing ----

static void ElfFillHeader(ElfFileHeader* h, const ImageRecord* master)
{
    // Clears the unused tails of the text fields as well, so that leftover stack contents do not
    // end up in the file.
    memset(h, 0, sizeof *h);
    h->Magic = ELF_FILE_MAGIC;
    h->Version = ELF_FILE_VERSION;
    ElfCopyField(h->Name, sizeof h->Name, master->Name);
    const char* note = master->Annotation;
    const size_t kept = ELF_ANNOTATION_KEPT;
    // The annotation may lack a terminating zero, so the search for its end stops at the size of
    // its memory block, or at ELF_ANNOTATION_KEPT when that size is given as 0. A null annotation
    // is stored as "Unknown", an empty one stays empty.
    size_t block = note ? MemSizeOf(note) : 0;
    size_t length = note ? strnlen(note, block ? block : kept) : 0;
    if (note && length)
        memcpy(h->Annotation, note, length < kept ? length : kept);
    else
        ElfCopyField(h->Annotation, sizeof h->Annotation, note ? "" : "Unknown");
    // The precision comes from the source field, which keeps the read inside it; snprintf then
    // cuts the text to the header's field.
    snprintf(h->Author, sizeof h->Author, "%.*s", (int)sizeof master->Author - 1, master->Author);
    snprintf(h->Copyright, sizeof h->Copyright, "%.*s", (int)sizeof master->Copyright - 1, master->Copyright);
    ElfCopyField(h->Comment, sizeof h->Comment, ElfComment);
    h->Width = (uint32_t)master->Width;
    h->Height = (uint32_t)master->Height;
    h->XResNum = (uint32_t)master->XResNum, h->XResDen = (uint32_t)master->XResDen;
    h->YResNum = (uint32_t)master->YResNum, h->YResDen = (uint32_t)master->YResDen;
    h->LayerNumber = (uint32_t)(int32_t)master->LayerNumber;
}

// Values the reader would refuse are brought inside their ranges: the file must read back.
static void ElfFillLayerHeader(ElfLayerHeader* h, const ImageRecord* layer, int32_t mode, int more)
{
    static const uint8_t reserved1[4] = {0x00, 0x00, 0x00, 0xFF};
    memset(h, 0, sizeof *h);
    h->Magic = ELF_LAYER_MAGIC;
    ElfCopyField(h->Name, sizeof h->Name, layer->Name);
    h->Width = (uint32_t)layer->Width;
    h->Height = (uint32_t)layer->Height;
    h->OffsetX = (uint32_t)layer->OffsetX;
    h->OffsetY = (uint32_t)layer->OffsetY;
    h->LayerNumber = (uint32_t)(int32_t)layer->LayerNumber;
    h->StorageMode = (uint32_t)mode;
    h->MoreLayers = more ? 1 : 0;
    h->TransferMode = (uint32_t)layer->TransferMode;
    // A masked value cannot exceed the mask, so the result passes the reader's test against
    // ELF_MAX_FLAGS.
    h->Flags = layer->Flags & ELF_MAX_FLAGS;
    h->OpacityFactor = (uint32_t)LayerClampOpacity(layer->Opacity) | (uint32_t)LayerClampFactor(layer->Factor) << 16;
    memcpy(h->Reserved1, reserved1, 4);
    memset(h->Reserved2, 0xFF, 4);
}

// The save's progress over rows more layer rows; ELF_STOPPED when the user stopped it.
static int ElfStepRows(int32_t rows)
{
    // StepProgress is given a position and not an increment, hence the current step is added.
    return StepProgress(ProgressState.Levels[0].Step + rows) ? ELF_STOPPED : 0;
}

// The header and data of one locked layer. 0, ELF_SHOWN, ELF_STOPPED or the message to show.
static int ElfWriteLayer(FILE* stream, ImageRecord* layer, int32_t mode, int more)
{
    ElfLayerHeader h;
    ElfFillLayerHeader(&h, layer, mode, more);
    // After the swap h is in file order and only good for writing; the code below takes the mode
    // from the parameter.
    ElfLayerHeaderSwap(&h);
    if (!FileWriteBytes(&h, sizeof h, stream)) return 26;
    if (mode == ELF_STORE_TRIM) {
        int rc = ElfWriteTrimChunk(layer, stream);
        // The chunk is written in one piece, so progress moves by the layer's whole height and a
        // stop is noticed only between layers. The row modes below step by 1; both add up to the
        // total of ElfLayerRows.
        return rc == 1 ? ELF_SHOWN : rc == 5 ? ELF_CHUNK_FAILED : rc ? 26 : ElfStepRows(layer->Height);
    }
    // The plane takes width bytes and the run-length groups up to 4 x width behind it; the deflate
    // mode needs only 3 x width there.
    uint8_t* work = (uint8_t*)FileMemAlloc((uint32_t)(5 * (uint64_t)layer->Width), 12002);
    if (!work) return ELF_SHOWN;
    int rc = 0;
    for (int32_t y = 0; y < layer->Height && rc == 0; y++)
        rc = ElfWriteLayerRow(stream, layer, mode, y, layer->Width, work) ? 26 : ElfStepRows(1);
    FileMemFree(work);
    return rc;
}

// Rows of every layer, the save's progress total.
static int32_t ElfLayerRows(const ImageRecord* master)
{
    int64_t rows = 0;
    // A successor without ListNodeKey is not a layer node and ends the walk, just as null does.
    for (ListNode* node = master->Layers->First; node && node->Key == ListNodeKey; node = node->ln_succ) {
        const ImageRecord* layer = (const ImageRecord*)node->Data;
        if (layer) rows += layer->Height;
    }
    return rows > INT32_MAX ? INT32_MAX : (int32_t)rows;
}

// Writes to a stream the caller has opened and returns 0, a message number or one of the negative
// ELF_ codes. It shows no message for its own failures and leaves keeping or dropping the file to
// the caller.
int ElfWriteLayered(FILE* stream, ImageRecord* master, int32_t mode)
{
    if (!ElfListUsable(master) || !master->Layers->First) return 103;
    ElfFileHeader h;
    ElfFillHeader(&h, master);
    ElfHeaderSwap(&h);
    if (!FileWriteBytes(&h, sizeof h, stream)) return 26;
    int rc = 0;
    for (ListNode* node = master->Layers->First; node && node->Key == ListNodeKey && rc == 0; node = node->ln_succ) {
        ImageRecord* layer = (ImageRecord*)node->Data;
        if (!layer || ImageLock(layer)) return 22;
        // The same test as the loop's own condition, so the flag is 0 exactly on the last layer.
        // The reader has nothing else to tell it where to stop.
        int more = node->ln_succ && node->ln_succ->Key == ListNodeKey;
        rc = ElfWriteLayer(stream, layer, mode, more);
        ImageUnlock(layer);
    }
    return rc;
}

int WriteElfFile(const char* path, ImageRecord* image, int32_t allowCompression)
{
    ByteOrderReset();
    FileIsBigEndian = 1;
    ImageRecord* master = ElfMasterOf(image);
    if (!master || !path) return 1;
    // A file without a layer could not be read back: the old file is kept.
    if (!ElfListUsable(master) || !master->Layers->First) {
        ShowNumberedMessage2(103, 0, path);
        return 1;
    }
    // Trim needs both permission to compress and the preference; permission alone gives
    // run-length.
    int32_t mode = !allowCompression                                   ? ELF_STORE_RAW
                   : PreferenceTable[PREF_HIGH_COMPRESSION_ELF].Value ? ELF_STORE_TRIM
                                                                      : ELF_STORE_RUNLENGTH;
    SafeFile file;
    if (SafeFileOpen(&file, path)) {
        ShowNumberedMessage2(37, 0, path);
        return 1;
    }
    int32_t held = BeginSaveHold();
    BeginSaveProgress("Saving ELF", ElfLayerRows(master), 5);
    int rc = ElfWriteLayered(file.Stream, master, mode);
    EndProgress();
    EndSaveHold(held);
    // The commit is attempted only after a complete write, and its failure is reported as a write
    // error. Any other outcome, including a stop by the user, ends in SafeFileAbort.
    if (rc == 0 && SafeFileCommit(&file)) rc = 26;
    if (rc) {
        SafeFileAbort(&file);
        if (rc == ELF_STOPPED) rc = 114;
        char detail[SAFEFILE_PATH_SIZE + 100];
        WriteFailureDetail(detail, sizeof detail, path, SafeFileCause(&file));
        // Write errors are shown with the detail text, other numbers with the plain path.
        // ELF_SHOWN gets no second message.
        if (rc == 26) ShowNumberedMessage2(26, 0, detail);
        else if (rc == ELF_CHUNK_FAILED) ShowMessage(TrimWriteFailureText, detail);
        else if (rc != ELF_SHOWN) ShowNumberedMessage2(rc, 0, path);
    }
    return rc ? 1 : 0;
}

// ---- Save commands ----

// What every save of a layered file does once the file is written.
static void ElfSaved(const char* path)
{
    ThumbSetLastFile(path);
    MakeThumbnail(nullptr);
    RecentFilesAdd(path);
}

static void ElfTakeSaveName(const ImageRecord* master)
{
    // An unnamed master leaves SaveName and OutExtn as they were, so the name already there is
    // used for the path.
    if (!master->Name[0]) return;
    snprintf(SaveName, sizeof SaveName, "%s", master->Name);
    OutExtn[0] = 0;
}

// Returns 1 when there is no master or the dialog was cancelled, 2 when writing failed and 0 when
// the file was saved.
int SaveElfFileAs(ImageRecord* image)
{
    ImageRecord* master = ElfMasterOf(image);
    if (!master) return 1;
    ElfTakeSaveName(master);
    snprintf(SaveExtn, sizeof SaveExtn, ".elf");
    ForceFileExtension(SaveName, ".elf");
    char path[DIALOG_PATH_SIZE];
    MakePath(SavePath, SaveName, SaveExtn, path);
    // The dialog works on the save settings; a layered file has none of its own to leave there.
    const SaveSettingsRecord kept = CurrentSaveSettings;
    SaveType = FILETYPE_ELF;
    int cancelled = ImageFileDialog(path, SavePath, SaveName, SaveExtn, "Save Extended Layer Files", "*.ELF\0*.ELF\0",
                                    0, 0, 0);
    // Put back before the result is looked at, so cancelling restores the settings too.
    CurrentSaveSettings = kept;
    if (cancelled) return 1;
    // The file holds the new name; a failed save keeps the old one.
    char name[sizeof master->Name];
    // The rename below joins name and extension with one dot, skipping the one SaveExtn carries:
    // "sky" and ".elf" give "sky.elf". It has to come before the write, because ElfFillHeader
    // stores the master's name.
    memcpy(name, master->Name, sizeof name);
    // A new name too long for the record keeps the old one.
    if (PreferenceTable[PREF_SAVE_AS_RENAME].Value &&
        snprintf(master->Name, sizeof master->Name, "%s.%s", SaveName, SaveExtn + (SaveExtn[0] == '.')) >=
            (int)sizeof master->Name)
        memcpy(master->Name, name, sizeof name);
    if (WriteElfFile(path, master, 1)) {
        memcpy(master->Name, name, sizeof name);
        return 2;
    }
    ElfSaved(path);
    return 0;
}

// Saves without a dialog, into SavePath under the master's own name. The results match
// SaveElfFileAs: 1 without a master, 2 after a failed write.
int SaveElfFile(ImageRecord* image)
{
    ImageRecord* master = ElfMasterOf(image);
    if (!master) return 1;
    ElfTakeSaveName(master);
    // The extension MakePath puts on is always ".elf": a kept one (".png" after a PNG save)
    // would write layered data over another kind of file.
    snprintf(SaveExtn, sizeof SaveExtn, ".elf");
    char path[QV_MAX_PATH];
    MakePath(SavePath, SaveName, SaveExtn, path);
    if (WriteElfFile(path, master, 1)) return 2;
    ElfSaved(path);
    return 0;
}
