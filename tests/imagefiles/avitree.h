// AVI files built in the tests, chunk by chunk, so that every length field of the RIFF tree
// can be found and changed: a small uncompressed film with a sound stream, laid out as the
// usual writers lay it out. Header only: the native and the Wine tests both make their
// damaged files from it.
#pragma once
#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <map>
#include <string>
#include <vector>

namespace avitree {

typedef std::vector<uint8_t> Bytes;

inline void Put16(Bytes& b, uint32_t v)
{
    b.push_back((uint8_t)v), b.push_back((uint8_t)(v >> 8));
}

inline void Put32(Bytes& b, uint32_t v)
{
    Put16(b, v & 0xFFFF), Put16(b, v >> 16);
}

inline void PutText(Bytes& b, const char* text)
{
    b.insert(b.end(), text, text + 4);
}

inline uint32_t Get32(const Bytes& b, size_t at)
{
    return b[at] | b[at + 1] << 8 | b[at + 2] << 16 | (uint32_t)b[at + 3] << 24;
}

inline void Set32(Bytes& b, size_t at, uint32_t v)
{
    for (int i = 0; i < 4; i++) b[at + i] = (uint8_t)(v >> (8 * i));
}

// The file without its index, as a writer that keeps none leaves it: the RIFF length says so.
// Empty when the file does not end with an index.
inline Bytes WithoutIndex(const Bytes& file)
{
    for (size_t at = file.size() >= 8 ? file.size() - 8 : 0; at > 12; at--)
        if (file[at] == 'i' && file[at + 1] == 'd' && file[at + 2] == 'x' && file[at + 3] == '1' &&
            at + 8 + Get32(file, at + 4) == file.size()) {
            Bytes cut(file.begin(), file.begin() + (long)at);
            Set32(cut, 4, (uint32_t)cut.size() - 8);
            return cut;
        }
    return Bytes();
}

// A chunk with data, or a list ("RIFF" or "LIST") with its type and children. Name tells the
// chunk apart in a test ("strh 0"); the id serves when it is empty.
struct Node {
    std::string Id;
    std::string Type;
    Bytes Data;
    std::vector<Node> Kids;
    std::string Name;
};

inline Node Chunk(const char* id, const Bytes& data, const char* name = "")
{
    return Node{id, "", data, {}, name};
}

inline Node List(const char* id, const char* type, const std::vector<Node>& kids, const char* name = "")
{
    return Node{id, type, {}, kids, name};
}

// The file, and for every chunk by name where it starts and where its length field lies.
struct Built {
    Bytes File;
    std::vector<std::string> Names;   // in file order
    std::map<std::string, size_t> Start;
};

inline void Emit(const Node& n, Built* out)
{
    std::string name = n.Name.empty() ? (n.Type.empty() ? n.Id : n.Type) : n.Name;
    size_t at = out->File.size();
    out->Names.push_back(name);
    out->Start[name] = at;
    PutText(out->File, n.Id.c_str());
    Put32(out->File, 0);
    if (n.Type.empty()) {
        out->File.insert(out->File.end(), n.Data.begin(), n.Data.end());
    } else {
        PutText(out->File, n.Type.c_str());
        for (const Node& kid : n.Kids) Emit(kid, out);
    }
    size_t size = out->File.size() - at - 8;
    Set32(out->File, at + 4, (uint32_t)size);
    if (size & 1) out->File.push_back(0);
}

inline Bytes MainHeader(uint32_t streams, uint32_t width, uint32_t height, uint32_t frames)
{
    Bytes b;
    for (uint32_t v : {200000u, 0u, 0u, 0x10u, frames, 0u, streams, 0u, width, height, 0u, 0u, 0u, 0u}) Put32(b, v);
    return b;
}

inline Bytes StreamHeader(const char* type, uint32_t rate, uint32_t length, uint32_t sampleSize)
{
    Bytes b;
    PutText(b, type);
    for (uint32_t v : {0u, 0u, 0u, 0u, 1u, rate, 0u, length, 0u, 0xFFFFFFFFu, sampleSize, 0u, 0u}) Put32(b, v);
    return b;
}

// A 40-byte bitmap header and its colour table.
inline Bytes BitmapFormat(int32_t width, int32_t height, uint32_t bits, uint32_t colours)
{
    Bytes b;
    uint32_t stride = ((uint32_t)width * bits + 31) / 32 * 4;
    for (uint32_t v : {40u, (uint32_t)width, (uint32_t)height}) Put32(b, v);
    Put16(b, 1), Put16(b, bits);
    for (uint32_t v : {0u, stride * (uint32_t)(height < 0 ? -height : height), 0u, 0u, colours, 0u}) Put32(b, v);
    for (uint32_t i = 0; i < colours; i++) Put32(b, i * 0x010101u);
    return b;
}

inline Bytes SoundFormat()
{
    Bytes b;
    Put16(b, 1), Put16(b, 1), Put32(b, 8000), Put32(b, 16000), Put16(b, 2), Put16(b, 16);
    return b;
}

// Frame f of the 8 x 6 film: 24-bit rows of 24 bytes.
inline Bytes Frame(int f)
{
    Bytes b;
    for (int i = 0; i < 8 * 6 * 3; i++) b.push_back((uint8_t)(i * 5 + f * 70));
    return b;
}

// An 8 x 6 film of three uncompressed 24-bit frames (stream 0, frames "00db") and a sound
// stream (stream 1, "01wb"): a padded header list, an INFO list, the third frame inside a
// "rec " list, and an index whose offsets count from the "movi" type. Chunks are named
// "strl 0", "strh 1", "frame 2", ... for the tests.
inline Built Film()
{
    Bytes oddJunk(5, 0), software = {'t', 'e', 's', 't', 0}, sound(11, 0x80);
    Node riff = List("RIFF", "AVI ", {
        List("LIST", "hdrl", {
            Chunk("avih", MainHeader(2, 8, 6, 3)),
            List("LIST", "strl", {Chunk("strh", StreamHeader("vids", 5, 3, 0), "strh 0"),
                                  Chunk("strf", BitmapFormat(8, 6, 24, 0), "strf 0")}, "strl 0"),
            List("LIST", "strl", {Chunk("strh", StreamHeader("auds", 8000, 5500, 2), "strh 1"),
                                  Chunk("strf", SoundFormat(), "strf 1")}, "strl 1"),
            Chunk("JUNK", oddJunk, "header padding"),
        }),
        List("LIST", "INFO", {Chunk("ISFT", software)}),
        List("LIST", "movi", {
            Chunk("00db", Frame(0), "frame 0"),
            Chunk("01wb", sound, "sound"),
            Chunk("00db", Frame(1), "frame 1"),
            List("LIST", "rec ", {Chunk("00db", Frame(2), "frame 2")}),
        }),
        Chunk("idx1", Bytes(5 * 16, 0)),
    }, "RIFF");
    Built out;
    Emit(riff, &out);
    size_t movieType = out.Start["movi"] + 8, entry = out.Start["idx1"] + 8;
    for (const char* name : {"frame 0", "sound", "frame 1", "rec ", "frame 2"}) {
        size_t at = out.Start[name];
        std::string id(out.File.begin() + (long)at, out.File.begin() + (long)at + 4);
        if (id == "LIST") id = "rec ";
        for (int i = 0; i < 4; i++) out.File[entry + i] = (uint8_t)id[i];
        Set32(out.File, entry + 4, id == "rec " ? 1 : 0x10);
        Set32(out.File, entry + 8, (uint32_t)(at - movieType));
        Set32(out.File, entry + 12, Get32(out.File, at + 4));
        entry += 16;
    }
    return out;
}

// An 8 x 6 film of 8-bit frames, each pixel of frame f the index f, over a grey table of 256,
// with a palette change (PaletteChange's; empty: none) before each frame, the frames of dropped
// empty, and a sound stream; the index lists every chunk of the movie list.
inline Built PaletteFilm(const std::vector<Bytes>& before, const std::vector<int>& dropped = {})
{
    std::vector<Node> movie;
    int32_t frames = (int32_t)before.size();
    for (int32_t f = 0; f < frames; f++) {
        if (!before[f].empty())
            movie.push_back(Chunk(before[f][0] == 1 ? "01pc" : "00pc", Bytes(before[f].begin() + 1, before[f].end())));
        bool empty = std::find(dropped.begin(), dropped.end(), f) != dropped.end();
        movie.push_back(Chunk("00db", empty ? Bytes() : Bytes(8 * 6, (uint8_t)f)));
    }
    Node riff = List("RIFF", "AVI ", {
        List("LIST", "hdrl", {
            Chunk("avih", MainHeader(2, 8, 6, (uint32_t)frames)),
            List("LIST", "strl", {Chunk("strh", StreamHeader("vids", 5, (uint32_t)frames, 0)),
                                           Chunk("strf", BitmapFormat(8, 6, 8, 256))}),
            List("LIST", "strl", {Chunk("strh", StreamHeader("auds", 8000, 100, 2)),
                                           Chunk("strf", SoundFormat())}),
        }),
        List("LIST", "movi", movie),
        Chunk("idx1", Bytes(movie.size() * 16, 0)),
    });
    Built out;
    Emit(riff, &out);
    size_t movieType = out.Start["movi"] + 8, entry = out.Start["idx1"] + 8;
    for (size_t at = movieType + 4; entry < out.File.size(); entry += 16) {
        memcpy(&out.File[entry], &out.File[at], 4);
        Set32(out.File, entry + 4, 0x10);
        Set32(out.File, entry + 8, (uint32_t)(at - movieType));
        Set32(out.File, entry + 12, Get32(out.File, at + 4));
        at += 8 + ((Get32(out.File, at + 4) + 1) & ~1u);
    }
    return out;
}

// A palette change for PaletteFilm: the stream it is of (0 the video), then the chunk's data:
// its first entry, its count byte, then red, green and blue of each entry given.
inline Bytes PaletteChange(uint8_t first, uint8_t count, const std::vector<std::array<uint8_t, 3>>& colours, uint8_t stream = 0)
{
    Bytes b = {stream, first, count, 0, 0};
    for (const auto& c : colours) b.insert(b.end(), {c[0], c[1], c[2], 0});
    return b;
}

}  // namespace avitree
