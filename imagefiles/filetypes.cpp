// The file-type tables of the image file dialogs and the rules of the save-options panel:
// which position of the save list stands for which format, the default extensions, the
// colour depths each format offers and how the filter lists are put together.
#include "imagefiles/filetypes.h"

#include <cstring>

#include "core/lists.h"
#include "core/text.h"
#include "imagefiles/filesettings.h"
#include "imagefiles/importers.h"
#include "imagefiles/loadimage.h"

int32_t HookKind;
int16_t AddImporterFilters;
int16_t KeepOwnExtension;
const char* SaveDefaultExtension;
int16_t DepthAllowed[SAVEDEPTH_COUNT];

void FileTypesReset(void)
{
    HookKind = HOOK_NONE;
    AddImporterFilters = 0;
    KeepOwnExtension = 0;
    SaveDefaultExtension = nullptr;
    memset(DepthAllowed, 0, sizeof DepthAllowed);
}

// ---- Strings ----

struct FileTypeString {
    int32_t Id;
    const char* Text;
};

static const FileTypeString FileTypeStrings[] = {
#define QV_FILETYPE_STRING(id, text) {id, text},
#include "imagefiles/filetypes.tbl"
#undef QV_FILETYPE_STRING
};

const char* FileTypeText(int32_t id)
{
    for (const FileTypeString& s : FileTypeStrings)
        if (s.Id == id) return s.Text;
    return nullptr;
}

char* FilterListOf(char* out, int32_t size, int32_t id, int32_t max)
{
    if (size < 2) return out;
    const char* text = FileTypeText(id);
    int32_t n = 0;
    for (; text && text[n] && n < max && n < size - 2; n++) out[n] = text[n] == '|' ? 0 : text[n];
    out[n] = 0;
    out[n + 1] = 0;
    return out;
}

// ---- Save formats and the save list ----

enum { SAVE_LIST_ENTRIES = 10 };
// ORDER: the entries of string 21121
static const int32_t SaveListFormats[SAVE_LIST_ENTRIES] = {
    FILETYPE_BMP, FILETYPE_IFF, FILETYPE_JPEG, FILETYPE_PCX, FILETYPE_TGA,
    FILETYPE_TIFF, FILETYPE_TRIM, FILETYPE_FS, FILETYPE_GIF, FILETYPE_PNG,
};

int32_t SaveFormatToFilterIndex(int32_t code)
{
    for (int32_t i = 0; i < SAVE_LIST_ENTRIES; i++)
        if (SaveListFormats[i] == code) return i + 1;
    return 3;
}

int32_t FilterIndexToSaveFormat(int32_t index)
{
    if (index < 1 || index > SAVE_LIST_ENTRIES) return FILETYPE_JPEG;
    return SaveListFormats[index - 1];
}

// ORDER: FileTypeCode; null: no default extension of its own
static const char* const SaveExtensions[FILETYPE_COUNT] = {
    ".bmp", ".flc", ".iff", ".jpg", ".pcx", ".tga", ".tif", ".trm", ".avi", ".fs", ".gif", ".png",
    nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
    ".elf", ".mng", ".gif",
};
static_assert(sizeof SaveExtensions / sizeof SaveExtensions[0] == FILETYPE_COUNT, "one extension per FileTypeCode");

int32_t FormatSaveExtension(char* out)
{
    if (SaveType < 0 || SaveType >= FILETYPE_COUNT || !SaveExtensions[SaveType]) SaveType = FILETYPE_JPEG;
    CopyText(out, SaveExtensions[SaveType], 5);
    return 0;
}

// A name typed with the extension of a format the save list writes is saved in that format
// under that name, whichever entry the list shows; the long forms count as well.
static int EndsWithNoCase(const char* name, const char* ending)
{
    size_t n = strlen(name), m = strlen(ending);
    return n > m && EqualNoCase(name + n - m, ending) == 0;
}

