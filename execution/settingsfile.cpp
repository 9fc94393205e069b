// Op-settings and project files (the format is drawn in settingsfile.h): the writers, which
// go through a temporary file so a failed save leaves the old file, and the reader, which
// checks every count, index and length it takes from the file. The reader goes over a file
// twice: the first pass changes nothing and refuses a file that does not read whole.
#include "execution/settingsfile.h"

#include <cmath>
#include <cstdio>
#include <cstring>

#include "animation/animhost.h"
#include "animation/timelinefile.h"
#include "animation/trends.h"
#include "core/host.h"
#include "core/image.h"
#include "core/memory.h"
#include "core/messages.h"
#include "core/text.h"
#include "display/imagelist.h"
#include "display/palette.h"
#include "display/views.h"
#include "imagefiles/loadimage.h"
#include "imagefiles/plugstruct.h"
#include "opframework/ophost.h"
#include "opframework/opregistry.h"
#include "opframework/opstate.h"
#include "opframework/opstrings.h"
#include "opframework/tmllines.h"
#include "services/opids.h"
#include "services/progress.h"

static int QuietTimeLineOpen(void) { return 0; }

OpSettingsHostCallbacks OpSettingsHost = {QuietTimeLineOpen};
int32_t LoadedOpId;
char OpSettingsFileName[QV_MAX_PATH];

void OpSettingsReset(void)
{
    OpSettingsHost.TimeLineOpen = QuietTimeLineOpen;
    LoadedOpId = 0;
    OpSettingsFileName[0] = 0;
}

const ProfileKey ProfileKeys[] = {
    {OP_ASTERIZE, PARAM_PROFILE0, "Arm", 255},       {OP_ANNULAR, PARAM_PROFILE0, "Shape", 255},
    {OP_REFRACT,  PARAM_PROFILE0, "CcH", 360},       {OP_REFRACT, PARAM_PROFILE0 + 1, "CcS", 255},
    {OP_REFRACT,  PARAM_PROFILE0 + 2, "CcL", 255},   {OP_REFRACT, PARAM_PROFILE0 + 3, "CpH", 100},
    {OP_REFRACT,  PARAM_PROFILE0 + 4, "CpS", 100},   {OP_REFRACT, PARAM_PROFILE0 + 5, "CpL", 100},
    {OP_REFRACT,  PARAM_PROFILE0 + 6, "RcH", 360},   {OP_REFRACT, PARAM_PROFILE0 + 7, "RcS", 255},
    {OP_REFRACT,  PARAM_PROFILE0 + 8, "RcL", 255},   {OP_REFRACT, PARAM_PROFILE0 + 9, "RpH", 100},
    {OP_REFRACT,  PARAM_PROFILE0 + 10, "RpS", 100},  {OP_REFRACT, PARAM_PROFILE0 + 11, "RpL", 100},
    {OP_CRATER,   PARAM_PROFILE0, "CRp", 256},       {OP_CRATER,  PARAM_PROFILE0 + 1, "EJp", 256},
};
const int32_t ProfileKeyCount = (int32_t)(sizeof ProfileKeys / sizeof ProfileKeys[0]);

static int IsValueKind(int32_t kind)
{
    return kind == PARAM_INT || kind == PARAM_FLOAT || kind == PARAM_COLOR || kind == PARAM_PLAIN;
}

static int IsTextKind(int32_t kind)
{
    return kind == PARAM_TEXT1 || kind == PARAM_TEXT2 || kind == PARAM_TEXT3;
}

static int TextKindNumber(int32_t kind)
{
    return kind == PARAM_TEXT1 ? 1 : kind == PARAM_TEXT2 ? 2 : 3;
}

// The bytes a text row's buffer holds: the plug-in's own two strings are shorter.
static size_t TextRowSize(const OperationDescriptor& d, int32_t row)
{
    size_t plugin = PlugStructTextSize(d.ParamValue[row]);
    return plugin ? plugin : (size_t)OP_TEXT_PARAM_SIZE;
}

// A colour-table row's key: its table name, or Palette1 / Palette2 for the plug-in's rows,
// which have none (an empty name would take every line).
static void TableKey(const OperationDescriptor& d, int32_t row, char* key, size_t size)
{
    if (d.ParamTableName[row][0])
        snprintf(key, size, "%.*s", OP_TABLE_NAME_SIZE - 1, d.ParamTableName[row]);
    else
        snprintf(key, size, "Palette%d", d.ParamKind[row] == PARAM_PALETTE1 ? 1 : 2);
}

