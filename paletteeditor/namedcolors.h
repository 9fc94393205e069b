// Named colours: a list of names with a colour and the model each was defined in, kept in
// "colorset.ini" (section "Colors", keys "Col1", "Col2", ...), and the nearest named colour to
// any colour through a cache over hue, saturation and lightness cells. The list and the cache
// come from the host's allocator.
#pragma once
#include <cstdint>

// Model codes of a named colour: the editor's six, and two more that files may use.
enum NamedColorModel {
    NAMEDMODEL_RGB = 0,
    NAMEDMODEL_HSV,
    NAMEDMODEL_HSL,
    NAMEDMODEL_CMYK,
    NAMEDMODEL_CMY,
    NAMEDMODEL_YIQ,
    NAMEDMODEL_CMYK2,    // C, M, Y, K in 0..255 units
    NAMEDMODEL_HLS,      // hue, lightness, saturation
    NAMEDMODEL_COUNT
};

enum {
    NAMED_NAME_MAX = 40,        // characters of a name that are kept
    NAMED_VALUE_SIZE = 180,     // a value line holds at most 179 characters
    NAMED_CACHE_CELLS = 7400,   // (H / 5) * 100 + (S / 10) * 10 + L / 10 for H 0..360
    NAMED_SAVE_CLEARS = 20      // keys after the last one written that are deleted
};

// A colour value: model << 24 | R << 16 | G << 8 | B.
inline uint32_t NamedColorValue(int32_t model, int32_t r, int32_t g, int32_t b)
{
    return (uint32_t)model << 24 | (uint32_t)(r & 255) << 16 | (uint32_t)(g & 255) << 8 | (uint32_t)(b & 255);
}

struct NamedColorItem {
    NamedColorItem* Next;
    NamedColorItem* Prev;
    char* Text;                  // "listtext": the name
    uint32_t TextSize;           // bytes of Text
    uint32_t Value;
};

struct NamedColorList {          // "thelist"
    NamedColorItem* First;
    NamedColorItem* Last;
    int32_t Count;
};

// Where "colorset.ini" lives: the private-profile calls on Windows, a fake in tests.
struct NamedColorStore {
    // The key's value, or defaultText when there is none; returns its length.
    int32_t (*Read)(const char* key, const char* defaultText, char* out, uint32_t size);
    // Writes the value; a null value deletes the key. 0 written.
    int (*Write)(const char* key, const char* value);
};

extern NamedColorStore ColorStore;
extern NamedColorList* ColorList;      // null when no list exists
extern uint16_t* ColorLook;            // "colorlook": index + 1 of the nearest colour per cell, 0 unknown
extern int16_t ColorListChanged;

void NamedColorsReset(void);

// One value of "colorset.ini" ("name, model, n1, n2, n3[, n4]"). The name is cut to 40
// characters; a model that is none of the eight gives black in RGB. 0 read, 1 when the value
// holds no comma at all.
int ParseNamedColor(const char* value, char* name, uint32_t nameSize, uint32_t* colorValue);
// The value written for a colour, in its own model.
void FormatNamedColor(const char* name, uint32_t colorValue, char* out, uint32_t size);
// 1 when the name can be stored as it is: no comma, at most 40 characters.
int NamedColorNameFits(const char* name);

// Reads the file into a fresh list (message 108 and three defaults when it holds none).
void LoadNamedColors(void);
// Writes the list back and deletes the 20 keys after the last one. 0 written.
int SaveNamedColors(void);
// The nearest named colour to (r, g, b); -1 when the list is empty.
int32_t FindNamedColor(int32_t r, int32_t g, int32_t b);
// "Red", "Green" and "Blue" in RGB.
void NamedColorsDefault(void);
// Forgets every nearest-colour answer (after the list changed).
void NamedColorsClearCache(void);

// List operations. 0 done, 1 failed (the failure is reported through the host).
int ColorListAppend(const char* name, uint32_t value);
// Before the item at index, at the end when there is none.
int ColorListInsert(int32_t index, const char* name, uint32_t value);
int ColorListChange(int32_t index, const char* name, uint32_t value);
int ColorListRemove(int32_t index);
void ColorListFree(void);
// The list and the cache freed.
void NamedColorsFree(void);
NamedColorItem* ColorListAt(int32_t index);
int32_t ColorListCount(void);
// The colour's R, G, B from its value.
void NamedColorRgb(uint32_t value, int32_t* r, int32_t* g, int32_t* b);
