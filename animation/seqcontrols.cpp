// The Sequence Controls' tables and rules: the type list of string 21124 with the types its
// entries stand for, the depth each type starts at, the extensions that name a type, and the
// swap that lets the save-options logic edit the sequence settings while the dialog is open.
#include "animation/seqcontrols.h"

#include <cctype>
#include <cstdio>
#include <cstring>

#include "animation/timeline.h"
#include "core/text.h"
#include "imagefiles/filesettings.h"
#include "imagefiles/loadcmds.h"
#include "imagefiles/loadimage.h"
#include "imagefiles/saveimage.h"
#include "services/filmstate.h"
#include "services/settings.h"

// ORDER: the entries of string 21124
static const int32_t EntryTypes[SEQ_TYPE_ENTRIES] = {
    FILETYPE_BMP, FILETYPE_IFF, FILETYPE_JPEG, FILETYPE_PCX, FILETYPE_TGA, FILETYPE_TIFF, FILETYPE_TRIM,
    FILETYPE_FS,  FILETYPE_GIF, FILETYPE_PNG,  FILETYPE_MNG, FILETYPE_GIFANIM, FILETYPE_AVI,
};

int32_t SeqTypeOfEntry(int32_t entry)
{
    return entry >= 0 && entry < SEQ_TYPE_ENTRIES ? EntryTypes[entry] : -1;
}

int32_t SeqEntryOfType(int32_t type)
{
    // The plain search comes first, so GIF frames and GIF animation each find their own entry.
    for (int32_t i = 0; i < SEQ_TYPE_ENTRIES; i++)
        if (EntryTypes[i] == type) return i;
    // These types have no entry of their own. The inner call ends at once because JPEG is in
    // EntryTypes, at index 2, so FLC gives 2.
    if (type == FILETYPE_FLC || (type >= FILETYPE_FILM && type <= FILETYPE_PSD)) return SeqEntryOfType(FILETYPE_JPEG);
    return -1;
}

int32_t SeqOpeningType(int32_t type)
{
    // A stored type that borrows an entry does not survive this: FLC maps to entry 2 and comes
    // back as JPEG.
    int32_t entry = SeqEntryOfType(type);
    return entry >= 0 ? EntryTypes[entry] : FILETYPE_BMP;
}

struct TypeDefaults {
    int32_t Type;
    const char* Extension;   // matched on its first three characters ("fs" on two)
    int32_t Depth;           // SaveDepthCode the type starts at
};
// GIF has no extension here, so "gif" meets only the GIF animation row, where SeqTypeOfExtension
// chooses between the two. Its row still serves SeqDefaultDepth. Extensions must be lower case,
// since only the caller's text is lowered before the comparison.
static const TypeDefaults Defaults[] = {
    // Type             Extension  Depth
    {FILETYPE_BMP,      "bmp",     SAVEDEPTH_24},
    {FILETYPE_FLC,      "flc",     SAVEDEPTH_8},
    {FILETYPE_IFF,      "iff",     SAVEDEPTH_24},
    {FILETYPE_JPEG,     "jpg",     SAVEDEPTH_LOSSY},
    {FILETYPE_PCX,      "pcx",     SAVEDEPTH_8},
    {FILETYPE_TGA,      "tga",     SAVEDEPTH_ALPHA},
    {FILETYPE_TIFF,     "tif",     SAVEDEPTH_24},
    {FILETYPE_TRIM,     "trm",     SAVEDEPTH_24},
    {FILETYPE_AVI,      "avi",     SAVEDEPTH_24},
    {FILETYPE_FS,       "fs",      SAVEDEPTH_16},
    {FILETYPE_GIF,      nullptr,   SAVEDEPTH_8},
    {FILETYPE_PNG,      "png",     SAVEDEPTH_ALPHA},
    {FILETYPE_MNG,      "mng",     SAVEDEPTH_8},
    {FILETYPE_GIFANIM,  "gif",     SAVEDEPTH_8},
};

int32_t SeqDefaultDepth(int32_t type)
{
    for (const TypeDefaults& row : Defaults)
        if (row.Type == type) return row.Depth;
    return -1;
}

int32_t SeqTypeOfExtension(const char* extension, int32_t type)
{
    if (!extension) return type;
    if (extension[0] == '.') extension++;
    for (const TypeDefaults& row : Defaults) {
        if (!row.Extension) continue;
        size_t n = strlen(row.Extension);
        // Compares only as many characters as the row has: ".TIFF" loses its dot and matches "tif"
        // on three, while "ti" stops at i = 2 and is passed over.
        size_t i = 0;
        while (i < n && extension[i] && tolower((unsigned char)extension[i]) == row.Extension[i]) i++;
        if (i < n) continue;
        // Both GIF types write the same extension, so a choice already made between them outranks
        // the preference tested next.
        if (row.Type == FILETYPE_GIFANIM && (type == FILETYPE_GIF || type == FILETYPE_GIFANIM)) return type;
        // "Timeline: GIF=Animated" off: a sequence named .gif is written as numbered GIF frames.
        if (row.Type == FILETYPE_GIFANIM && !PreferenceTable[PREF_TIMELINE_GIF_ANIMATED].Value) return FILETYPE_GIF;
        return row.Type;
    }
    return type;
}