static int32_t IndexOfOp(int32_t opId)
{
    for (int32_t i = 0; OpTable && i < OpCount; i++)
        if (OpTable[i].OpId == opId) return i;
    return -1;
}

// ---- Writing ----

static int Put(SafeFile* file, const char* text)
{
    return SafeFileWrite(file, text, (uint32_t)strlen(text));
}

// A blank and the number.
static int PutNumber(SafeFile* file, long value)
{
    char text[32];
    int n = snprintf(text, sizeof text, " %ld", value);
    return SafeFileWrite(file, text, (uint32_t)n);
}

static int WriteValuesLine(SafeFile* file, int32_t index)
{
    const OperationDescriptor& d = OpTable[index];
    const char* name = OpStringText(d.OpId);
    int rc = Put(file, name ? name : "") | Put(file, ":");
    for (int32_t r = 0; r < OP_PARAM_ROWS && d.ParamId[r]; r++) {
        int32_t value = 0;
        if (IsValueKind(d.ParamKind[r]) && d.ParamValue[r] && OpParamRowIsKept(index, r))
            memcpy(&value, d.ParamValue[r], sizeof value);
        rc |= PutNumber(file, (long)value);
    }
    return rc | Put(file, "\r\n");
}

static int WriteColorTables(SafeFile* file, int32_t index)
{
    const OperationDescriptor& d = OpTable[index];
    int rc = 0;
    for (int32_t r = 0; r < OP_PARAM_ROWS && d.ParamId[r]; r++) {
        const PaletteRecord* table = (const PaletteRecord*)d.ParamValue[r];
        int32_t kind = d.ParamKind[r];
        if ((kind != PARAM_PALETTE1 && kind != PARAM_PALETTE2) || !table || table->Count > COLOR_TABLE_MAX_ENTRIES)
            continue;
        char key[OP_TABLE_NAME_SIZE + 8];
        TableKey(d, r, key, sizeof key);
        rc |= Put(file, key) | PutNumber(file, (long)table->Count);
        for (uint32_t e = 0; e < table->Count; e++) {
            char text[16];
            int n = snprintf(text, sizeof text, " %d %d %d", table->Red[e], table->Green[e], table->Blue[e]);
            rc |= SafeFileWrite(file, text, (uint32_t)n);
        }
        rc |= Put(file, "\r\n");
    }
    return rc;
}

static int WriteTexts(SafeFile* file, int32_t index)
{
    const OperationDescriptor& d = OpTable[index];
    int rc = 0;
    for (int32_t r = 0; r < OP_PARAM_ROWS && d.ParamId[r]; r++) {
        if (!IsTextKind(d.ParamKind[r]) || !d.ParamValue[r] || !OpParamRowIsKept(index, r)) continue;
        char prefix[40], text[OP_TEXT_PARAM_SIZE];
        snprintf(prefix, sizeof prefix, "Text%d[%ld] ", TextKindNumber(d.ParamKind[r]), (long)d.ParamId[r]);
        snprintf(text, sizeof text, "%.*s", (int)TextRowSize(d, r) - 1, (const char*)d.ParamValue[r]);
        rc |= TmlTextLine(file, prefix, text);
    }
    return rc;
}

int WriteProfileLine(SafeFile* file, const char* key, int32_t first, int32_t last, int32_t low, int32_t high,
                     const int16_t* profile)
{
    if (!profile) return 0;
    char header[96];
    int n = snprintf(header, sizeof header, "%.20s %ld %ld %ld %ld\r\n", key, (long)first, (long)last, (long)low,
                     (long)high);
    int rc = SafeFileWrite(file, header, (uint32_t)n);
    for (int32_t i = first; i <= last; i++) {
        rc |= PutNumber(file, (long)profile[i]);
        if (i % PROFILE_LINE_POINTS == PROFILE_LINE_POINTS - 1) rc |= Put(file, "\r\n");
    }
    return rc | Put(file, "\r\n");
}

static const int16_t* ProfileOfKind(const OperationDescriptor& d, int32_t kind)
{
    for (int32_t r = 0; r < OP_PARAM_ROWS && d.ParamId[r]; r++)
        if (d.ParamKind[r] == kind) return (const int16_t*)d.ParamValue[r];
    return nullptr;
}

