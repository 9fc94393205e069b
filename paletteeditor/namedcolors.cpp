// Named colours of the picker and the editor: the list, its file "colorset.ini" and the
// nearest-colour search with its cache. A name with a comma cannot be written back unchanged,
// so names are checked where they are typed (NamedColorNameFits).
#include "paletteeditor/namedcolors.h"

#include <cstdio>
#include <cstring>

#include "core/colormodel.h"
#include "paletteeditor/pallib.h"
#include "paletteeditor/palmodel.h"

// Keeps a doubly linked list of named colours, moves it to and from numbered text entries through
// the ColorStore callbacks, and finds the entry nearest to a given colour. An item's value holds
// its colour model in the top byte and red, green and blue below it; ParseNamedColor and
// FormatNamedColor convert between that and the text. LoadNamedColors builds the list and the
// cache together. The cache remembers list positions, and the functions that edit the list do not
// touch it, so a caller that edits has to call NamedColorsClearCache before the next
// FindNamedColor.
static int32_t NoRead(const char*, const char* defaultText, char* out, uint32_t size)
{
    snprintf(out, size, "%s", defaultText ? defaultText : "");
    return (int32_t)strlen(out);
}

// Reports failure, so SaveNamedColors returns 1 for a non-empty list while no real store is
// installed.
static int NoWrite(const char*, const char*)
{
    return 1;
}

// Starts with the quiet pair: no key is found and nothing is written until other functions are put
// in.
NamedColorStore ColorStore = {NoRead, NoWrite};
NamedColorList* ColorList;
// One cell per range of hue, saturation and lightness: 0 is empty, otherwise the list index plus
// 1. Null when it could not be allocated; searches then run without it.
uint16_t* ColorLook;
int16_t ColorListChanged;

// Drops the pointers without freeing; a list that is still alive has to go through NamedColorsFree
// first.
void NamedColorsReset(void)
{
    ColorStore.Read = NoRead;
    ColorStore.Write = NoWrite;
    ColorList = nullptr;
    ColorLook = nullptr;
    ColorListChanged = 0;
}

// The model in the top byte is masked away: 0x02FF8000 gives 255, 128, 0.
void NamedColorRgb(uint32_t value, int32_t* r, int32_t* g, int32_t* b)
{
    *r = (int32_t)(value >> 16 & 255);
    *g = (int32_t)(value >> 8 & 255);
    *b = (int32_t)(value & 255);
}

// ---- The list ----

NamedColorItem* ColorListAt(int32_t index)
{
    // Walks from the head, so the cost grows with the index. An index past the end gives null,
    // just like a negative one.
    if (!ColorList || index < 0) return nullptr;
    NamedColorItem* item = ColorList->First;
    while (item && index-- > 0) item = item->Next;
    return item;
}

int32_t ColorListCount(void)
{
    return ColorList ? ColorList->Count : 0;
}

static void FreeItem(NamedColorItem* item)
{
    PalFree(item->Text);
    PalFree(item);
}

void ColorListFree(void)
{
    if (!ColorList) return;
    NamedColorItem* item = ColorList->First;
    while (item) {
        // Read before the item is freed, since the link lies inside the freed block.
        NamedColorItem* next = item->Next;
        FreeItem(item);
        item = next;
    }
    PalFree(ColorList);
    ColorList = nullptr;
}

void NamedColorsFree(void)
{
    ColorListFree();
    PalFree(ColorLook);
    ColorLook = nullptr;
}

void NamedColorsClearCache(void)
{
    if (ColorLook) memset(ColorLook, 0, NAMED_CACHE_CELLS * sizeof *ColorLook);
}

// Makes the list header on first use. Zeroed memory is a valid empty list: no first or last item
// and a count of 0.
static int EnsureList(void)
{
    if (ColorList) return 0;
    ColorList = (NamedColorList*)PalAlloc(sizeof *ColorList, "thelist");
    if (!ColorList) {
        PalHostMessage(22, "for List creation");
        return 1;
    }
    memset(ColorList, 0, sizeof *ColorList);
    return 0;
}

