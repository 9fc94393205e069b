// PlugStruct: the one record exchanged with plug-in and importer modules (".lvp"), passed by
// pointer on every call. Its first 18032 bytes are the documented little-endian layout with
// 32-bit fields; address fields are 4 bytes there, so a build whose pointers are wider keeps
// the full addresses in PlugAddressTail right after those bytes (the 4-byte fields then hold 0).
#pragma once
#include <cstddef>
#include <cstdint>

#include "display/palette.h"

enum {
    PLUGSTRUCT_DOCUMENTED_SIZE = 18032,
    PLUGIN_NAME_SIZE = 32,
    PLUGIN_STRING_SIZE = 200,
    PLUGIN_SLOTS = 100
};

// The identification word a module writes into IdentAnswer in mode 3 ("LVQM").
const uint32_t PluginIdentWord = 0x4D51564Cu;

// PluginMode: the value of Mode for a call.
enum PluginMode {
    PLUGMODE_RESET = 0,
    PLUGMODE_COMMAND = 1,      // importers: probe
    PLUGMODE_EXECUTE = 2,      // importers: load
    PLUGMODE_IDENTIFY = 3,
    PLUGMODE_DESCRIBE = 4
};

// DevKey's top byte: 0x00 a plug-in operation, 0x01 an importer.
const uint32_t PluginDevKeyImporter = 0x01000000u;

// PluginImageDescriptor, 36 bytes:
//   0 handle  4 lent  8 pixels (address)  12 width  16 height  20 hasAlpha  24 unusable
//   28 isLayer  32 transferMode
struct PluginImageDescriptor {
    uint32_t Handle;          // 32-bit builds: the handle; else 0 (see PlugAddressTail)
    int32_t Lent;
    uint32_t Pixels;          // 32-bit builds: the pixel address; else 0
    int32_t Width;
    int32_t Height;
    int32_t HasAlpha;
    int32_t Unusable;
    int32_t IsLayer;
    int32_t TransferMode;
};
static_assert(sizeof(PluginImageDescriptor) == 36, "PluginImageDescriptor is 36 bytes");

// Full addresses of the address fields, indexed like them.
struct PlugAddressTail {
    uint64_t ImageHandle[3];
    uint64_t ImagePixels[3];
    uint64_t UndoPixels;
    uint64_t Mask;
    uint64_t OutlineX;
    uint64_t OutlineY;
};

// Byte layout (offset size field):
//   0 4 Size  4 4 Dirty  8 4 IdentAnswer  12 4 Mode  16 4 Command
//   20 108 Image[3]  128 8 reserved  136 4 UndoPixels  140 16 Target width/height/alpha/unusable
//   156 8 reserved  164 4 Mask  168 32 Region left/right/top/bottom, centre x/y, AreaTool,
//   OutlineCount  200 8 OutlineX/Y  208 100 ControlRefresh  308 100 ControlEnabled
//   408 200 ErrorText  608 640 RadioLabel[20][32]  1248 64 reserved  1312 3200 ControlLabel
//   4512 384 ProfileName[12][32]  4896 32 Name  4928 4 Version  4932 4 Revision  4936 4 DevKey
//   4940 16 Color[4][4]  4956 16 ColorValue  4972 32 Longs  5004 32 CMin  5036 32 CMax
//   5068 32 AMin  5100 32 AMax  5132 32 Floats  5164 32 Switches  5196 20 Rads
//   5216 200 Str1  5416 200 Str2  5616 6272 Palette[2]  11888 6144 Profile[12][256]
//   18032 Tail (PlugAddressTail)
// Importers read RegionLeft/RegionTop as the probed width/height, RegionRight/RegionBottom as
// the resolutions, CentreX as the probe answer and AreaTool as the resolution flag.
struct PlugStruct {
    uint32_t Size;
    int32_t Dirty;
    uint32_t IdentAnswer;
    uint32_t Mode;
    int32_t Command;
    PluginImageDescriptor Image[3];
    uint8_t Reserved1[8];
    uint32_t UndoPixels;
    int32_t TargetWidth;
    int32_t TargetHeight;
    int32_t TargetHasAlpha;
    int32_t TargetUnusable;
    uint8_t Reserved2[8];
    uint32_t Mask;
    int32_t RegionLeft;
    int32_t RegionRight;
    int32_t RegionTop;
    int32_t RegionBottom;
    int32_t CentreX;
    int32_t CentreY;
    int32_t AreaTool;
    int32_t OutlineCount;
    uint32_t OutlineX;
    uint32_t OutlineY;
    uint8_t ControlRefresh[PLUGIN_SLOTS];
    uint8_t ControlEnabled[PLUGIN_SLOTS];
    char ErrorText[200];
    char RadioLabel[20][32];
    uint8_t Reserved3[64];
    char ControlLabel[PLUGIN_SLOTS][32];
    char ProfileName[12][32];
    char Name[PLUGIN_NAME_SIZE];
    uint32_t Version;
    uint32_t Revision;
    uint32_t DevKey;
    uint8_t Color[4][4];
    int32_t ColorValue[4];
    int32_t Longs[8];
    int32_t CMin[8];
    int32_t CMax[8];
    int32_t AMin[8];
    int32_t AMax[8];
    float Floats[8];
    int32_t Switches[8];
    int32_t Rads[5];
    char Str1[PLUGIN_STRING_SIZE];
    char Str2[PLUGIN_STRING_SIZE];
    PaletteRecord Palette[2];
    int16_t Profile[12][256];
    PlugAddressTail Tail;
};