static int WriteProfiles(SafeFile* file, int32_t index)
{
    const OperationDescriptor& d = OpTable[index];
    int rc = 0;
    for (const ProfileKey& k : ProfileKeys)
        if (k.OpId == d.OpId)
            rc |= WriteProfileLine(file, k.Key, 0, OP_PROFILE_POINTS - 1, 0, k.High, ProfileOfKind(d, k.Kind));
    return rc;
}

static int WriteTrends(SafeFile* file, int32_t index)
{
    const OperationDescriptor& d = OpTable[index];
    int rc = 0;
    for (int32_t r = 0; r < OP_PARAM_ROWS && d.ParamId[r]; r++) {
        if (d.ParamKind[r] != PARAM_INT || !d.ParamValue[r] || !OpParamRowIsKept(index, r)) continue;
        char key[16];
        snprintf(key, sizeof key, "%ld", (long)d.ParamId[r]);
        rc |= TrendWriteProjectLine(file, (const int32_t*)d.ParamValue[r], key);
    }
    return rc;
}

int WriteOpSettings(int32_t opId, SafeFile* file)
{
    int32_t index = IndexOfOp(opId);
    if (index < 0) return 0;
    return WriteValuesLine(file, index) | WriteColorTables(file, index) | WriteTexts(file, index) |
           WriteProfiles(file, index) | WriteTrends(file, index);
}

static int Finish(SafeFile* file, int rc, const char* path)
{
    if (rc == 0 && SafeFileCommit(file) == 0) return 0;
    SafeFileAbort(file);
    ShowWriteFailed(path, file);
    return 1;
}

static int Create(SafeFile* file, const char* path)
{
    if (path && path[0] && SafeFileOpen(file, path) == 0) return 0;
    ShowNumberedMessage2(71, 0, path ? path : "");
    return 1;
}

int WriteOpSettingsFile(const char* path)
{
    SafeFile file;
    if (Create(&file, path)) return 1;
    int rc = Put(&file, OPSET_MAGIC "\r\n\r\n") | WriteOpSettings(CurrentOpId, &file);
    return Finish(&file, rc, path);
}

// The image lines: the first role that fits each named image of the list.
static int WriteImageLines(SafeFile* file)
{
    if (!ActionImage && ImageCount > 0) {
        ImageRecord* shown = ActionView >= 0 && ActionView < ViewCount ? ViewTable[ActionView].Image : nullptr;
        ActionImage = shown && ImageListIndexOf(shown) >= 0 ? shown : ImageList[0];
    }
    int rc = 0;
    for (int32_t i = 0; i < ImageCount; i++) {
        const ImageRecord* image = ImageList[i];
        if (!image || !image->FileName[0]) continue;
        const char* role = image == ActionImage   ? "TARGET: "
                           : image == SourceImage ? "SOURCE: "
                           : image == BrushImage  ? "BRUSH: "
                                                  : "IMAGE: ";
        char recorded[QV_MAX_PATH];
        Host.RecordedFileName(recorded, sizeof recorded, image->FileName);
        rc |= TmlTextLine(file, role, recorded);
    }
    return rc;
}

int WriteProjectFile(const char* path, const char* timeLinePath)
{
    SafeFile file;
    if (Create(&file, path)) return 1;
    int rc = Put(&file, PROJECT_MAGIC "\r\n\r\n") | WriteImageLines(&file);
    BeginProgress("Saving Project", 42, 1);
    for (int32_t i = 0; i < OpCount; i++) {
        rc |= WriteOpSettings(OpTable[i].OpId, &file);
        StepProgress(i);
    }
    EndProgress();
    char recorded[QV_MAX_PATH];
    if (timeLinePath && timeLinePath[0]) Host.RecordedFileName(recorded, sizeof recorded, timeLinePath);
    if (timeLinePath && timeLinePath[0]) rc |= TmlTextLine(&file, "TIMELINE: ", recorded);
    return Finish(&file, rc, path);
}

// ---- Reading ----

struct SettingsReader {
    TmlSource Source;
    int32_t Index;          // table index of the operation whose lines follow, -1 none
    int32_t Foreign;        // the lines follow the values line of an operation this program lacks
    int32_t Checking;       // the first pass: every line is looked at, nothing is changed
    FileLineNote Bad;       // the first line not understood (first pass)
    FileLineNote Skipped;   // lines of things this program lacks (second pass)
};

// A line of something this program lacks: skipped, and told once at the end.
static void Skip(SettingsReader* r, const char* line)
{
    if (!r->Checking) FileLineNoteAdd(&r->Skipped, r->Source.Line, line);
}