// A new unlinked item holding a copy of the name; null when either block failed.
static NamedColorItem* NewItem(const char* name, uint32_t value)
{
    NamedColorItem* item = (NamedColorItem*)PalAlloc(sizeof *item, "listitem");
    if (!item) return nullptr;
    memset(item, 0, sizeof *item);
    // Includes the terminating NUL; a null name is stored as an empty text of size 1.
    uint32_t size = (uint32_t)strlen(name ? name : "") + 1;
    item->Text = (char*)PalAlloc(size, "listtext");
    // The item is given back here, so the caller never sees one without a text block.
    if (!item->Text) {
        PalFree(item);
        return nullptr;
    }
    memcpy(item->Text, name ? name : "", size);
    item->TextSize = size;
    item->Value = value;
    return item;
}

// Links item in front of before, or at the end when before is null.
static void LinkBefore(NamedColorItem* item, NamedColorItem* before)
{
    // The list header must exist. The new item's own links are set first, and its neighbours, or
    // First and Last at the ends, are then pointed at it. Placing X before A at the head gives X
    // no Prev, so First becomes X and A.Prev becomes X.
    item->Next = before;
    item->Prev = before ? before->Prev : ColorList->Last;
    if (item->Prev)
        item->Prev->Next = item;
    else
        ColorList->First = item;
    if (before)
        before->Prev = item;
    else
        ColorList->Last = item;
    ColorList->Count++;
}

// On failure the whole list is released, not just the new item, so callers must treat earlier
// items as gone. ColorListInsert differs: it leaves the existing items in place.
int ColorListAppend(const char* name, uint32_t value)
{
    if (EnsureList()) {
        ColorListFree();
        return 1;
    }
    NamedColorItem* item = NewItem(name, value);
    if (!item) {
        PalHostMessage(22, "for List expansion");
        ColorListFree();
        return 1;
    }
    LinkBefore(item, nullptr);
    return 0;
}

int ColorListInsert(int32_t index, const char* name, uint32_t value)
{
    if (EnsureList()) return 1;
    NamedColorItem* item = NewItem(name, value);
    if (!item) {
        PalHostMessage(22, "for List expansion");
        return 1;
    }
    // An index that is negative or past the end yields null, and the item then goes to the end.
    LinkBefore(item, ColorListAt(index));
    return 0;
}

int ColorListChange(int32_t index, const char* name, uint32_t value)
{
    NamedColorItem* item = ColorListAt(index);
    if (!item) return 1;
    uint32_t size = (uint32_t)strlen(name ? name : "") + 1;
    // TextSize is the capacity of the block and not the length of the text. Changing "Red" (4
    // bytes) to "Sky" reuses the block; "Green" needs 6 and gets a new one.
    if (size > item->TextSize) {
        char* text = (char*)PalAlloc(size, "listtext");
        if (!text) {
            PalHostMessage(2, "for List expansion");
            return 1;
        }
        // The old text goes only after the new block exists, so a failed allocation leaves the
        // item as it was.
        PalFree(item->Text);
        item->Text = text;
        item->TextSize = size;
    }
    memcpy(item->Text, name ? name : "", size);
    item->Value = value;
    return 0;
}

// Unlinks before freeing; at either end of the list First or Last takes the place of the missing
// neighbour.
int ColorListRemove(int32_t index)
{
    NamedColorItem* item = ColorListAt(index);
    if (!item) return 1;
    if (item->Prev)
        item->Prev->Next = item->Next;
    else
        ColorList->First = item->Next;
    if (item->Next)
        item->Next->Prev = item->Prev;
    else
        ColorList->Last = item->Prev;
    ColorList->Count--;
    FreeItem(item);
    return 0;
}

// Stops at the first failure: the append has then freed the list, and going on would start a new
// one without the earlier colours.
void NamedColorsDefault(void)
{
    if (ColorListAppend("Red", NamedColorValue(NAMEDMODEL_RGB, 255, 0, 0))) return;
    if (ColorListAppend("Green", NamedColorValue(NAMEDMODEL_RGB, 0, 255, 0))) return;
    ColorListAppend("Blue", NamedColorValue(NAMEDMODEL_RGB, 0, 0, 255));
}

// ---- Values of the file ----

