// PSD documents built in the tests byte by byte, as the writers that make them lay them out:
// layer records with their channels, masks, names and additional blocks, and an RGB document
// around them. Header only: the native and the Wine tests both make their documents from it.
#pragma once
#include <zlib.h>

#include <algorithm>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

namespace psdtree {

typedef std::vector<uint8_t> Bytes;

inline void Be16(Bytes& b, uint32_t v)
{
    b.push_back((uint8_t)(v >> 8));
    b.push_back((uint8_t)v);
}

inline void Be32(Bytes& b, uint32_t v)
{
    Be16(b, v >> 16);
    Be16(b, v & 0xFFFF);
}

inline void Append(Bytes& b, const Bytes& more)
{
    b.insert(b.end(), more.begin(), more.end());
}

inline Bytes Raw(std::initializer_list<uint8_t> bytes)
{
    Bytes b = {0, 0};
    b.insert(b.end(), bytes);
    return b;
}

inline Bytes Raw(const Bytes& bytes)
{
    Bytes b(2 + bytes.size(), 0);
    std::copy(bytes.begin(), bytes.end(), b.begin() + 2);
    return b;
}

// A plane of rows of the width as zlib data: coding 2 as it stands, coding 3 with each row
// stored as the differences of its bytes.
inline Bytes Zipped(const Bytes& plane, size_t width, uint8_t coding)
{
    Bytes rows = plane;
    for (size_t i = 0; coding == 3 && i < rows.size(); i++)
        if (i % width) rows[i] = (uint8_t)(plane[i] - plane[i - 1]);
    uLongf size = compressBound((uLong)rows.size());
    Bytes b(2 + size);
    b[1] = coding;
    if (compress(b.data() + 2, &size, rows.data(), (uLong)rows.size()) != Z_OK) return Bytes();
    b.resize(2 + size);
    return b;
}

struct LayerDraft {
    int32_t Top, Left, Bottom, Right;
    std::vector<int16_t> Ids;
    std::vector<Bytes> Data;   // each with its compression code
    const char* Key;
    uint8_t Opacity, Flags;
    Bytes Mask;                // the mask block's content
    std::string Name;
    Bytes Extra;               // additional information blocks
};

inline Bytes LayerSection(const std::vector<LayerDraft>& layers)
{
    Bytes info;
    Be16(info, (uint32_t)layers.size());
    for (const LayerDraft& l : layers) {
        Be32(info, (uint32_t)l.Top), Be32(info, (uint32_t)l.Left), Be32(info, (uint32_t)l.Bottom);
        Be32(info, (uint32_t)l.Right), Be16(info, (uint32_t)l.Ids.size());
        for (size_t k = 0; k < l.Ids.size(); k++) {
            Be16(info, (uint16_t)l.Ids[k]);
            Be32(info, (uint32_t)l.Data[k].size());
        }
        Append(info, {'8', 'B', 'I', 'M'});
        Append(info, Bytes(l.Key, l.Key + 4));
        Append(info, {l.Opacity, 0, l.Flags, 0});
        Bytes extra;
        Be32(extra, (uint32_t)l.Mask.size());
        Append(extra, l.Mask);
        Be32(extra, 0);
        size_t nameStart = extra.size();
        extra.push_back((uint8_t)l.Name.size());
        Append(extra, Bytes(l.Name.begin(), l.Name.end()));
        while ((extra.size() - nameStart) % 4) extra.push_back(0);
        Append(extra, l.Extra);
        Be32(info, (uint32_t)extra.size());
        Append(info, extra);
    }
    for (const LayerDraft& l : layers)
        for (const Bytes& d : l.Data) Append(info, d);
    Bytes section;
    Be32(section, (uint32_t)info.size());
    Append(section, info);
    return section;
}

// An RGB document of width x height with a raw composite of planes filled with 1, 2, 3.
inline Bytes Document(int32_t width, int32_t height, const Bytes& layerSection)
{
    Bytes b = {'8', 'B', 'P', 'S', 0, 1, 0, 0, 0, 0, 0, 0};
    Be16(b, 3), Be32(b, (uint32_t)height), Be32(b, (uint32_t)width), Be16(b, 8), Be16(b, 3);   // RGB
    Be32(b, 0), Be32(b, 0);
    Be32(b, (uint32_t)layerSection.size());
    Append(b, layerSection);
    Be16(b, 0);
    for (uint8_t c = 1; c <= 3; c++) b.insert(b.end(), (size_t)width * height, c);
    return b;
}

inline Bytes MaskBlock(int32_t top, int32_t left, int32_t bottom, int32_t right, uint8_t flags)
{
    Bytes b;
    Be32(b, (uint32_t)top), Be32(b, (uint32_t)left), Be32(b, (uint32_t)bottom), Be32(b, (uint32_t)right);
    Append(b, {0, flags, 0, 0});
    return b;
}


// An additional block as the layer record holds it: "8BIM", the key, the data's length and the
// data, padded to an even size.
inline Bytes Block(const char* key, const Bytes& data)
{
    Bytes b = {'8', 'B', 'I', 'M'};
    Append(b, Bytes(key, key + 4));
    Be32(b, (uint32_t)data.size());
    Append(b, data);
    if (data.size() & 1) b.push_back(0);
    return b;
}

// The Unicode name block: its count of characters, then each in two bytes.
inline Bytes UnicodeName(const std::string& name)
{
    Bytes data;
    Be32(data, (uint32_t)name.size());
    for (char c : name) Be16(data, (uint8_t)c);
    return Block("luni", data);
}

// Width x height raw channels of one opaque colour: transparency, red, green, blue.
inline LayerDraft OpaqueLayer(int32_t top, int32_t left, int32_t bottom, int32_t right, const uint8_t (&rgb)[3],
                              const std::string& name, const Bytes& blocks)
{
    size_t n = (size_t)(bottom - top) * (size_t)(right - left);
    return LayerDraft{top, left, bottom, right, {-1, 0, 1, 2},
                      {Raw(Bytes(n, 255)), Raw(Bytes(n, rgb[0])), Raw(Bytes(n, rgb[1])), Raw(Bytes(n, rgb[2]))},
                      "norm", 255, 0, {}, name, blocks};
}

enum { TEXT_WIDTH = 6, TEXT_HEIGHT = 4 };
// The colours of TextDocument's layers, the background's first, and the rectangles of its text
// layers (top, left, bottom, right).
inline constexpr uint8_t TextColours[4][3] = {{10, 20, 30}, {200, 0, 0}, {0, 200, 0}, {0, 0, 200}};
inline constexpr int32_t TextRectangles[3][4] = {{1, 1, 3, 4}, {2, 3, 4, 6}, {0, 4, 2, 6}};

// A 6 x 4 document of a background and three text layers over it, each of its own colour, as
// the text tool's writer leaves them: the layer effects ("lfx2") or the type ("TySh") before
// the Unicode name, and more blocks after it.
inline Bytes TextDocument(void)
{
    const Bytes effects = Block("lfx2", Bytes(36, 0x10)), type = Block("TySh", Bytes(51, 0x20));
    const Bytes id = Block("lyid", {0, 0, 0, 7}), section = Block("lnsr", {'l', 'a', 'y', 'r'});
    std::vector<LayerDraft> layers = {
        OpaqueLayer(0, 0, TEXT_HEIGHT, TEXT_WIDTH, TextColours[0], "Background", UnicodeName("Background")),
    };
    const Bytes blocks[3] = {effects, type, effects};
    const Bytes after[3] = {type, UnicodeName("World"), UnicodeName("!")};
    const char* names[3] = {"Hello", "World", "!"};
    for (int k = 0; k < 3; k++) {
        Bytes extra = blocks[k];
        Append(extra, after[k]);
        if (k == 0) Append(extra, UnicodeName("Hello"));
        Append(extra, k == 1 ? section : id);
        const int32_t* r = TextRectangles[k];
        layers.push_back(OpaqueLayer(r[0], r[1], r[2], r[3], TextColours[k + 1], names[k], extra));
    }
    return Document(TEXT_WIDTH, TEXT_HEIGHT, LayerSection(layers));
}

// The document's picture, each pixel the colour of the topmost layer over it, opaque.
inline Bytes TextComposite(void)
{
    Bytes rgba;
    for (int32_t y = 0; y < TEXT_HEIGHT; y++)
        for (int32_t x = 0; x < TEXT_WIDTH; x++) {
            int top = 0;
            for (int k = 0; k < 3; k++) {
                const int32_t* r = TextRectangles[k];
                if (y >= r[0] && x >= r[1] && y < r[2] && x < r[3]) top = k + 1;
            }
            rgba.insert(rgba.end(), {TextColours[top][0], TextColours[top][1], TextColours[top][2], 255});
        }
    return rgba;
}

}  // namespace psdtree