// The first pass names the line the file stops reading whole at.
static void NotWhole(SettingsReader* r, const char* line)
{
    if (r->Checking && !r->Bad.Count) FileLineNoteAdd(&r->Bad, r->Source.Line, line);
}

static const char* NextLine(void* context)
{
    return TmlNext(&((SettingsReader*)context)->Source);
}

static int IsSeparator(char c)
{
    return c == ' ' || c == '\t' || c == ',' || c == '\r' || c == '\n';
}

// The next blank- or comma-separated word from *p as a 32-bit signed number. 1 and the value;
// 0 at the end of the line, -1 for a word that is no such number (*p moves past it).
static int NextNumber(const char** p, int32_t* value)
{
    const char* s = *p;
    while (*s && IsSeparator(*s)) s++;
    if (!*s) {
        *p = s;
        return 0;
    }
    const char* word = s;
    while (*s && !IsSeparator(*s)) s++;
    *p = s;
    const char* d = word;
    int negative = *d == '-';
    if (negative) d++;
    if (d == s || s - d > 10) return -1;
    int64_t v = 0;
    for (; d < s; d++) {
        if (*d < '0' || *d > '9') return -1;
        v = v * 10 + (*d - '0');
    }
    v = negative ? -v : v;
    if (v < INT32_MIN || v > INT32_MAX) return -1;
    *value = (int32_t)v;
    return 1;
}

int ReadColorTableLine(const char* afterName, PaletteRecord* table)
{
    const char* p = afterName;
    int32_t count = 0;
    if (NextNumber(&p, &count) != 1 || count < 0 || count > COLOR_TABLE_MAX_ENTRIES) return 1;
    table->Count = (uint32_t)count;
    for (int32_t e = 0; e < count; e++) {
        int32_t rgb[3];
        for (int32_t& c : rgb)
            if (NextNumber(&p, &c) != 1 || c < 0 || c > 255) return 0;
        table->Red[e] = (uint8_t)rgb[0];
        table->Green[e] = (uint8_t)rgb[1];
        table->Blue[e] = (uint8_t)rgb[2];
    }
    return 0;
}

// The quoted (or, in older files, bare) name after a line's keyword, when it fits a path.
static int NameAfterKeyword(const char* line, char* name)
{
    char text[QV_MAX_PATH + 1];
    TmlQuotedText(line, text, sizeof text, 1);
    size_t n = strlen(text);
    while (n > 0 && (text[n - 1] == ' ' || text[n - 1] == '\t')) text[--n] = 0;
    if (n == 0 || n >= QV_MAX_PATH) return 1;
    memcpy(name, text, n + 1);
    return 0;
}

enum ImageRole { ROLE_IMAGE, ROLE_SOURCE, ROLE_BRUSH, ROLE_TARGET };

static void ReadImageLine(const char* line, int32_t role)
{
    char recorded[QV_MAX_PATH], name[QV_MAX_PATH];
    if (NameAfterKeyword(line, recorded)) return;
    Host.FileNameOfRecord(name, sizeof name, recorded);
    ImageRecord* image = LoadImageFile(name);
    if (!image) return;
    if (ImageAddAndView(image, 1)) {
        ImageDestroy(image);
        return;
    }
    if (role == ROLE_SOURCE) SourceImage = image;
    if (role == ROLE_BRUSH) BrushImage = image;
    if (role != ROLE_TARGET) return;
    ActionImage = image;
    for (int32_t v = 0; v < ViewCount; v++)
        if (ViewTable[v].Image == image) {
            ActionView = v;
            break;
        }
}

static void ReadTimeLineLine(const char* line)
{
    char recorded[QV_MAX_PATH], name[QV_MAX_PATH];
    if (NameAfterKeyword(line, recorded)) return;
    Host.FileNameOfRecord(name, sizeof name, recorded);
    OpSettingsHost.TimeLineOpen();
    TimeLineRead(name);
}

static void SkipProfileValues(SettingsReader* r, int32_t last);