struct ModelName {
    const char* Name;
    // How many letters have to match; whatever follows them in the field is ignored.
    int32_t Letters;
    int32_t Model;
};

// Recognised by their first letters, in this order: "CMYK2" before "CMYK" before "CMY".
static const ModelName ModelNames[] = {
    {"RGB", 3, NAMEDMODEL_RGB},   {"CMYK2", 5, NAMEDMODEL_CMYK2}, {"CMYK", 4, NAMEDMODEL_CMYK},
    {"CMY", 3, NAMEDMODEL_CMY},   {"YIQ", 3, NAMEDMODEL_YIQ},     {"HSV", 3, NAMEDMODEL_HSV},
    {"HSL", 3, NAMEDMODEL_HSL},   {"HLS", 3, NAMEDMODEL_HLS},
};

static int UpperAscii(int c)
{
    return c >= 'a' && c <= 'z' ? c - 32 : c;
}

// Compares without regard to case, so "rgb" and "RGB" are both found. Returns -1 when no row
// matches.
static int32_t ModelOfName(const char* field)
{
    for (const ModelName& m : ModelNames) {
        int32_t k = 0;
        while (k < m.Letters && field[k] && UpperAscii((unsigned char)field[k]) == m.Name[k]) k++;
        if (k == m.Letters) return m.Model;
    }
    return -1;
}

// The six fields are the name, the model and up to four numbers.
enum { VALUE_FIELDS = 6, NUMBER_DIGITS = 11 };

// Splits at commas into at most six fields, blanks at a field's start and line ends dropped.
static int32_t SplitValue(const char* value, char fields[VALUE_FIELDS][NAMED_VALUE_SIZE])
{
    int32_t n = 0, len = 0, started = 0;
    // Zeroing ends every field with a NUL and leaves missing ones empty, which FieldNumber reads
    // as 0. The size is spelt out because fields is a pointer here and sizeof would give the
    // pointer's size.
    memset(fields, 0, VALUE_FIELDS * NAMED_VALUE_SIZE);
    for (const char* p = value; *p; p++) {
        char c = *p;
        if (c == ',') {
            // A sixth comma ends the split, so the rest of the text is ignored.
            if (++n >= VALUE_FIELDS) break;
            len = started = 0;
            continue;
        }
        if (c == '\r' || c == '\n') continue;
        if (!started && (c == ' ' || c == '\t')) continue;
        started = 1;
        // Characters beyond the field's size are dropped; the last byte stays 0.
        if (len < NAMED_VALUE_SIZE - 1) fields[n][len++] = c;
    }
    // n counts the commas, so "Red, RGB, 255,0,0" has 4 of them and gives 5 fields.
    return n + 1 < VALUE_FIELDS ? n + 1 : VALUE_FIELDS;
}

// A decimal integer with an optional sign; only its first 11 characters count, so any field
// stays inside 32 bits.
static int32_t FieldNumber(const char* field)
{
    int32_t i = 0, negative = 0;
    if (field[0] == '-' || field[0] == '+') negative = field[i++] == '-';
    int64_t v = 0;
    // At most ten digits are read and the result is then capped: 12345678901 is read as 1234567890
    // and becomes 999999999.
    for (int32_t digits = 0; field[i] >= '0' && field[i] <= '9' && digits < NUMBER_DIGITS - 1; i++, digits++)
        v = v * 10 + (field[i] - '0');
    if (v > 999999999) v = 999999999;
    return (int32_t)(negative ? -v : v);
}

static int32_t Clamp(int32_t v, int32_t lo, int32_t hi)
{
    return v < lo ? lo : v > hi ? hi : v;
}

static void HueModelToRgb(int32_t model, int32_t h, int32_t s, int32_t l, int32_t* r, int32_t* g, int32_t* b)
{
    // Limited before the casts, because a large number from the file would not fit 16 bits. For
    // HSV the third number travels in the Lightness field.
    HueColor c = {0, 0, 0, (int16_t)Clamp(h, 0, 360), (int16_t)Clamp(s, 0, 100), (int16_t)Clamp(l, 0, 100)};
    if (model == NAMEDMODEL_HSV)
        HsbToRgb(&c);
    else
        HslToRgb(&c);
    *r = Clamp(c.Red, 0, 255);
    *g = Clamp(c.Green, 0, 255);
    *b = Clamp(c.Blue, 0, 255);
}

