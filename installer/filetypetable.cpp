// The installer library's file types: the 25 rows with their flags, the depth and RAW
// captions, the save options, the images' remembered save choices, and the save dispatcher
// with one writer call per saver code.
#include "installer/filetypetable.h"

#include <cstdio>
#include <cstring>

#include "core/text.h"
#include "imagefiles/filesettings.h"
#include "imagefiles/readers.h"
#include "installer/imagelib.h"
#include "installer/savers.h"

// Keeps the installer's file types in a table and turns an image's remembered type and depth into
// one writer call. FileTypeTableReset copies the constant rows into the writable table and sets
// the options to their start values. The accessors read flags through RowFlags, which answers 0
// for a bad row, so such rows offer nothing. A save runs from SetImageSaveChoice, which stores row
// and choice under the image's address, to SaveImageByType, which looks them up, sets SaveBits and
// calls through SaverCalls. The wrappers read the option globals at call time, so options must be
// set before the save.
ImageFileTypeEntry ImageFileTypeTable[FILE_TYPE_ROWS + 1];
int32_t JpegQuality = 100;
int32_t SaveInterlace;
// A value stored here from elsewhere does not last, because SaveImageByType overwrites it just
// before the writer runs.
int32_t SaveBits;

// SaveCompress is the program-wide option of shell/settings; the installer starts it at 1.

// The external format modules of the installer's saves, loaded by name for one call.
static const char JpegSaveModule[] = "MFSVJPEG.DLL";
// Both modules go through SaveWithFormatDll, whose last argument carries the JPEG quality for one
// and the compression option for the other.
static const char TiffSaveModule[] = "MFLDTIFF.DLL";

// ORDER: ImageFileTypeTable rows
static const ImageFileTypeEntry Rows[FILE_TYPE_ROWS] = {
    // Extension FilterName               SaverCode          Flags
    {"tga", "Targa (*.tga)",             SAVER_TARGA,       0x74000003u},
    {"bmp", "BMP (*.bmp)",               SAVER_BMP,         0x70000246u},
    {"gif", "GIF (*.gif)",               SAVER_GIF,         0x70800004u},
    {"fs",  "Framestore (*.fs)",         SAVER_FRAMESTORE,  0xB4000002u},
    {"flc", "Flick (*.flc)",             SAVER_FLC,         0x60000004u},
    {"avi", "AVI (*.avi)",               SAVER_AVI,         0x60000004u},
    {"psd", "PSD (*.psd)",               SAVER_PSD,         0x20000000u},
    {"pic", "Softimage (*.pic)",         SAVER_SOFTIMAGE,   0x30000002u},
    {"rla", "Wavefront (*.rla)",         SAVER_WAVEFRONT,   0x30000002u},
    {"pix", "Alias (*.pix)",             SAVER_ALIAS,       0x30000002u},
    {"fli", "Flick (*.fli)",             SAVER_FLI,         0x60000004u},
    {"dem", "DEM (*.dem)",               SAVER_DEM,         0x20000004u},
    {"red", "RAW Red (*.red)",           SAVER_RAW_RED,     0x30000004u},
    {"grn", "RAW Green (*.grn)",         SAVER_RAW_GREEN,   0x30000004u},
    {"blu", "RAW Blue (*.blu)",          SAVER_RAW_BLUE,    0x30000004u},
    {"gry", "RAW Grey (*.gry)",          SAVER_RAW_GREY,    0x30000004u},
    {"raw", "RAW RGB (*.raw)",           SAVER_RAW_RGB,     0x30000002u},
    {"jpg", "JPEG (*.jpg)",              SAVER_JPEG,        0xB2000002u},
    {"tif", "TIFF (*.tif)",              SAVER_TIFF,        0x34000003u},
    {"iff", "Amiga IFF (*.iff)",         SAVER_IFF,         0x34000002u},
    {"pcx", "PCX (*.pcx)",               SAVER_PCX,         0x70000246u},
    {"rgb", "SGI RGB (*.rgb)",           SAVER_SGI,         0x35000007u},
    {"ppm", "PPM (*.ppm)",               SAVER_PPM,         0x34000002u},
    {"png", "PNG (*.png)",               SAVER_PNG,         0x70800007u},
    {"trm", "KVS Trim (*.trm)",          SAVER_TRIM,        0x30000003u},
};

// ORDER: depth bits 0..9
static const char* const DepthCaptions[FILE_TYPE_DEPTHS] = {
    "32-bit (16m colors + Alpha)", "24-bit (16m colors)", "8-bit (256 values)", "7-bit (128 values)",
    "6-bit (64 values)",           "5-bit (32 values)",   "4-bit (16 values)",  "3-bit (8 values)",
    "2-bit (4 values)",            "1-bit (2 values)",
};