// A profile block: its header's last point says how many values follow (20 to a line); the
// curve keeps the first 201 of them. A missing curve is made and given to the op's row. A word
// that is no number among the values is not whole: the block took a line of something else.
static void ReadProfileBlock(SettingsReader* r, const char* header, const ProfileKey& key)
{
    const char* p = header;
    while (*p && !IsSeparator(*p)) p++;
    int32_t fields[4] = {0, OP_PROFILE_POINTS - 1, 0, 255};
    for (int32_t& f : fields)
        if (NextNumber(&p, &f) != 1) break;
    int32_t last = fields[1];
    if (r->Checking) {
        SkipProfileValues(r, last);
        return;
    }
    // The op makes its curves on first use: the block needs them now.
    const OperationDescriptor* owner = OpDescriptorById(key.OpId);
    if (owner && owner->MakeProfiles) owner->MakeProfiles();
    int32_t index = IndexOfOp(key.OpId);
    int16_t* curve = index >= 0 ? (int16_t*)ProfileOfKind(OpTable[index], key.Kind) : nullptr;
    if (!curve && index >= 0) {
        curve = (int16_t*)MemAlloc(OP_PROFILE_POINTS * sizeof(int16_t), "prof");
        if (curve)
            OpBindProfile(key.OpId, key.Kind, curve);
        else
            ShowNumberedMessage(22, 0);
    }
    if (last < 0) return;
    int64_t wanted = (int64_t)last + 1, stored = 0;
    for (int64_t lines = 0; stored < wanted && lines < wanted / PROFILE_LINE_POINTS + 1; lines++) {
        const char* line = TmlNext(&r->Source);
        if (!line) break;
        int32_t v;
        int got;
        for (const char* q = line; stored < wanted && (got = NextNumber(&q, &v)) != 0; stored++)
            if (got == 1 && curve && stored < OP_PROFILE_POINTS)
                curve[stored] = (int16_t)(v < INT16_MIN ? INT16_MIN : v > INT16_MAX ? INT16_MAX : v);
    }
}

// The first pass: the value lines of a profile block, as the block takes them.
static void SkipProfileValues(SettingsReader* r, int32_t last)
{
    int64_t wanted = (int64_t)last + 1, stored = 0;
    for (int64_t lines = 0; !r->Bad.Count && stored < wanted && lines < wanted / PROFILE_LINE_POINTS + 1; lines++) {
        const char* line = TmlNext(&r->Source);
        if (!line) return;
        int32_t v;
        int got;
        for (const char* q = line; stored < wanted && (got = NextNumber(&q, &v)) != 0; stored++)
            if (got < 0) NotWhole(r, line);
    }
}

static void ReadValues(int32_t index, const char* values)
{
    const OperationDescriptor& d = OpTable[index];
    const char* p = values;
    for (int32_t r = 0; r < OP_PARAM_ROWS && d.ParamId[r]; r++) {
        int32_t value;
        int got = NextNumber(&p, &value);
        if (got == 0) return;
        int32_t kind = d.ParamKind[r];
        if (got < 0 || !IsValueKind(kind) || !d.ParamValue[r] || !OpParamRowIsKept(index, r)) continue;
        if (kind == PARAM_FLOAT) {
            float f;
            memcpy(&f, &value, sizeof f);
            if (!std::isfinite(f)) continue;
        }
        memcpy(d.ParamValue[r], &value, sizeof value);
    }
}

// The values line of an operation: its name followed directly by a colon.
static int ReadValuesLine(SettingsReader* r, const char* line)
{
    for (int32_t i = 0; OpTable && i < OpCount; i++) {
        const char* name = OpStringText(OpTable[i].OpId);
        int32_t n = name ? (int32_t)strlen(name) : 0;
        if (n == 0 || CompareNoCaseN(line, name, n) != 0 || line[n] != ':') continue;
        r->Index = i;
        r->Foreign = 0;
        if (r->Checking) return 1;
        LoadedOpId = OpTable[i].OpId;
        ReadValues(i, line + n + 1);
        return 1;
    }
    return 0;
}

// 1 when the text holds nothing but numbers and separators.
static int OnlyNumbers(const char* p)
{
    int32_t value;
    int got;
    while ((got = NextNumber(&p, &value)) > 0) {}
    return got == 0;
}

// A values line of an operation this program lacks (a plug-in not installed here): a name
// without brackets or quotes, a colon, then numbers only. It and its lines are skipped.
static int ReadForeignValuesLine(SettingsReader* r, const char* line)
{
    const char* colon = strchr(line, ':');
    if (!colon || colon == line || IsSeparator(line[0]) || strpbrk(line, "[\"") || !OnlyNumbers(colon + 1)) return 0;
    r->Index = -1;
    r->Foreign = 1;
    Skip(r, line);
    return 1;
}