static_assert(offsetof(PlugStruct, Dirty) == 4, "Dirty");
static_assert(offsetof(PlugStruct, IdentAnswer) == 8, "IdentAnswer");
static_assert(offsetof(PlugStruct, Mode) == 12, "Mode");
static_assert(offsetof(PlugStruct, Command) == 16, "Command");
static_assert(offsetof(PlugStruct, Image) + sizeof(PluginImageDescriptor) == 56, "Image[1]");
static_assert(offsetof(PlugStruct, Image) + sizeof(PluginImageDescriptor) + offsetof(PluginImageDescriptor, Pixels) == 64,
              "Image[1] pixels");
static_assert(offsetof(PlugStruct, Image) + sizeof(PluginImageDescriptor) + offsetof(PluginImageDescriptor, Width) == 68,
              "Image[1] width");
static_assert(offsetof(PlugStruct, Image) + sizeof(PluginImageDescriptor) + offsetof(PluginImageDescriptor, Height) == 72,
              "Image[1] height");
static_assert(offsetof(PlugStruct, Image) + sizeof(PluginImageDescriptor) + offsetof(PluginImageDescriptor, HasAlpha) ==
                  76,
              "Image[1] alpha flag");
static_assert(offsetof(PlugStruct, UndoPixels) == 136, "UndoPixels");
static_assert(offsetof(PlugStruct, Mask) == 164, "Mask");
static_assert(offsetof(PlugStruct, RegionLeft) == 168, "probed width");
static_assert(offsetof(PlugStruct, RegionRight) == 172, "horizontal resolution");
static_assert(offsetof(PlugStruct, RegionTop) == 176, "probed height");
static_assert(offsetof(PlugStruct, RegionBottom) == 180, "vertical resolution");
static_assert(offsetof(PlugStruct, CentreX) == 184, "probe answer");
static_assert(offsetof(PlugStruct, AreaTool) == 192, "resolution flag");
static_assert(offsetof(PlugStruct, OutlineX) == 200, "OutlineX");
static_assert(offsetof(PlugStruct, ControlRefresh) == 208, "ControlRefresh");
static_assert(offsetof(PlugStruct, ErrorText) == 408, "ErrorText");
static_assert(offsetof(PlugStruct, RadioLabel) == 608, "RadioLabel");
static_assert(offsetof(PlugStruct, ControlLabel) == 1312, "ControlLabel");
static_assert(offsetof(PlugStruct, ProfileName) == 4512, "ProfileName");
static_assert(offsetof(PlugStruct, Name) == 4896, "Name");
static_assert(offsetof(PlugStruct, DevKey) == 4936, "DevKey");
static_assert(offsetof(PlugStruct, Color) == 4940, "Color");
static_assert(offsetof(PlugStruct, Longs) == 4972, "Longs");
static_assert(offsetof(PlugStruct, Floats) == 5132, "Floats");
static_assert(offsetof(PlugStruct, Switches) == 5164, "Switches");
static_assert(offsetof(PlugStruct, Rads) == 5196, "Rads");
static_assert(offsetof(PlugStruct, Str1) == 5216, "Str1");
static_assert(offsetof(PlugStruct, Str2) == 5416, "Str2");
static_assert(offsetof(PlugStruct, Palette) == 5616, "Palette");
static_assert(offsetof(PlugStruct, Profile) == 11888, "Profile");
static_assert(offsetof(PlugStruct, Tail) == PLUGSTRUCT_DOCUMENTED_SIZE, "the documented bytes end at 18032");

