// The image files' settings and their keys, with their start values.
#include "imagefiles/filesettings.h"

#include <cstdio>

#include "imagefiles/loadimage.h"
#include "imagefiles/saveimage.h"
#include "services/settingsrowmacros.h"

// Gives each setting its storage and ties it, through one table of rows, to a key, default text
// and, where needed, a range or a correcting function. The save settings live in two records, one
// for single images and one for sequences, and names such as SaveType and SeqType are references
// into them. FileSettingsReset runs the table and then sets the one record field that has no row.
// The static Started at the end triggers that reset during static initialisation, so it has to
// stay below the table it uses.
char ImporterPath[QV_MAX_PATH];
SaveSettingsRecord CurrentSaveSettings;
// The rows expand from the same field list as the struct's members, so a field added to that list
// reaches both.
static const RecordField SaveSettingsRows[] = {SAVE_SETTINGS_FIELDS(RECORD_ROW, SaveSettingsRecord)};
const RecordFieldTable SaveSettingsFields = RECORD_TABLE(SaveSettingsRecord, SaveSettingsRows);
// These five names share storage with the record: assigning a saved copy back to
// CurrentSaveSettings changes SaveType, SaveDepth and the others at once.
int32_t& SaveType = CurrentSaveSettings.Type;
int32_t& SaveDepth = CurrentSaveSettings.Depth;
int32_t& SaveCompress = CurrentSaveSettings.Compress;
int32_t& JPEGQuality = CurrentSaveSettings.Quality;
int32_t& JPEGChromaSS = CurrentSaveSettings.ChromaSS;
int32_t ChooseColors;
int32_t LockAfterFirst;
char ImagePath[QV_MAX_PATH];
char SaveName[SETTINGS_LONG_TEXT];
char SavePath[SETTINGS_LONG_TEXT];
char SaveExtn[SETTINGS_LONG_TEXT];
SaveSettingsRecord SequenceSaveSettings;
// Only four names are bound here. The record's ChromaSS has none and no key, so it is reached
// through SequenceSaveSettings itself.
int32_t& SeqType = SequenceSaveSettings.Type;
int32_t& SeqDepth = SequenceSaveSettings.Depth;
int32_t& SeqCompress = SequenceSaveSettings.Compress;
int32_t& SeqQuality = SequenceSaveSettings.Quality;
char OutName[SETTINGS_LONG_TEXT];
char OutPath[SETTINGS_LONG_TEXT];
char OutExtn[SETTINGS_LONG_TEXT];
char ProjPath[QV_MAX_PATH];
int32_t ShowThumbs;
int32_t FastThumbs;
int32_t UseFThumbs;
int32_t ThumbProp;
int32_t ThumbOLan;
int32_t Thumbing;
int32_t AAThumbs;
int32_t ShThumbs;
int32_t ThumbQ;
int32_t ThumbX;
int32_t ThumbY;
uint8_t ThumbBackDrop[4];

// Older files, and the missing-key defaults, store a bit count ("24") where a save-depth
// code is meant; taken as it stands it would save 24-bit images with one bit per pixel.
static int CorrectSaveDepth(int32_t parsed)
{
    SaveDepth = SaveDepthCodeFromSetting(SaveDepth);
    return 0;
}

// The sequence key has the same "24" among its defaults as SaveDepth, so it needs the same
// conversion. The function works on the stored SeqDepth and ignores parsed.
static int CorrectSeqDepth(int32_t parsed)
{
    SeqDepth = SaveDepthCodeFromSetting(SeqDepth);
    return 0;
}

int32_t ThumbSizeFromSetting(int32_t v)
{
    // Other sizes are replaced, not rounded to the nearest: 100 gives 128, and so does 300,
    // although 256 is closer.
    return (v == 64 || v == 128 || v == 192 || v == 256) ? v : 128;
}

// The permitted sizes are four separate values rather than an interval, so ThumbX and ThumbY use a
// function where other numbers use a range.
static int CorrectThumbX(int32_t parsed) { ThumbX = ThumbSizeFromSetting(ThumbX); return 0; }

static int CorrectThumbY(int32_t parsed) { ThumbY = ThumbSizeFromSetting(ThumbY); return 0; }