// "Key[id]" at the start of the line: the id, or -1.
static int64_t BracketId(const char* line, const char* key)
{
    size_t n = strlen(key);
    if (CompareNoCaseN(line, key, (int32_t)n) != 0 || line[n] != '[') return -1;
    int64_t id = 0;
    const char* p = line + n + 1;
    for (; *p >= '0' && *p <= '9' && id <= INT32_MAX; p++) id = id * 10 + (*p - '0');
    return *p == ']' && p > line + n + 1 && id <= INT32_MAX ? id : -1;
}

// Keys a colour table was once written under: Radiating's palette shared Concentric's key.
static const struct {
    const char* Key;
    const char* Former;
} FormerTableKeys[] = {{"radpal", "cenpal"}};

// 1 when the line starts with the key followed by a separator; *length is the key's length.
static int TableLineHasOwnKey(const char* line, const char* key, size_t* length)
{
    *length = strlen(key);
    return CompareNoCaseN(line, key, (int32_t)*length) == 0 && IsSeparator(line[*length]);
}

// 1 when the line starts with a key the table was once written under.
static int TableLineHasFormerKey(const char* line, const char* key, size_t* length)
{
    for (const auto& former : FormerTableKeys)
        if (strcmp(key, former.Key) == 0 && TableLineHasOwnKey(line, former.Former, length)) return 1;
    return 0;
}

// The colour-table rows of operation index that the line names: by their own keys, or with
// former set by the keys they were once written under. 1 when one took the line.
static int ReadTableLineInto(int32_t index, const char* line, int former, int apply)
{
    const OperationDescriptor& d = OpTable[index];
    int taken = 0;
    for (int32_t row = 0; row < OP_PARAM_ROWS && d.ParamId[row]; row++) {
        int32_t kind = d.ParamKind[row];
        if ((kind != PARAM_PALETTE1 && kind != PARAM_PALETTE2) || !d.ParamValue[row]) continue;
        char key[OP_TABLE_NAME_SIZE + 8];
        TableKey(d, row, key, sizeof key);
        size_t n = 0;
        if (!(former ? TableLineHasFormerKey(line, key, &n) : TableLineHasOwnKey(line, key, &n))) continue;
        if (apply) ReadColorTableLine(line + n, (PaletteRecord*)d.ParamValue[row]);
        taken = 1;
    }
    return taken;
}

// A table line names its table, wherever it stands: every operation's row of that name takes
// it. A line under a former key belongs to the operation whose values it follows, alone.
static int ReadTableLine(SettingsReader* r, const char* line)
{
    int apply = !r->Checking;
    if (r->Index >= 0 && ReadTableLineInto(r->Index, line, 1, apply)) return 1;
    int taken = 0;
    for (int32_t i = 0; OpTable && i < OpCount; i++) taken |= ReadTableLineInto(i, line, 0, apply);
    return taken;
}

static int ReadTextLine(SettingsReader* r, const char* line)
{
    static const char* const keys[] = {"Text1", "Text2", "Text3"};
    static const int32_t kinds[] = {PARAM_TEXT1, PARAM_TEXT2, PARAM_TEXT3};
    const OperationDescriptor& d = OpTable[r->Index];
    for (int k = 0; k < 3; k++) {
        int64_t id = BracketId(line, keys[k]);
        if (id < 0) continue;
        // The text runs from the first quote to the last: without two quotes there is none.
        const char* open = strchr(line, '"');
        if (!open || strrchr(line, '"') == open) return 0;
        int32_t row = 0;
        while (row < OP_PARAM_ROWS && d.ParamId[row] &&
               (d.ParamId[row] != id || d.ParamKind[row] != kinds[k] || !d.ParamValue[row]))
            row++;
        if (row == OP_PARAM_ROWS || !d.ParamId[row])
            Skip(r, line);   // a text the operation does not have here
        else if (!r->Checking && OpParamRowIsKept(r->Index, row))
            TmlQuotedText(line, (char*)d.ParamValue[row], TextRowSize(d, row), 1);
        return 1;
    }
    return 0;
}

static int32_t* TrendVariable(const OperationDescriptor& d, int32_t index, int32_t row, int64_t id)
{
    if (d.ParamId[row] != id || d.ParamKind[row] != PARAM_INT || !OpParamRowIsKept(index, row)) return nullptr;
    return (int32_t*)d.ParamValue[row];
}

