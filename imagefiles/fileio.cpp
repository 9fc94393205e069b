// Byte-order field helpers shared by every binary reader and writer. The machine order is
// taken as little-endian by ByteOrderReset; a field is swapped exactly when one flag is zero
// and the other is not. Writes also test the stream's error flag: some streams report a
// failed write only there.
#include "imagefiles/fileio.h"

#include <cstring>

#include "core/safefile.h"

// Multi-byte fields pass through FileSwap16 or FileSwap32 on their way between stream and caller:
// reads swap after fread, writes swap before fwrite. Both consult the two global flags at each
// call, so changing a flag halfway through a file changes how its later fields are decoded. Byte
// blocks move unswapped. Failed writes are also reported through Written, while failed reads show
// only in the returned value or the stream's state.
uint16_t FileIsBigEndian;
uint16_t HostIsBigEndian;

static bool OrdersDiffer(void)
{
    return (FileIsBigEndian != 0) != (HostIsBigEndian != 0);
}

// FileIsBigEndian keeps what the previous file left in it, so a caller has to set it for each
// file.
void ByteOrderReset(void)
{
    HostIsBigEndian = 0;
}

void FileIoReset(void)
{
    FileIsBigEndian = 0;
    HostIsBigEndian = 0;
}

uint16_t FileSwap16(uint16_t value)
{
    if (!OrdersDiffer()) return value;
    return (uint16_t)((value >> 8) | (value << 8));
}

int16_t FileSwap16Signed(int16_t value)
{
    return (int16_t)FileSwap16((uint16_t)value);
}

uint32_t FileSwap32(uint32_t value)
{
    if (!OrdersDiffer()) return value;
    // The outer bytes trade places and so do the inner ones: 0x11223344 becomes 0x44332211.
    return (value >> 24) | ((value >> 8) & 0xFF00u) | ((value << 8) & 0xFF0000u) | (value << 24);
}

uint32_t FileReadU32(FILE* stream)
{
    uint32_t value = 0;
    // A partial read may already have filled some bytes of value, so the whole field goes back to
    // 0.
    if (fread(&value, 4, 1, stream) != 1) value = 0;
    return FileSwap32(value);
}

uint16_t FileReadU16(FILE* stream)
{
    uint16_t value = 0;
    if (fread(&value, 2, 1, stream) != 1) value = 0;
    return FileSwap16(value);
}

uint8_t FileReadU8(FILE* stream)
{
    int c = fgetc(stream);
    return c == EOF ? 0 : (uint8_t)c;
}

void* FileReadBytes(void* buffer, uint32_t count, FILE* stream)
{
    size_t got = count ? fread(buffer, 1, count, stream) : 0;
    if (got < count) memset((uint8_t*)buffer + got, 0, count - got);
    return buffer;
}

// The result of a write, its failure noted as the cause of the save's failure.
static int Written(int ok)
{
    if (!ok) SafeFileNoteWriteError();
    return ok;
}

int FileWriteU32(uint32_t value, FILE* stream)
{
    value = FileSwap32(value);
    // The stream's error flag is sticky: after one failure, later writes fail too until it is
    // cleared.
    return Written(fwrite(&value, 4, 1, stream) == 1 && !ferror(stream));
}

int FileWriteU16(uint16_t value, FILE* stream)
{
    value = FileSwap16(value);
    return Written(fwrite(&value, 2, 1, stream) == 1 && !ferror(stream));
}

int FileWriteU8(uint32_t value, FILE* stream)
{
    return Written(fputc((int)(value & 0xFF), stream) != EOF && !ferror(stream));
}

int FileWriteBytes(const void* buffer, uint32_t count, FILE* stream)
{
    // fwrite returns 0 for an empty item, which would otherwise count as a failed write.
    if (count == 0) return 1;
    return Written(fwrite(buffer, count, 1, stream) == 1 && !ferror(stream));
}

uint32_t FileWriteChunked(const void* buffer, uint32_t itemSize, uint32_t itemCount, FILE* stream)
{
    const uint8_t* p = (const uint8_t*)buffer;
    // The product is taken in 64 bits, since 65536 items of 65536 bytes would wrap to 0 and pass
    // as done.
    uint64_t total = (uint64_t)itemSize * itemCount;
    // 5000 bytes go as two blocks of 2048 and a rest of 904.
    for (; total >= FILE_CHUNK_SIZE; total -= FILE_CHUNK_SIZE, p += FILE_CHUNK_SIZE)
        if (!Written(fwrite(p, FILE_CHUNK_SIZE, 1, stream) == 1 && !ferror(stream))) return 0;
    if (total && !Written(fwrite(p, (size_t)total, 1, stream) == 1 && !ferror(stream))) return 0;
    // With itemCount 0 this success is also 0, the same as a failure.
    return itemCount;
}

uint32_t FileReadChunked(void* buffer, uint32_t itemSize, uint32_t itemCount, FILE* stream)
{
    uint8_t* p = (uint8_t*)buffer;
    uint64_t total = (uint64_t)itemSize * itemCount;
    for (; total >= FILE_CHUNK_SIZE; total -= FILE_CHUNK_SIZE, p += FILE_CHUNK_SIZE)
        if (fread(p, FILE_CHUNK_SIZE, 1, stream) != 1) return 0;
    if (total && fread(p, (size_t)total, 1, stream) != 1) return 0;
    return itemCount;
}

int FileReadExact(void* buffer, uint32_t count, FILE* stream)
{
    if (count == 0) return 0;
    return fread(buffer, 1, count, stream) == count ? 0 : 1;
}

float FileReadFloat(FILE* stream)
{
    uint8_t bytes[4];
    if (FileReadExact(bytes, 4, stream)) return 0.0f;
    uint32_t raw;
    memcpy(&raw, bytes, 4);
    // The swap works on the integer bits, so no half-converted pattern is ever held as a float.
    raw = FileSwap32(raw);
    float value;
    memcpy(&value, &raw, 4);
    return value;
}