int32_t SaveFormatOfTypedName(const char* name, int32_t chosen)
{
    if (!name) return chosen;
    for (int32_t code : SaveListFormats)
        if (EndsWithNoCase(name, SaveExtensions[code])) return code;
    if (EndsWithNoCase(name, ".jpeg")) return FILETYPE_JPEG;
    if (EndsWithNoCase(name, ".tiff")) return FILETYPE_TIFF;
    return chosen;
}

void TakeChosenSaveFormat(const char* name, int32_t chosen)
{
    int32_t type = SaveFormatOfTypedName(name, chosen);
    SaveType = chosen;
    if (type == chosen) return;
    // The panel offered the chosen entry's depths: the typed format takes the nearest of its own.
    SaveType = type;
    SetDepthAllowed(type);
    int32_t depth = ChooseOfferedDepth(SaveDepth);
    if (depth >= 0) SaveDepth = depth;
    SaveCompress = CompressForSaveType(type, SaveCompress);
}

// ---- Colour depths offered per save format ----

struct DepthRow {
    int32_t Type;
    uint8_t Offered;   // bit n: SaveDepthCode n
};
#define DEPTHS(a, b, c, d, e) (uint8_t)((1u << (a)) | (1u << (b)) | (1u << (c)) | (1u << (d)) | (1u << (e)))
static const DepthRow DepthRows[] = {
    // Type             Offered codes
    {FILETYPE_BMP,     DEPTHS(2, 4, 5, 6, 7)},
    {FILETYPE_FLC,     DEPTHS(5, 5, 5, 5, 5)},
    {FILETYPE_IFF,     DEPTHS(2, 2, 2, 2, 2)},
    {FILETYPE_JPEG,    DEPTHS(3, 3, 3, 3, 3)},
    {FILETYPE_PCX,     DEPTHS(2, 5, 6, 7, 7)},
    {FILETYPE_TGA,     DEPTHS(0, 2, 2, 2, 2)},
    {FILETYPE_TIFF,    DEPTHS(0, 2, 2, 2, 2)},
    {FILETYPE_TRIM,    DEPTHS(0, 0, 0, 0, 0)},
    {FILETYPE_AVI,     DEPTHS(2, 5, 5, 5, 5)},
    {FILETYPE_FS,      DEPTHS(4, 4, 4, 4, 4)},
    {FILETYPE_GIF,     DEPTHS(5, 5, 5, 5, 5)},
    {FILETYPE_PNG,     DEPTHS(0, 2, 5, 5, 5)},
    {FILETYPE_MNG,     DEPTHS(5, 5, 5, 5, 5)},
    {FILETYPE_GIFANIM, DEPTHS(5, 5, 5, 5, 5)},
};
#undef DEPTHS

int SetDepthAllowed(int32_t type)
{
    for (const DepthRow& row : DepthRows) {
        if (row.Type != type) continue;
        for (int32_t code = 0; code < SAVEDEPTH_COUNT; code++) DepthAllowed[code] = (row.Offered >> code) & 1;
        return 1;
    }
    return 0;
}

// GIF keeps an alpha picture's clear pixels as its transparent colour.
int SaveTypeKeepsAlpha(int32_t type)
{
    if (type == FILETYPE_GIF) return 1;
    for (const DepthRow& row : DepthRows)
        if (row.Type == type) return (row.Offered >> SAVEDEPTH_ALPHA) & 1;
    return 0;
}

void ProposeSaveFormat(int32_t ownType, int32_t ownBits, int32_t hasAlpha)
{
    int own = ownType >= 0 && FilterIndexToSaveFormat(SaveFormatToFilterIndex(ownType)) == ownType;
    if (own) {
        SaveType = ownType;
        SaveDepth = SaveDepthCodeFromBits(ownBits, hasAlpha);
    }
    if (!hasAlpha) {
        // Alpha a picture lacks is not proposed; its full colours are.
        if (SaveDepthCodeFromSetting(SaveDepth) == SAVEDEPTH_ALPHA) SaveDepth = SAVEDEPTH_24;
        return;
    }
    if (!SaveTypeKeepsAlpha(SaveType)) SaveType = FILETYPE_PNG;
    SaveDepth = SAVEDEPTH_ALPHA;
}