// A row's caption key: the caption's first four characters, or its first when the second is a
// blank, without trailing blanks.
static void CaptionKey(int32_t paramId, char key[5])
{
    const char* caption = OpStringText(paramId);
    size_t n = 0;
    if (caption) {
        n = strnlen(caption, 4);
        if (n > 1 && caption[1] == ' ') n = 1;
        while (n > 0 && caption[n - 1] == ' ') n--;
        memcpy(key, caption, n);
    }
    key[n] = 0;
}

// "Key[caption key]" at the start of the line: the variable of the one integer row whose
// caption key it is; null when no row, or more than one, has that key.
static int32_t* CaptionKeyVariable(const OperationDescriptor& d, int32_t index, const char* line, const char* key)
{
    size_t n = strlen(key);
    if (CompareNoCaseN(line, key, (int32_t)n) != 0 || line[n] != '[') return nullptr;
    const char* name = line + n + 1;
    const char* close = strchr(name, ']');
    if (!close || close == name) return nullptr;
    int32_t* found = nullptr;
    int matches = 0;
    for (int32_t row = 0; row < OP_PARAM_ROWS && d.ParamId[row]; row++) {
        char own[5];
        CaptionKey(d.ParamId[row], own);
        if (!own[0] || strlen(own) != (size_t)(close - name) || CompareNoCaseN(name, own, (int32_t)strlen(own)) != 0)
            continue;
        matches++;
        found = TrendVariable(d, index, row, d.ParamId[row]);
    }
    return matches == 1 ? found : nullptr;
}

// Reads a trend's lines for the variable; its open window repaints. The first pass only takes
// the lines, and a header or point line that does not read makes the file not whole.
static void TrendRead(SettingsReader* r, const char* header, int32_t* variable)
{
    if (r->Checking) {
        if (TrendSkipProjectLines(header, NextLine, r)) NotWhole(r, r->Source.Buffer);
        return;
    }
    if (TrendReadProjectLines(header, variable, NextLine, r)) return;
    if (TrendRecord* trend = TrendFindForVariable(variable)) AnimHost.TrendWindowRepaint(trend);
}

// A trend line whose row this program lacks: its point lines go with it.
static void SkipTrend(SettingsReader* r, const char* line)
{
    Skip(r, line);
    if (TrendSkipProjectLines(line, NextLine, r)) NotWhole(r, r->Source.Buffer);
}

// "Key[" and a closing bracket after something at the start of the line.
static int HasBracketKey(const char* line, const char* key)
{
    size_t n = strlen(key);
    if (CompareNoCaseN(line, key, (int32_t)n) != 0 || line[n] != '[') return 0;
    const char* close = strchr(line + n + 1, ']');
    return close && close > line + n + 1;
}

// A trend or no-trend line that names no row this program has (a row of another operation,
// a caption key several rows share): skipped, a trend with its point lines.
static int ReadTrendOfNoRow(SettingsReader* r, const char* line)
{
    if (HasBracketKey(line, "NoTrend")) {
        Skip(r, line);
        return 1;
    }
    if (!HasBracketKey(line, "Trend")) return 0;
    SkipTrend(r, line);
    return 1;
}

static int ReadTrendLine(SettingsReader* r, const char* line)
{
    const OperationDescriptor& d = OpTable[r->Index];
    int64_t id = BracketId(line, "NoTrend");
    if (id >= 0) {
        for (int32_t row = 0; row < OP_PARAM_ROWS && d.ParamId[row]; row++)
            if (int32_t* var = TrendVariable(d, r->Index, row, id))
                if (!r->Checking) TrendDelete(var);
        return 1;
    }
    id = BracketId(line, "Trend");
    if (id >= 0) {
        for (int32_t row = 0; row < OP_PARAM_ROWS && d.ParamId[row]; row++)
            if (int32_t* var = TrendVariable(d, r->Index, row, id)) {
                TrendRead(r, line, var);
                return 1;
            }
        SkipTrend(r, line);
        return 1;
    }
    // The caption-key form names a row by the start of its caption.
    if (int32_t* var = CaptionKeyVariable(d, r->Index, line, "NoTrend")) {
        if (!r->Checking) TrendDelete(var);
        return 1;
    }
    if (int32_t* var = CaptionKeyVariable(d, r->Index, line, "Trend")) {
        TrendRead(r, line, var);
        return 1;
    }
    return ReadTrendOfNoRow(r, line);
}