// The types that have a writer; another keeps the type it had.
static const SettingsRange SaveTypeRange[] = {{0, FILETYPE_PNG, SETTINGS_KEEP}};
// Shared by JPEGQuality and SeqQuality, so a changed limit applies to single images and sequences
// alike.
static const SettingsRange QualityRange[] = {{0, 100, SETTINGS_CLAMP}};
// 89 also stands in the JPEGChromaSS row as its default and in JPEG_CHROMA_START, so the three
// have to change together.
static const SettingsRange ChromaRange[] = {{0, 100, 89}};
// The numbers are choices, not amounts: limiting a stray 9 to 3 would silently select the render
// palette, so the earlier choice is kept.
static const SettingsRange PaletteChoiceRange[] = {{0, 3, SETTINGS_KEEP}};
static const SettingsRange SharpenRange[] = {{10, 100, SETTINGS_CLAMP}};
// The 75 repeats the default text of the ThumbQ row.
static const SettingsRange ThumbQualityRange[] = {{25, 100, 75}};

// The key texts are what the settings file is matched by, so renaming one cuts off values already
// stored under the old name. A row that names a reference, such as SaveType or SeqDepth, reaches
// the record field behind it. SaveType and SeqType share a range but start differently, at 0 and
// 9.
static const SettingsKeyRow Rows[] = {
    TEXT("ImporterPath",    VALUE, "c:\\data\\plugins",                ImporterPath),
    INT("SaveType",         "%ld",                 "0",                SaveType, SaveTypeRange,  nullptr),
    NUM("SaveDepth", SK_I32, "%d", "24", "2", &SaveDepth, 1, nullptr, CorrectSaveDepth, nullptr),
    FLAG("SaveCompress",                           "1",                SaveCompress),
    INT("JPEGQuality",      "%d",                  "75",               JPEGQuality, QualityRange, nullptr),
    INT("JPEGChromaSS",     "%d",                  "89",               JPEGChromaSS, ChromaRange, nullptr),
    INT("ChooseColors",     "%d",                  "0",                ChooseColors, PaletteChoiceRange, nullptr),
    FLAG("LockAfterFirst",                         "0",                LockAfterFirst),
    TEXT("ImagePath",       VALUE, "",                                 ImagePath),
    TEXT("SaveName",        SETTINGS_LONG_TEXT, "",                    SaveName),
    TEXT("SavePath",        SETTINGS_LONG_TEXT, "",                    SavePath),
    TEXT("SaveExtn",        SETTINGS_LONG_TEXT, "",                    SaveExtn),
    INT("SeqType",          "%d",                  "9",                SeqType, SaveTypeRange,   nullptr),
    NUM("SeqDepth", SK_I32, "%d", "24", "2", &SeqDepth, 1, nullptr, CorrectSeqDepth, nullptr),
    FLAG("SeqCompress",                            "1",                SeqCompress),
    INT("SeqQuality",       "%d",                  "75",               SeqQuality, QualityRange, nullptr),
    TEXT("OutName",         SETTINGS_LONG_TEXT, "",                    OutName),
    TEXT("OutPath",         SETTINGS_LONG_TEXT, "",                    OutPath),
    TEXT("OutExtn",         SETTINGS_LONG_TEXT, "",                    OutExtn),
    TEXT("ProjPath",        VALUE, "",                                 ProjPath),
    FLAG("ShowThumbs",                             "1",                ShowThumbs),
    FLAG("FastThumbs",                             "0",                FastThumbs),
    FLAG("UseFThumbs",                             "1",                UseFThumbs),
    FLAG("ThumbProp",                              "1",                ThumbProp),
    FLAG("ThumbOLan",                              "0",                ThumbOLan),
    FLAG("Thumbing",                               "0",                Thumbing),
    FLAG("AAThumbs",                               "0",                AAThumbs),
    INT("ShThumbs",         "%d",                  "15",               ShThumbs, SharpenRange,   nullptr),
    INT("ThumbQ",           "%d",                  "75",               ThumbQ, ThumbQualityRange, nullptr),
    INT("ThumbX",           "%d",                  "128",              ThumbX, nullptr,          CorrectThumbX),
    INT("ThumbY",           "%d",                  "128",              ThumbY, nullptr,          CorrectThumbY),
    RGB("ThumbBackDrop",    "%d %d %d",            "0 0 0",            ThumbBackDrop),
};

const SettingsRowTable FileSettingsRows = SETTINGS_TABLE(Rows, FileSettingsReset);

void FileSettingsReset(void)
{
    SettingsRowsReset(FileSettingsRows);
    // No row covers this field, so without this line it would stay at its static zero, and since
    // chroma is not subsampled above the threshold, nearly any sequence quality would then count
    // as above it.
    SequenceSaveSettings.ChromaSS = JPEG_CHROMA_START;
}

// The start values, before anything else reads them, also in a program that links this floor alone.
[[maybe_unused]] static const int Started = (FileSettingsReset(), 1);