static_assert(offsetof(PlugStruct, Size) == 0, "Size");
static_assert(offsetof(PlugStruct, Image) == 20, "Image[0]");
static_assert(offsetof(PlugStruct, Image) + 2 * sizeof(PluginImageDescriptor) == 92, "Image[2]");
static_assert(offsetof(PlugStruct, Reserved1) == 128, "first reserved bytes");
static_assert(offsetof(PlugStruct, TargetWidth) == 140, "TargetWidth");
static_assert(offsetof(PlugStruct, TargetHeight) == 144, "TargetHeight");
static_assert(offsetof(PlugStruct, TargetHasAlpha) == 148, "TargetHasAlpha");
static_assert(offsetof(PlugStruct, TargetUnusable) == 152, "TargetUnusable");
static_assert(offsetof(PlugStruct, Reserved2) == 156, "second reserved bytes");
static_assert(offsetof(PlugStruct, CentreY) == 188, "CentreY");
static_assert(offsetof(PlugStruct, OutlineCount) == 196, "OutlineCount");
static_assert(offsetof(PlugStruct, OutlineY) == 204, "OutlineY");
static_assert(offsetof(PlugStruct, ControlEnabled) == 308, "ControlEnabled");
static_assert(offsetof(PlugStruct, RadioLabel) + 8 * 32 == 864, "radio group 1");
static_assert(offsetof(PlugStruct, RadioLabel) + 12 * 32 == 992, "radio group 2");
static_assert(offsetof(PlugStruct, RadioLabel) + 16 * 32 == 1120, "radio group 3");
static_assert(offsetof(PlugStruct, RadioLabel) + 18 * 32 == 1184, "radio group 4");
static_assert(offsetof(PlugStruct, Reserved3) == 1248, "third reserved bytes");
static_assert(offsetof(PlugStruct, Version) == 4928, "Version");
static_assert(offsetof(PlugStruct, Revision) == 4932, "Revision");
static_assert(offsetof(PlugStruct, ColorValue) == 4956, "ColorValue");
static_assert(offsetof(PlugStruct, CMin) == 5004, "CMin");
static_assert(offsetof(PlugStruct, CMax) == 5036, "CMax");
static_assert(offsetof(PlugStruct, AMin) == 5068, "AMin");
static_assert(offsetof(PlugStruct, AMax) == 5100, "AMax");
static_assert(offsetof(PlugStruct, Palette) + sizeof(PaletteRecord) == 8752, "Palette[1]");
static_assert(offsetof(PluginImageDescriptor, Lent) == 4 && offsetof(PluginImageDescriptor, Unusable) == 24 &&
                  offsetof(PluginImageDescriptor, IsLayer) == 28 && offsetof(PluginImageDescriptor, TransferMode) == 32,
              "descriptor fields");

// The handle a module sees for an image: the bitwise complement of the record's address.
uintptr_t ImageToPluginHandle(const void* image);

// Describes a locked image (or none) in Image[slot], the 4-byte fields and the tail alike.
void PlugSetImage(PlugStruct* plug, int slot, uintptr_t handle, void* pixels, int32_t width, int32_t height);

// The Plugin operation's current record: its parameter rows point into it.
extern PlugStruct CurrentPlugStruct;
// The bytes of a text row that is one of the current record's strings; 0 for any other text.
size_t PlugStructTextSize(const void* text);

// The pixel address and handle of Image[slot], wherever the build keeps them. Inline, so a
// module uses them without linking anything of the program.
inline void* PlugImagePixels(const PlugStruct* plug, int slot)
{
    return (void*)(uintptr_t)plug->Tail.ImagePixels[slot];
}
inline uintptr_t PlugImageHandle(const PlugStruct* plug, int slot)
{
    return (uintptr_t)plug->Tail.ImageHandle[slot];
}

// ---- PluginServiceRecord ----

enum { PLUGIN_SERVICE_DOCUMENTED_SIZE = 652, PLUGIN_SERVICE_COUNT = 56 };

// Full addresses of the service record's address fields, and the handle and pixel address
// of the image a service reads (In) or lends (Out), which a 36-byte descriptor cannot hold
// when addresses are wider than 4 bytes. Packed to 4 bytes: the tail starts at byte 652.
#pragma pack(push, 4)
struct PluginServiceTail {
    uint64_t ImageIn;      // PluginImageDescriptor*
    uint64_t ImageOut;     // PluginImageDescriptor*
    uint64_t Result;       // service 18: the point set
    uint64_t InHandle;
    uint64_t InPixels;
    uint64_t OutHandle;
    uint64_t OutPixels;
};