// The colour-table, trend and text lines after the values line of an operation this program
// lacks.
static int ReadForeignLine(SettingsReader* r, const char* line)
{
    const char* afterKey = line;
    while (*afterKey && !IsSeparator(*afterKey)) afterKey++;
    int table = afterKey > line && *afterKey && !memchr(line, '[', (size_t)(afterKey - line)) && OnlyNumbers(afterKey);
    if (table || HasBracketKey(line, "Text1") || HasBracketKey(line, "Text2") || HasBracketKey(line, "Text3")) {
        Skip(r, line);
        return 1;
    }
    return ReadTrendOfNoRow(r, line);
}

static const ProfileKey* ProfileKeyOf(const char* line)
{
    char word[QV_MAX_FIELD];
    GetWord(word, line, 1);
    for (const ProfileKey& k : ProfileKeys)
        if (EqualNoCase(word, k.Key) == 0) return &k;
    return nullptr;
}

static int IsBlankLine(const char* line)
{
    while (*line == ' ' || *line == '\t') line++;
    return *line == 0;
}

// 1 when a rule took the line (blank lines are taken as they are), 0 when none understood it.
static int ReadLine(SettingsReader* r, const char* line)
{
    static const struct {
        const char* Key;
        int32_t Role;
    } images[] = {{"SOURCE:", ROLE_SOURCE}, {"BRUSH:", ROLE_BRUSH}, {"TARGET:", ROLE_TARGET}, {"IMAGE:", ROLE_IMAGE}};
    if (IsBlankLine(line)) return 1;
    // A quoted name that runs on to the end of the line cannot be completed.
    for (const auto& k : images)
        if (CompareNoCaseN(line, k.Key, (int32_t)strlen(k.Key)) == 0) {
            if (TmlQuoteOpen(line)) return 0;
            if (!r->Checking) ReadImageLine(line, k.Role);
            return 1;
        }
    if (CompareNoCaseN(line, "TIMELINE:", 9) == 0) {
        if (TmlQuoteOpen(line)) return 0;
        if (!r->Checking) ReadTimeLineLine(line);
        return 1;
    }
    if (const ProfileKey* key = ProfileKeyOf(line)) {
        ReadProfileBlock(r, line, *key);
        return 1;
    }
    if (ReadValuesLine(r, line) || ReadTableLine(r, line) || ReadForeignValuesLine(r, line)) return 1;
    if (r->Foreign) return ReadForeignLine(r, line);
    if (r->Index < 0) return 0;
    return ReadTrendLine(r, line) || ReadTextLine(r, line);
}

// One pass over the lines after the magic; the first pass stops at the first line not
// understood.
static void ReadPass(SettingsReader* r, int32_t checking)
{
    r->Index = -1;
    r->Foreign = 0;
    r->Checking = checking;
    const char* line;
    while (!r->Bad.Count && (line = TmlNext(&r->Source)) != nullptr)
        if (!ReadLine(r, line)) NotWhole(r, line);
}

int LoadSettingsFile(const char* path)
{
    SettingsReader r;
    memset(&r, 0, sizeof r);
    if (TmlOpen(&r.Source, path)) {
        ShowNumberedMessage2(71, 0, path ? path : "");
        return 1;
    }
    const char* first = TmlNext(&r.Source);
    if (!first || (CompareNoCaseN(first, "QVOPSET", 7) != 0 && CompareNoCaseN(first, "ZAVIVE", 6) != 0)) {
        TmlClose(&r.Source);
        ShowNumberedMessage(42, 0);
        return 1;
    }
    ReadPass(&r, 1);
    // A file cut inside its last line: that line is not the one the writer wrote. (Of the
    // magic line only its first letters are read.)
    if (!r.Bad.Count && r.Source.Cut.Line > 1) r.Bad = r.Source.Cut;
    // A file that does not read whole changes nothing; so does one that memory ran out on (as
    // the line source has said) or that cannot be read again.
    int rc = r.Bad.Count ? 111 : r.Source.Failed ? 22 : TmlRewind(&r.Source) || !TmlNext(&r.Source) ? 71 : 0;
    if (rc) {
        TmlClose(&r.Source);
        if (rc == 111) SayFileLine(111, path, &r.Bad);
        if (rc == 71) ShowNumberedMessage2(71, 0, path);
        return 1;
    }
    LoadedOpId = 0;
    ReadPass(&r, 0);
    TmlClose(&r.Source);
    OpHost.PanelRefresh();
    if (r.Skipped.Count) SayFileLine(112, path, &r.Skipped);
    return 0;
}