static void InkModelToRgb(int32_t model, const int32_t n[4], int32_t* r, int32_t* g, int32_t* b)
{
    // The numbers go in as read, without limits, so the converted colour is limited afterwards.
    ColorComponents c = {0, 0, 0, n[0], n[1], n[2], n[3]};
    if (model == NAMEDMODEL_CMYK)
        CmykToRgb(&c);
    else if (model == NAMEDMODEL_CMY)
        CmyToRgb(&c);
    else
        YiqToRgb(&c);
    *r = Clamp(c.Red, 0, 255);
    *g = Clamp(c.Green, 0, 255);
    *b = Clamp(c.Blue, 0, 255);
}

int ParseNamedColor(const char* value, char* name, uint32_t nameSize, uint32_t* colorValue)
{
    // One static buffer serves all calls, so two of them must not overlap. Everything returned is
    // copied out of it.
    static char fields[VALUE_FIELDS][NAMED_VALUE_SIZE];
    int32_t count = SplitValue(value ? value : "", fields);
    if (name && nameSize) {
        size_t keep = strlen(fields[0]);
        // Cut to the longest allowed name as well as to the caller's buffer.
        if (keep > NAMED_NAME_MAX) keep = NAMED_NAME_MAX;
        if (keep > nameSize - 1) keep = nameSize - 1;
        memcpy(name, fields[0], keep);
        name[keep] = 0;
    }
    int32_t n[4];
    // Numbers the text does not give are 0, so a three-number model simply leaves n[3] unused.
    for (int k = 0; k < 4; k++) n[k] = FieldNumber(fields[2 + k]);
    int32_t model = count > 1 ? ModelOfName(fields[1]) : -1;
    int32_t r = 0, g = 0, b = 0;
    switch (model) {
    case NAMEDMODEL_RGB:
        r = Clamp(n[0], 0, 255);
        g = Clamp(n[1], 0, 255);
        b = Clamp(n[2], 0, 255);
        break;
    // Black is taken off every channel along with its ink: 0,127,255,0 gives red 255, green 128
    // and blue 0.
    case NAMEDMODEL_CMYK2:
        r = Clamp(255 - n[0] - n[3], 0, 255);
        g = Clamp(255 - n[1] - n[3], 0, 255);
        b = Clamp(255 - n[2] - n[3], 0, 255);
        break;
    case NAMEDMODEL_CMYK:
    case NAMEDMODEL_CMY:
    case NAMEDMODEL_YIQ:
        InkModelToRgb(model, n, &r, &g, &b);
        break;
    case NAMEDMODEL_HSV:
    case NAMEDMODEL_HSL:
        HueModelToRgb(model, n[0], n[1], n[2], &r, &g, &b);
        break;
    case NAMEDMODEL_HLS:
        // HLS text has lightness before saturation, so the last two numbers change places:
        // "120,50,100" is hue 120, saturation 100, lightness 50.
        HueModelToRgb(NAMEDMODEL_HSL, n[0], n[2], n[1], &r, &g, &b);
        break;
    default:
        break;
    }
    // An unknown model gives black marked as RGB together with the result 1. A known model is
    // stored with the colour, which lets FormatNamedColor write the entry back in the notation it
    // came in.
    if (colorValue) *colorValue = NamedColorValue(model < 0 ? NAMEDMODEL_RGB : model, r, g, b);
    return model < 0 ? 1 : 0;
}