static const char* const RawCaptions[RAW_CHANNEL_CAPTIONS] = {
    "Greyscale File",    "Red Channel File", "Green Channel File", "Blue Channel File",
    "RGB Triples File",  "RBG Triples File", "GBR Triples File",   "GRB Triples File",
    "BGR Triples File",  "BRG Triples File", "R, G & B Files",
};

// A null Image marks a free slot. The pointer is only compared, so an entry kept after its image
// is gone would answer for a new image at the same address. Choice counts among the depths the row
// offers and is not a depth bit.
struct SaveChoice {
    const ImageRecord* Image;
    int32_t Row;
    int32_t Choice;
};
static SaveChoice SaveChoices[SAVE_CHOICE_SLOTS];

void BuildFileTypeTable(void)
{
    memcpy(ImageFileTypeTable, Rows, sizeof Rows);
    // The end entry's zero Flags is what stops the loops that walk rows until IsPastEndRow.
    ImageFileTypeTable[FILE_TYPE_ROWS] = ImageFileTypeEntry{nullptr, nullptr, 0, 0};
}

void FileTypeTableReset(void)
{
    BuildFileTypeTable();
    SaveCompress = 1;
    JpegQuality = 100;
    SaveInterlace = 0;
    SaveBits = 0;
    // Zeroing makes each Image null, which frees all the slots.
    memset(SaveChoices, 0, sizeof SaveChoices);
}

// ---- Rows ----

int IsPastEndRow(int32_t row)
{
    // The range test comes first so that the table is not read outside its rows. Until the table
    // is built its flags are zero, so each row counts as past the end.
    if (row < 0 || row >= FILE_TYPE_ROWS) return 1;
    return ImageFileTypeTable[row].Flags == 0;
}

static uint32_t RowFlags(int32_t row)
{
    return IsPastEndRow(row) ? 0 : ImageFileTypeTable[row].Flags;
}

static int HasFlag(int32_t row, uint32_t flag)
{
    // The result is exactly 0 or 1, not the masked bits, because FileTypeSavablePosition adds
    // these results up.
    return (RowFlags(row) & flag) ? 1 : 0;
}

const char* FileTypeExtension(int32_t row) { return IsPastEndRow(row) ? nullptr : ImageFileTypeTable[row].Extension; }
const char* FileTypeFilterName(int32_t row) { return IsPastEndRow(row) ? nullptr : ImageFileTypeTable[row].FilterName; }
int FileTypeCanSave(int32_t row) { return HasFlag(row, FTF_SAVE); }
int FileTypeCanLoad(int32_t row) { return HasFlag(row, FTF_LOAD); }
int FileTypeHasQuality(int32_t row) { return HasFlag(row, FTF_QUALITY); }
int FileTypeHasInterlace(int32_t row) { return HasFlag(row, FTF_INTERLACE); }
int FileTypeHasCompression(int32_t row) { return HasFlag(row, FTF_COMPRESS); }

int32_t FileTypeLastDepthIndex(int32_t row)
{
    int32_t count = 0;
    // Each step clears the lowest set bit, so the loop runs once per offered depth. For bmp the
    // depth bits are 0x246, that is bits 1, 2, 6 and 9; the count is 4 and the result 3.
    for (uint32_t bits = RowFlags(row) & FTF_DEPTHS; bits; bits &= bits - 1) count++;
    return count - 1;
}

int32_t FileTypeSavablePosition(int32_t row)
{
    if (!FileTypeCanSave(row)) return -1;
    int32_t k = 0;
    // Counts the savable rows before this one. For pic, row 7, rows 0 to 3 can be saved and rows 4
    // to 6 cannot, so the position is 4.
    for (int32_t r = 0; r < row; r++) k += FileTypeCanSave(r);
    return k;
}

int32_t FileTypeSavableRow(int32_t k)
{
    // Inverse of FileTypeSavablePosition. k drops only on savable rows, since the && skips the
    // decrement on others: k = 4 passes rows 0 to 3, skips 4 to 6 and returns 7. A negative k
    // never enters the loop.
    for (int32_t r = 0; k >= 0 && !IsPastEndRow(r); r++)
        if (FileTypeCanSave(r) && k-- == 0) return r;
    return -1;
}