// Byte layout (offset size field):
//   0 4 Code  4 4 ImageIn  8 4 ImageOut  12 4 Float1  16 4 Float2  20 4 Result  24 4 X
//   28 4 Y  32 4 Value  36 4 Rgba  40 2 Hue  42 2 Sat  44 2 Light  46 2 reserved  48 4 Alpha
//   52 200 Folder  252 200 Caption  452 200 Text  652 Tail (PluginServiceTail)
// The 4-byte address fields hold the address in 32-bit builds and 0 otherwise.
struct PluginServiceRecord {
    uint32_t Code;
    uint32_t ImageIn;
    uint32_t ImageOut;
    float Float1;
    float Float2;
    uint32_t Result;
    int32_t X;
    int32_t Y;
    int32_t Value;
    uint8_t Rgba[4];
    uint16_t Hue;
    uint16_t Sat;
    uint16_t Light;
    uint16_t Reserved;
    int32_t Alpha;
    char Folder[PLUGIN_STRING_SIZE];
    char Caption[PLUGIN_STRING_SIZE];
    char Text[PLUGIN_STRING_SIZE];
    PluginServiceTail Tail;
};
#pragma pack(pop)
static_assert(offsetof(PluginServiceRecord, ImageIn) == 4, "ImageIn");
static_assert(offsetof(PluginServiceRecord, ImageOut) == 8, "ImageOut");
static_assert(offsetof(PluginServiceRecord, Float1) == 12, "Float1");
static_assert(offsetof(PluginServiceRecord, Float2) == 16, "Float2");
static_assert(offsetof(PluginServiceRecord, Result) == 20, "Result");
static_assert(offsetof(PluginServiceRecord, X) == 24, "X");
static_assert(offsetof(PluginServiceRecord, Y) == 28, "Y");
static_assert(offsetof(PluginServiceRecord, Value) == 32, "Value");
static_assert(offsetof(PluginServiceRecord, Rgba) == 36, "Rgba");
static_assert(offsetof(PluginServiceRecord, Hue) == 40, "Hue");
static_assert(offsetof(PluginServiceRecord, Sat) == 42, "Sat");
static_assert(offsetof(PluginServiceRecord, Light) == 44, "Light");
static_assert(offsetof(PluginServiceRecord, Alpha) == 48, "Alpha");
static_assert(offsetof(PluginServiceRecord, Folder) == 52, "Folder");
static_assert(offsetof(PluginServiceRecord, Caption) == 252, "Caption");
static_assert(offsetof(PluginServiceRecord, Text) == 452, "Text");
static_assert(offsetof(PluginServiceRecord, Tail) == PLUGIN_SERVICE_DOCUMENTED_SIZE, "the documented bytes end at 652");

// The descriptor a service record names, wherever the build keeps its address.
inline PluginImageDescriptor* ServiceImageIn(const PluginServiceRecord* r)
{
    return (PluginImageDescriptor*)(uintptr_t)r->Tail.ImageIn;
}
inline PluginImageDescriptor* ServiceImageOut(const PluginServiceRecord* r)
{
    return (PluginImageDescriptor*)(uintptr_t)r->Tail.ImageOut;
}
// Names descriptor d (with its image's handle and pixels) as the image a service reads.
inline void ServiceSetImageIn(PluginServiceRecord* r, PluginImageDescriptor* d, uintptr_t handle, void* pixels)
{
    r->ImageIn = 0;
#if UINTPTR_MAX == 0xFFFFFFFFu
    r->ImageIn = (uint32_t)(uintptr_t)d;
#endif
    r->Tail.ImageIn = (uint64_t)(uintptr_t)d;
    r->Tail.InHandle = handle;
    r->Tail.InPixels = (uint64_t)(uintptr_t)pixels;
}
inline void ServiceSetImageOut(PluginServiceRecord* r, PluginImageDescriptor* d, uintptr_t handle, void* pixels)
{
    r->ImageOut = 0;
#if UINTPTR_MAX == 0xFFFFFFFFu
    r->ImageOut = (uint32_t)(uintptr_t)d;
#endif
    r->Tail.ImageOut = (uint64_t)(uintptr_t)d;
    r->Tail.OutHandle = handle;
    r->Tail.OutPixels = (uint64_t)(uintptr_t)pixels;
}