int32_t ChooseOfferedDepth(int32_t current)
{
    // The settings' default "24" is a bit count: taken as a code it would offer 1-bit BMPs.
    int32_t code = SaveDepthCodeFromSetting(current);
    int32_t chosen = -1, first = -1;
    for (int32_t c = 0; c < SAVEDEPTH_COUNT; c++) {
        if (!DepthAllowed[c]) continue;
        if (first < 0) first = c;
        if (c <= code) chosen = c;
    }
    return chosen >= 0 ? chosen : first;
}

int32_t OfferedDepthAt(int32_t position)
{
    for (int32_t c = 0; c < SAVEDEPTH_COUNT; c++)
        if (DepthAllowed[c] && position-- == 0) return c;
    return -1;
}

int32_t OfferedDepthPosition(int32_t code)
{
    if (code < 0 || code >= SAVEDEPTH_COUNT || !DepthAllowed[code]) return -1;
    int32_t position = 0;
    for (int32_t c = 0; c < code; c++) position += DepthAllowed[c] ? 1 : 0;
    return position;
}

int32_t CompressForSaveType(int32_t type, int32_t compress)
{
    return type == FILETYPE_TIFF ? compress : 0;
}

int32_t CompressChoosable(int32_t type)
{
    return type == FILETYPE_BMP || type == FILETYPE_IFF || type == FILETYPE_TGA || type == FILETYPE_TIFF ||
           type == FILETYPE_FS;
}

int32_t JpegQualityApplies(int32_t type)
{
    return type == FILETYPE_JPEG;
}

// ---- Filter lists ----

int32_t FindSubstring(const char* text, const char* pattern, int exactCase)
{
    if (!text || !pattern || !text[0] || !pattern[0] || strlen(pattern) > strlen(text)) return -1;
    if (!exactCase) return FindSubstringNoCase(text, pattern);
    const char* at = strstr(text, pattern);
    return at ? (int32_t)(at - text) : -1;
}

int32_t AppendImporterFilters(char* end, int32_t room)
{
    int32_t used = 0;
    for (ListNode* node = ImporterList ? ImporterList->First : nullptr; node; node = node->ln_succ) {
        const ImporterEntry* entry = (const ImporterEntry*)node->Data;
        if (!entry) continue;
        char name[sizeof entry->Name];
        CopyText(name, entry->Name, (int32_t)sizeof name);
        name[sizeof name - 1] = 0;
        int32_t comma = FindSubstring(name, ",", 1);
        if (comma < 1) continue;
        int32_t length = (int32_t)strlen(name);
        // Both parts with their terminators, and the closing NUL, must still fit.
        if (used + length + 2 > room) break;
        name[comma] = 0;
        memcpy(end + used, name, (size_t)length + 1);
        used += length + 1;
    }
    if (room > used) end[used++] = 0;
    return used;
}

int BuildDialogFilter(char* out, int32_t size, const char* list)
{
    int32_t length = FilterListLength(list);
    if (length + 2 > size) return 1;
    memcpy(out, list, (size_t)length);
    out[length] = 0;
    out[length + 1] = 0;
    if (AddImporterFilters) AppendImporterFilters(out + length, size - length);
    return 0;
}

// ---- Names ----

int IsSaveDialogTitle(const char* title)
{
    return title && CompareNoCaseN(title, "Sa", 2) == 0;
}

void DialogInitialFileText(char* out, const char* name, const char* extension)
{
    if (!name || !name[0]) {
        out[0] = 0;
        return;
    }
    MakePath("", name, extension, out);
    size_t length = strlen(out);
    if (length > 8 && out[length - 4] == '.' && out[length - 8] == '.') out[length - 4] = 0;
}