int32_t FileTypeRowOfExtension(const char* extension)
{
    // The table holds extensions without a dot, so a caller must strip it first. EqualNoCase
    // answers 0 for a match.
    if (!extension) return -1;
    for (int32_t r = 0; !IsPastEndRow(r); r++)
        if (EqualNoCase(ImageFileTypeTable[r].Extension, extension) == 0) return r;
    return -1;
}

int32_t FileTypeDepthBit(int32_t row, int32_t choice)
{
    uint32_t bits = RowFlags(row) & FTF_DEPTHS;
    // choice drops only at set bits. For bmp, choice 2 passes bits 1 and 2 and returns bit 6, the
    // 4-bit caption. A choice of -1, meaning none remembered, skips the loop and gives -1.
    for (int32_t bit = 0; bit < FILE_TYPE_DEPTHS && choice >= 0; bit++)
        if ((bits >> bit) & 1 && choice-- == 0) return bit;
    return -1;
}

const char* FileTypeDepthText(int32_t row, int32_t choice)
{
    static char text[64];
    int32_t bit = FileTypeDepthBit(row, choice);
    if (bit < 0) return nullptr;
    uint32_t flags = RowFlags(row);
    const char* suffix = "";
    // Lossy wins over the other two and applies at any depth. The others need a bit above 1, so
    // 32-bit and 24-bit captions stay plain: rgb shows no suffix for bits 0 and 1, but " -
    // [greyscale]" for bit 2.
    if (flags & FTF_LOSSY)
        suffix = " - [lossy]";
    else if ((flags & FTF_REDUCTION) && bit > 1)
        suffix = " - [reduction]";
    else if ((flags & FTF_GREYSCALE) && bit > 1)
        suffix = " - [greyscale]";
    snprintf(text, sizeof text, "%s%s", DepthCaptions[bit], suffix);
    return text;
}

int32_t DepthBitToBits(int32_t bit)
{
    // The cases cover each depth bit that the rows above offer, so a save from this table does not
    // pass 0 to a writer.
    switch (bit) {
    case 0: return 32;
    case 1: return 24;
    case 2: return 8;
    case 6: return 4;
    case 9: return 1;
    default: return 0;
    }
}

const char* RawChannelCaption(int32_t index)
{
    return index >= 0 && index < RAW_CHANNEL_CAPTIONS ? RawCaptions[index] : nullptr;
}

// ---- Remembered save choices ----

static SaveChoice* FindChoice(const ImageRecord* image)
{
    // Called with null, this finds the first free slot, which SetImageSaveChoice relies on.
    for (SaveChoice& c : SaveChoices)
        if (c.Image == image) return &c;
    return nullptr;
}

void SetImageSaveChoice(const ImageRecord* image, int32_t row, int32_t choice)
{
    if (!image) return;
    SaveChoice* c = FindChoice(image);
    // An existing entry is looked for first, so an image never takes two slots. With all 100 slots
    // taken, a new image's choice is dropped and ImageSaveChoice keeps answering -1 for it.
    if (!c) c = FindChoice(nullptr);
    if (c) *c = SaveChoice{image, row, choice};
}

void ImageSaveChoice(const ImageRecord* image, int32_t* row, int32_t* choice)
{
    // Without the null test, a null image would match a free slot and come back as row 0, choice
    // 0, a valid tga choice.
    const SaveChoice* c = image ? FindChoice(image) : nullptr;
    *row = c ? c->Row : -1;
    *choice = c ? c->Choice : -1;
}

void ForgetImageSaveChoice(const ImageRecord* image)
{
    SaveChoice* c = image ? FindChoice(image) : nullptr;
    // Clearing the whole entry also nulls Image, so the slot can be reused.
    if (c) *c = SaveChoice{};
}

// ---- The dispatcher ----

typedef int (*SaverCall)(ImageRecord* image, const char* name);