int SeqApplyExtension(const char* extension, int32_t* type, int32_t* depth)
{
    int32_t named = SeqTypeOfExtension(extension, *type);
    // An extension that agrees with the present type leaves the depth alone, so a depth chosen by
    // hand is kept. Going from BMP to "png" instead sets SAVEDEPTH_ALPHA.
    if (named == *type) return 0;
    *type = named;
    int32_t d = SeqDefaultDepth(named);
    if (d >= 0) *depth = d;
    return 1;
}

void SeqOutputText(char* out, size_t size)
{
    size_t n = strlen(OutPath);
    const char* separator = n == 0 || OutPath[n - 1] == '\\' ? "" : "\\";
    snprintf(out, size, "%s%s%s", OutPath, separator, OutName);
}

void SeqTakeOutputName(const char* text, const char* extension)
{
    char t[SEQ_FIELD_MAX + 1], e[SEQ_FIELD_MAX + 1];
    // Null counts as empty text, and both inputs are copied before any of the output globals is
    // written.
    snprintf(t, sizeof t, "%s", text ? text : "");
    snprintf(e, sizeof e, "%s", extension ? extension : "");
    snprintf(SequencePath, QV_MAX_PATH, "%s%s%s", t, e[0] == '.' ? "" : ".", e);
    // The parts are split into full-size buffers first, then each is cut to the size of its own
    // global.
    char folder[QV_MAX_PATH], name[QV_MAX_PATH], extn[QV_MAX_PATH];
    SplitPath(folder, name, extn, SequencePath);
    snprintf(OutPath, sizeof OutPath, "%s", folder);
    snprintf(OutName, sizeof OutName, "%s", name);
    snprintf(OutExtn, sizeof OutExtn, "%s", extn);
}

int32_t SeqCheckFrames(void)
{
    TimeLineModelRecord& m = TimeLineModel;
    // The first check that fails decides the message. With 10 frames and CurrentFrame 12, the
    // result is 30 and CurrentFrame becomes 9, so a second call returns 0. Fewer than two frames
    // keeps returning 32 until FrameCount itself changes.
    if (m.FrameCount < 2) {
        m.CurrentFrame = m.FrameCount - 1;
        return 32;
    }
    if (m.CurrentFrame > m.FrameCount) {
        m.CurrentFrame = m.FrameCount - 1;
        return 30;
    }
    if (m.CurrentFrame < 1) {
        m.CurrentFrame = 1;
        return 46;
    }
    return 0;
}

void SeqClampRange(void)
{
    TimeLineModelRecord& m = TimeLineModel;
    if (m.FirstFrame > m.FrameCount) m.FirstFrame = m.FrameCount;
    // The lower bound comes after the upper one so that it wins: a FrameCount of 0 still gives the
    // range 1..1. With 50 frames, 60..80 becomes 50..50.
    if (m.FirstFrame < 1) m.FirstFrame = 1;
    if (m.LastFrame > m.FrameCount) m.LastFrame = m.FrameCount;
    if (m.LastFrame < m.FirstFrame) m.LastFrame = m.FirstFrame;
}

// The save settings while the dialog has them.
static SaveSettingsRecord Kept;

// There is a single Kept record, so each call needs its SeqControlsEnd before the next; a second
// call in between would overwrite the put-aside settings with the sequence's.
void SeqControlsBegin(void)
{
    Kept = CurrentSaveSettings;
    CurrentSaveSettings = SequenceSaveSettings;
    SaveDepth = SaveDepthCodeFromSetting(SaveDepth);
    OldFrameCount = TimeLineModel.FrameCount;
    if (!OutExtn[0]) FileTypeShortName(OutExtn, SeqType);
}

void SeqControlsEnd(int cancelled)
{
    if (TimeLineModel.FrameCount != OldFrameCount) FrameCountChanged();
    SeqClampRange();
    // This must precede the next line, which overwrites the working copy.
    if (!cancelled) SequenceSaveSettings = CurrentSaveSettings;
    CurrentSaveSettings = Kept;
}

// SeqControlsEnd does not restore the count on cancel. The caller puts this value back into
// TimeLineModel.FrameCount beforehand; the counts then agree and FrameCountChanged is not called.
int32_t SeqControlsFrameCountBefore(void)
{
    return OldFrameCount;
}