// Counterpart of ParseNamedColor. RGB and CMYK2 come back exactly; the hue models are written in
// whole numbers, and 361 hues by 101 by 101 steps are too few to tell all 24-bit colours apart.
void FormatNamedColor(const char* name, uint32_t colorValue, char* out, uint32_t size)
{
    int32_t r, g, b;
    NamedColorRgb(colorValue, &r, &g, &b);
    const char* text = name ? name : "";
    int32_t model = (int32_t)(colorValue >> 24);
    HueColor hue = {(int16_t)r, (int16_t)g, (int16_t)b, 0, 0, 0};
    ColorComponents inks = {r, g, b, 0, 0, 0, 0};
    switch (model) {
    case NAMEDMODEL_HSV:
        RgbToHsb(&hue);
        snprintf(out, size, "%s, HSV, %ld,%ld,%ld", text, (long)hue.Hue, (long)hue.Saturation, (long)hue.Lightness);
        break;
    case NAMEDMODEL_HSL:
        RgbToHsl(&hue);
        snprintf(out, size, "%s, HSL, %ld,%ld,%ld", text, (long)hue.Hue, (long)hue.Saturation, (long)hue.Lightness);
        break;
    case NAMEDMODEL_HLS:
        RgbToHsl(&hue);
        snprintf(out, size, "%s, HLS, %ld,%ld,%ld", text, (long)hue.Hue, (long)hue.Lightness, (long)hue.Saturation);
        break;
    case NAMEDMODEL_CMYK:
        RgbToCmyk(&inks);
        snprintf(out, size, "%s, CMYK, %ld,%ld,%ld,%ld", text, (long)inks.Cyan, (long)inks.Magenta,
                 (long)inks.Yellow, (long)inks.Black);
        break;
    case NAMEDMODEL_CMY:
        RgbToCmy(&inks);
        snprintf(out, size, "%s, CMY, %ld,%ld,%ld", text, (long)inks.Cyan, (long)inks.Magenta, (long)inks.Yellow);
        break;
    case NAMEDMODEL_YIQ: {
        int32_t y, i, q;
        PalModelRgbToYiq(r, g, b, &y, &i, &q);
        snprintf(out, size, "%s, YIQ, %ld,%ld,%ld", text, (long)y, (long)i, (long)q);
        break;
    }
    case NAMEDMODEL_CMYK2: {
        int32_t top = r > g ? (r > b ? r : b) : (g > b ? g : b);
        // Black is what the strongest channel lacks, so no ink is negative and at least one is 0.
        // For 100, 50, 0 black is 155 and the inks are 0, 50 and 100.
        int32_t k = 255 - top;
        snprintf(out, size, "%s, CMYK2, %ld,%ld,%ld,%ld", text, (long)(255 - r - k), (long)(255 - g - k),
                 (long)(255 - b - k), (long)k);
        break;
    }
    default:
        snprintf(out, size, "%s, RGB, %ld,%ld,%ld", text, (long)r, (long)g, (long)b);
        break;
    }
}

// The comma is refused because SplitValue would take the rest of the name for the model.
int NamedColorNameFits(const char* name)
{
    return name && !strchr(name, ',') && strlen(name) <= NAMED_NAME_MAX;
}

// ---- The file ----

static void KeyName(int32_t k, char* key, uint32_t size)
{
    snprintf(key, size, "Col%ld", (long)k);
}

// Keys from 1 upwards while each exists and its value does not begin with '-'.
static int32_t CountKeys(void)
{
    int32_t count = 0;
    for (;;) {
        char key[24], value[NAMED_VALUE_SIZE];
        KeyName(count + 1, key, sizeof key);
        // The default "-" stands for a missing key, so a gap ends the count: with Col1, Col2 and
        // Col4 the result is 2.
        ColorStore.Read(key, "-", value, sizeof value);
        if (value[0] == '-') return count;
        count++;
    }
}

void LoadNamedColors(void)
{
    NamedColorsFree();
    ColorListChanged = 0;
    ColorLook = (uint16_t*)PalAlloc(NAMED_CACHE_CELLS * sizeof *ColorLook, "colorlook");
    // Without the cache the default colours are still listed, but they are not written to the
    // store and the file's own colours are not read.
    if (!ColorLook) {
        NamedColorsDefault();
        return;
    }
    NamedColorsClearCache();
    int32_t count = CountKeys();
    if (count == 0) {
        // The message says a default set will be created: it is, so the next opening finds it.
        PalHostMessage(108, "");
        NamedColorsDefault();
        SaveNamedColors();
        return;
    }
    for (int32_t k = 1; k <= count; k++) {
        char key[24], value[NAMED_VALUE_SIZE], name[NAMED_NAME_MAX + 1];
        KeyName(k, key, sizeof key);
        ColorStore.Read(key, "", value, sizeof value);
        // A value too short to be an entry ends the load; the colours read so far stay.
        if (strlen(value) < 3) break;
        uint32_t color;
        // The result is not checked: a line with an unknown model still takes its place in the
        // list, as black.
        ParseNamedColor(value, name, sizeof name, &color);
        if (ColorListAppend(name, color)) break;
    }
}