// These wrappers give writers with differing argument lists one signature, so the dispatcher can
// call them through a single table.
static int SaveBmpRow(ImageRecord* image, const char* name) { return WriteBmp(image, name, SaveBits); }
static int SaveIffRow(ImageRecord* image, const char* name) { return WriteIff(image, name, 0, SaveCompress); }
static int SaveJpegRow(ImageRecord* image, const char* name)
{
    return SaveWithFormatDll(image, name, JpegSaveModule, JpegQuality);
}
static int SavePcxRow(ImageRecord* image, const char* name) { return WritePcx(image, name, SaveBits); }
static int SaveTgaRow(ImageRecord* image, const char* name) { return WriteTga(image, name, SaveBits, SaveCompress); }
static int SaveTiffRow(ImageRecord* image, const char* name)
{
    return SaveWithFormatDll(image, name, TiffSaveModule, SaveCompress);
}
// Shares the IFF writer but passes fixed values, so SaveCompress has no effect on this type; its
// row does not offer the compression option either.
static int SaveTrimRow(ImageRecord* image, const char* name) { return WriteIff(image, name, 1, 1); }
static int SaveFramestoreRow(ImageRecord* image, const char* name)
{
    return WriteToasterFramestore(image, name, SaveCompress);
}
static int SaveGifRow(ImageRecord* image, const char* name) { return WriteGif87a(image, name, SaveInterlace); }
static int SavePngRow(ImageRecord* image, const char* name)
{
    // The interlace choice reaches the PNG writer through a global, not an argument. It is cleared
    // after the call whatever the result, so later PNG writes do not inherit it.
    PngWriteInterlaced = SaveInterlace ? 1 : 0;
    int rc = WritePng(image, name, SaveBits, 0);
    PngWriteInterlaced = 0;
    return rc;
}
// This writer and the next two take the name before the image, unlike the others.
static int SaveSoftimageRow(ImageRecord* image, const char* name) { return WriteSoftimage(name, image); }
static int SaveRlaRow(ImageRecord* image, const char* name) { return WriteWavefrontRla(name, image); }
static int SaveAliasRow(ImageRecord* image, const char* name) { return WriteAliasPix(name, image); }
static int SaveRawRgbRow(ImageRecord* image, const char* name) { return WriteRaw(image, name, RAWPLANE_RGB); }
static int SaveRawRedRow(ImageRecord* image, const char* name) { return WriteRaw(image, name, RAWPLANE_RED); }
static int SaveRawGreenRow(ImageRecord* image, const char* name) { return WriteRaw(image, name, RAWPLANE_GREEN); }
static int SaveRawBlueRow(ImageRecord* image, const char* name) { return WriteRaw(image, name, RAWPLANE_BLUE); }
static int SaveRawGreyRow(ImageRecord* image, const char* name) { return WriteRaw(image, name, RAWPLANE_GREY); }
static int SavePpmRow(ImageRecord* image, const char* name) { return WritePpm(image, name, SaveCompress ? 1 : 0); }
static int SaveSgiRow(ImageRecord* image, const char* name) { return WriteSgi(image, name, SaveBits, SaveCompress); }

// ORDER: SaverCode; null where the code has no writer here.
static const SaverCall SaverCalls[SAVER_CODE_COUNT] = {
    SaveBmpRow,       nullptr,          nullptr,         SaveIffRow,      SaveJpegRow,     SavePcxRow,
    SaveTgaRow,       SaveTiffRow,      SaveTrimRow,     nullptr,         SaveFramestoreRow, SaveGifRow,
    SavePngRow,       SaveSoftimageRow, SaveRlaRow,      SaveAliasRow,    SaveRawRgbRow,   SaveRawRedRow,
    SaveRawGreenRow,  SaveRawBlueRow,   SaveRawGreyRow,  nullptr,         nullptr,         SavePpmRow,
    SaveSgiRow,       nullptr,
};
static_assert(sizeof SaverCalls / sizeof SaverCalls[0] == SAVER_CODE_COUNT, "one call per saver code");

// Always returns 1, so SaveImageByType can hand the result straight back as its failure.
static int RefuseSaver(int32_t code)
{
    char text[96];
    if (code == SAVER_FLC || code == SAVER_FLI)
        snprintf(text, sizeof text, "This type (%s) is unavailable as a saver at this time",
                 code == SAVER_FLC ? "FLIC (FLC)" : "FLIC (FLI)");
    else
        snprintf(text, sizeof text, "This type (%d) is unavailable as a saver at this time", (int)code);
    HostReportError(text);
    return 1;
}

int SaveImageByType(const char* fileName, ImageRecord* image)
{
    int32_t row = -1, choice = -1;
    ImageSaveChoice(image, &row, &choice);
    int32_t bit = FileTypeDepthBit(row, choice);
    // A bit of 0 or more also proves the row lies inside the table, which makes the direct read
    // below valid. A psd choice ends here because its row offers no depth; dem with choice 0
    // passes and is refused below for want of a writer.
    if (bit < 0 || !image) return 1;
    int32_t code = ImageFileTypeTable[row].SaverCode;
    SaverCall call = code >= 0 && code < SAVER_CODE_COUNT ? SaverCalls[code] : nullptr;
    if (!call) return RefuseSaver(code);
    // Set only once a writer is known. For bmp with choice 2, bit 6 becomes 4 bits.
    SaveBits = DepthBitToBits(bit);
    // Folds any nonzero writer result into 1.
    return call(image, fileName) ? 1 : 0;
}
