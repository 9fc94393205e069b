// IFF files built byte by byte for the IFF, TRIM and framestore tests: big-endian fields,
// padded chunks, containers, bitmap headers and plane rows from a pixel function, a read of
// such bytes through ReadIff from memory, and a file-size limit that makes writes fail.
#pragma once
#include <sys/resource.h>

#include <csignal>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "imagefiles/readers.h"
#include "tests/imagefiles/formattest.h"

inline void PutBe16(Bytes& b, uint32_t v)
{
    b.push_back((uint8_t)(v >> 8));
    b.push_back((uint8_t)v);
}

inline void PutBe32(Bytes& b, uint32_t v)
{
    PutBe16(b, v >> 16);
    PutBe16(b, v & 0xFFFF);
}

inline uint32_t GetBe32(const Bytes& b, size_t at)
{
    return (uint32_t)b[at] << 24 | (uint32_t)b[at + 1] << 16 | (uint32_t)b[at + 2] << 8 | b[at + 3];
}

inline Bytes TextBytes(const char* text)
{
    return Bytes(text, text + strlen(text));
}

// Identifier, size and data, and the pad byte after odd data.
inline Bytes IffChunk(const char* id, const Bytes& data)
{
    Bytes b(id, id + 4);
    PutBe32(b, (uint32_t)data.size());
    b.insert(b.end(), data.begin(), data.end());
    if (data.size() & 1) b.push_back(0);
    return b;
}

// A container ("FORM", "LIST", "CAT ") of the given type; size -1: the true size.
inline Bytes IffForm(const char* container, const char* type, const std::vector<Bytes>& chunks, int64_t size = -1)
{
    Bytes body(type, type + 4);
    for (const Bytes& c : chunks) body.insert(body.end(), c.begin(), c.end());
    Bytes b(container, container + 4);
    PutBe32(b, size < 0 ? (uint32_t)body.size() : (uint32_t)size);
    b.insert(b.end(), body.begin(), body.end());
    return b;
}

inline Bytes Bmhd(uint32_t width, uint32_t height, uint32_t planes, uint32_t masking = 0, uint32_t compression = 0,
                  uint32_t xAspect = 10, uint32_t yAspect = 10)
{
    Bytes b;
    PutBe16(b, width);
    PutBe16(b, height);
    PutBe32(b, 0);
    b.push_back((uint8_t)planes);
    b.push_back((uint8_t)masking);
    b.push_back((uint8_t)compression);
    b.push_back(0);
    PutBe16(b, 0);
    b.push_back((uint8_t)xAspect);
    b.push_back((uint8_t)yAspect);
    PutBe16(b, width);
    PutBe16(b, height);
    return b;
}

inline Bytes Cmap(const std::vector<uint32_t>& colours)
{
    Bytes b;
    for (uint32_t c : colours) {
        b.push_back((uint8_t)(c >> 16));
        b.push_back((uint8_t)(c >> 8));
        b.push_back((uint8_t)c);
    }
    return b;
}

// Uncompressed BODY: for each row, planes 0..planes-1 of value(x, y) (bit p from plane p),
// then a mask plane of all ones when withMask.
template <typename ValueFn>
Bytes PlaneBody(uint32_t width, uint32_t height, uint32_t planes, ValueFn value, bool withMask = false)
{
    size_t rowBytes = (width + 15) / 16 * 2;
    Bytes b;
    for (uint32_t y = 0; y < height; y++) {
        for (uint32_t p = 0; p < planes + (withMask ? 1 : 0); p++) {
            Bytes row(rowBytes, 0);
            for (uint32_t x = 0; x < width; x++)
                if (p == planes || ((value(x, y) >> p) & 1)) row[x / 8] |= (uint8_t)(0x80 >> (x % 8));
            b.insert(b.end(), row.begin(), row.end());
        }
    }
    return b;
}

// ReadIff over the bytes, from memory.
inline ImageRecord* ReadIffBytes(const Bytes& file, const char* path = "memory.iff")
{
    static Bytes copy;
    copy = file;
    FILE* stream = copy.empty() ? tmpfile() : fmemopen(copy.data(), copy.size(), "rb");
    if (!stream) return nullptr;
    return ReadIff(stream, path);
}

// Writes past the given size fail (EFBIG) while the object lives; the signal is ignored.
struct FileSizeLimit {
    rlimit Saved;
    explicit FileSizeLimit(rlim_t bytes)
    {
        signal(SIGXFSZ, SIG_IGN);
        getrlimit(RLIMIT_FSIZE, &Saved);
        rlimit limit = Saved;
        limit.rlim_cur = bytes;
        setrlimit(RLIMIT_FSIZE, &limit);
    }
    ~FileSizeLimit() { setrlimit(RLIMIT_FSIZE, &Saved); }
};