// Renumbers from 1 without gaps, as CountKeys needs. One failed write makes the result 1, but the
// remaining colours are still written.
int SaveNamedColors(void)
{
    int rc = 0;
    int32_t k = 0;
    char key[24], value[NAMED_VALUE_SIZE + 64];
    for (NamedColorItem* item = ColorList ? ColorList->First : nullptr; item; item = item->Next) {
        KeyName(++k, key, sizeof key);
        FormatNamedColor(item->Text, item->Value, value, sizeof value);
        if (ColorStore.Write(key, value)) rc = 1;
    }
    // Removes keys left from a longer list; otherwise the next load would bring deleted colours
    // back. Keys beyond this range stay out of reach, because CountKeys stops at the first missing
    // one. These results do not count towards rc.
    for (int32_t stale = k + 1; stale <= k + NAMED_SAVE_CLEARS; stale++) {
        KeyName(stale, key, sizeof key);
        ColorStore.Write(key, nullptr);
    }
    return rc;
}

// ---- The nearest colour ----

static HueColor HslOf(int32_t r, int32_t g, int32_t b)
{
    HueColor c = {(int16_t)r, (int16_t)g, (int16_t)b, 0, 0, 0};
    RgbToHsl(&c);
    return c;
}

// (dS)^2 + (dL)^2 + 8 (dH)^2 with the hue difference folded to at most 180; a grey counts four
// times as far, so it wins only when clearly nearer.
static int64_t NamedDistance(const HueColor& want, uint32_t value)
{
    int32_t r, g, b;
    NamedColorRgb(value, &r, &g, &b);
    HueColor have = HslOf(r, g, b);
    int64_t ds = want.Saturation - have.Saturation, dl = want.Lightness - have.Lightness;
    int64_t dh = want.Hue - have.Hue;
    if (dh < 0) dh = -dh;
    // Hue is a circle: 350 and 10 differ by 340, which folds to 20 and adds 8 * 400 = 3200.
    if (dh > 180) dh = 360 - dh;
    int64_t d = ds * ds + dl * dl + 8 * dh * dh;
    return r == g && g == b ? d * 4 : d;
}

int32_t FindNamedColor(int32_t r, int32_t g, int32_t b)
{
    if (!ColorList || !ColorList->First) return -1;
    HueColor want = HslOf(Clamp(r, 0, 255), Clamp(g, 0, 255), Clamp(b, 0, 255));
    // Steps of 5 in hue and 10 in saturation and lightness: hue 203, saturation 45, lightness 67
    // gives 4000 + 40 + 6 = 4046. Colours that share a cell get the answer of the first one
    // searched.
    int32_t cell = want.Hue / 5 * 100 + want.Saturation / 10 * 10 + want.Lightness / 10;
    int cached = ColorLook && cell >= 0 && cell < NAMED_CACHE_CELLS;
    // A position beyond the present count, left from a longer list, is not used and the search
    // runs again.
    if (cached && ColorLook[cell] && ColorLook[cell] <= ColorList->Count) return ColorLook[cell] - 1;
    int32_t best = -1, index = 0;
    int64_t bestDistance = 0;
    for (NamedColorItem* item = ColorList->First; item; item = item->Next, index++) {
        int64_t d = NamedDistance(want, item->Value);
        // Strictly smaller, so of two equally near colours the earlier one in the list wins.
        if (best < 0 || d < bestDistance) {
            best = index;
            bestDistance = d;
        }
    }
    // best + 1 has to fit 16 bits; a later position is returned but not remembered.
    if (cached && best < 65535) ColorLook[cell] = (uint16_t)(best + 1);
    return best;
}
