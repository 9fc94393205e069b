// The key space between samplings: converting it between the two qualities, growing it by a
// radius (a squared Euclidean distance transform over the cube gives the set that testing
// every sampled colour's sphere would, in one pass), and its ".KSP" files.
#include "areas/keyspace.h"

#include <cstddef>
#include <cstring>

#include "areas/areasettings.h"
#include "core/memory.h"
#include "core/messages.h"
#include "core/safefile.h"
#include "core/text.h"
#include "imagefiles/fileio.h"
#include "imagefiles/filetypes.h"
#include "imagefiles/smallfiles.h"
#include "services/progress.h"

static int32_t Converting;   // a conversion runs: a second one is refused

// ---- Conversions ----

static int32_t SizeOfQuality(int32_t quality)
{
    return quality ? KEYSPACE_HIGH_BYTES : KEYSPACE_MEDIUM_BYTES;
}

// One red value of the conversion from cells (medium) to the cube (high).
static void CellsToCube(const uint8_t* cells, uint8_t* cube, int32_t r)
{
    for (int32_t g = 0; g < 256; g++)
        for (int32_t cb = 0; cb < 64; cb++)
            if (cells[KeyCellIndex(r, g, cb * 4)]) cube[KeyCubeByte(r, g, cb * 4)] |= (uint8_t)(cb & 1 ? 0x0F : 0xF0);
}

static void CubeToCells(const uint8_t* cube, uint8_t* cells, int32_t r)
{
    for (int32_t g = 0; g < 256; g++)
        for (int32_t b = 0; b < 256; b += 8) {
            uint8_t byte = cube[KeyCubeByte(r, g, b)];
            if (byte & 0xF0) cells[KeyCellIndex(r, g, b)] = 1;
            if (byte & 0x0F) cells[KeyCellIndex(r, g, b + 4)] = 1;
        }
}

int ConvertKeySpace(int32_t, int32_t newQuality)
{
    if (Converting) return 1;
    const int32_t size = SizeOfQuality(newQuality);
    if (!KeySpace || KeySpaceSize == size) {
        KeySpaceQuality = newQuality ? 1 : 0;
        return 0;
    }
    uint8_t* fresh = (uint8_t*)MemAlloc((uint32_t)size, "samspace");
    if (!fresh) {
        ShowNumberedMessage2(22, 0, "for color sample space");
        return 1;
    }
    memset(fresh, 0, (size_t)size);
    Converting = 1;
    int stopped = 0;
    BeginProgress("Space Convert", 256, 2);
    for (int32_t r = 0; r < 256 && !stopped; r++) {
        if (newQuality) CellsToCube(KeySpace, fresh, r);
        else CubeToCells(KeySpace, fresh, r);
        stopped = StepProgress(r) != 0;
    }
    EndProgress();
    Converting = 0;
    // A stopped conversion is half a space: the old one stays.
    if (stopped) {
        MemFree(fresh);
        return 1;
    }
    MemFree(KeySpace);
    KeySpace = fresh;
    KeySpaceSize = size;
    KeySpaceQuality = newQuality ? 1 : 0;
    return 0;
}

// ---- Growing ----

// Where the parabolas of cells p and q of a line meet.
static double Meet(const double* line, int32_t p, int32_t q)
{
    return ((line[q] + (double)q * q) - (line[p] + (double)p * p)) / (2.0 * q - 2.0 * p);
}

// The squared distance along one line of n cells to the nearest finite value of f, in place
// (lower envelope of parabolas). v, z: scratch of n and n + 1.
static void DistanceLine(float* f, int32_t n, ptrdiff_t step, double* line, int32_t* v, double* z)
{
    const double far = 1e20;
    int any = 0;
    for (int32_t q = 0; q < n; q++) {
        line[q] = f[q * step];
        any |= line[q] < far;
    }
    if (!any) return;
    // Empty cells hold 1e20: their parabolas meet a real one beyond 1e17, so never win.
    int32_t k = 0;
    v[0] = 0, z[0] = -far, z[1] = far;
    for (int32_t q = 1; q < n; q++) {
        double s = Meet(line, v[k], q);
        while (s <= z[k]) s = Meet(line, v[--k], q);
        k++;
        v[k] = q, z[k] = s, z[k + 1] = far;
    }
    k = 0;
    for (int32_t q = 0; q < n; q++) {
        while (z[k + 1] < q) k++;
        double d = (double)(q - v[k]) * (q - v[k]) + line[v[k]];
        f[q * step] = (float)(d < far ? d : far);
    }
}

int SquaredDistanceCube(float* cube, int32_t n)
{
    double* line = (double*)MemAlloc((uint32_t)(sizeof(double) * (size_t)(2 * n + 2)), "edtline");
    int32_t* v = (int32_t*)MemAlloc((uint32_t)(sizeof(int32_t) * (size_t)n), "edtv");
    if (!line || !v) {
        if (line) MemFree(line);
        if (v) MemFree(v);
        return 1;
    }
    double* z = line + n;
    const ptrdiff_t plane = (ptrdiff_t)n * n;
    for (int32_t a = 0; a < n; a++)
        for (int32_t b = 0; b < n; b++) DistanceLine(cube + a * plane + (ptrdiff_t)b * n, n, 1, line, v, z);
    for (int32_t a = 0; a < n; a++)
        for (int32_t c = 0; c < n; c++) DistanceLine(cube + a * plane + c, n, n, line, v, z);
    for (int32_t b = 0; b < n; b++)
        for (int32_t c = 0; c < n; c++) DistanceLine(cube + (ptrdiff_t)b * n + c, n, plane, line, v, z);
    MemFree(line);
    MemFree(v);
    return 0;
}

// The squared distance from every point of an n-cube to the nearest point that in says is
// sampled; null (message 22) without memory.
static float* DistancesTo(int32_t n, int (*in)(int32_t index))
{
    size_t count = (size_t)n * n * n;
    float* cube = (float*)MemAlloc((uint32_t)(count * sizeof(float)), "keygrow");
    if (!cube) {
        ShowNumberedMessage2(22, 0, "for color sample space");
        return nullptr;
    }
    for (size_t i = 0; i < count; i++) cube[i] = in((int32_t)i) ? 0.0f : 1e20f;
    if (SquaredDistanceCube(cube, n) != 0) {
        MemFree(cube);
        ShowNumberedMessage2(22, 0, "for color sample space");
        return nullptr;
    }
    return cube;
}

static int32_t GrowRadius(void)
{
    return KeySpaceGrow * 111 / 100;
}

static int InCube(int32_t c)
{
    return (KeySpace[c >> 3] & KeyCubeBit(c)) != 0;
}

static int SampledCell(int32_t c)
{
    return KeySpace[c] == 1;
}

int ResetKeySpaceFuzz(void)
{
    if (!KeySpace || KeySpaceSize != KEYSPACE_HIGH_BYTES) return 1;
    uint8_t* fuzz = KeySpace + KEYSPACE_CUBE_BYTES;
    BeginProgress("Reset fuzz", 256, 2);
    for (int32_t r = 0; r < 256; r++) {
        for (int32_t i = r * 8192; i < (r + 1) * 8192; i++) KeySpace[i] &= (uint8_t)~fuzz[i];
        StepProgress(r);
    }
    memset(fuzz, 0, KEYSPACE_CUBE_BYTES);
    EndProgress();
    return 0;
}

int GrowKeySpaceCells(void)
{
    if (!KeySpace) return 0;
    if (KeySpaceSize == KEYSPACE_HIGH_BYTES && ConvertKeySpace(1, 0) != 0) return 1;
    if (KeySpaceSize != KEYSPACE_MEDIUM_BYTES) return 1;
    for (int32_t i = 0; i < KEYSPACE_MEDIUM_BYTES; i++)
        if (KeySpace[i] == 2) KeySpace[i] = 0;
    const int32_t d = GrowRadius();
    KeySpaceGrowApplied = KeySpaceGrow;
    if (d <= 0) return 0;
    float* distance = DistancesTo(64, SampledCell);
    if (!distance) return 1;
    const float limit = (float)d * (float)d;
    BeginProgress("Growing", 64, 2);
    for (int32_t r = 0; r < 64; r++) {
        for (int32_t i = r * 4096; i < (r + 1) * 4096; i++)
            if (KeySpace[i] == 0 && distance[i] <= limit) KeySpace[i] = 2;
        StepProgress(r);
    }
    EndProgress();
    MemFree(distance);
    return 0;
}

int FuzzifyKeySpace(void)
{
    if (!KeySpace) return 0;
    if (KeySpaceSize != KEYSPACE_HIGH_BYTES) return GrowKeySpaceCells();
    ResetKeySpaceFuzz();
    const int32_t d = GrowRadius();
    KeySpaceGrowApplied = KeySpaceGrow;
    if (d <= 0) return 0;
    float* distance = DistancesTo(256, InCube);
    if (!distance) return 1;
    uint8_t* fuzz = KeySpace + KEYSPACE_CUBE_BYTES;
    const float limit = (float)d * (float)d;
    BeginProgress("Fuzzifying", 256, 2);
    for (int32_t r = 0; r < 256; r++) {
        for (int32_t c = r * 65536; c < (r + 1) * 65536; c++) {
            if (distance[c] > limit || InCube(c)) continue;
            KeySpace[c >> 3] |= KeyCubeBit(c);
            fuzz[c >> 3] |= KeyCubeBit(c);
        }
        StepProgress(r);
    }
    EndProgress();
    MemFree(distance);
    return 0;
}

// ---- ".KSP" files ----
//
// Little-endian:
//    0  Magic   "KSPC"
//    4  Size    u32  the space's bytes: 262144 medium, 4194304 high, or 2097152 (a high
//                    space without its grow plane)
//    8  Packed  u32  bytes of run-length packets that follow
//   12  packets: a signed byte h, then h literal bytes (h > 0) or one byte to repeat -h
//       times (h < 0); h = 0 is an empty packet
struct KspHeader {
    char Magic[4];
    uint32_t Size;
    uint32_t Packed;
};
enum { KSP_HEADER_BYTES = 12, KSP_PACKED_AT = 8 };

static int WriteKspHeader(FILE* f, const KspHeader* h)
{
    return FileWriteBytes(h->Magic, 4, f) && FileWriteU32(h->Size, f) && FileWriteU32(h->Packed, f);
}

static int ReadKspHeader(FILE* f, KspHeader* h)
{
    if (FileReadExact(h->Magic, 4, f) != 0) return 0;
    h->Size = FileReadU32(f);
    h->Packed = FileReadU32(f);
    return !feof(f) && !ferror(f);
}

int WriteKeySpaceFile(const char* path)
{
    if (!KeySpace || (KeySpaceSize != KEYSPACE_MEDIUM_BYTES && KeySpaceSize != KEYSPACE_HIGH_BYTES)) {
        ShowNumberedMessage2(84, 0, "No Key Space to save.");
        return 1;
    }
    SafeFile file;
    if (SafeFileOpen(&file, path) != 0) {
        ShowNumberedMessage2(84, 0, path);
        return 2;
    }
    ByteOrderReset();
    FileIsBigEndian = 0;
    KspHeader h = {{'K', 'S', 'P', 'C'}, (uint32_t)KeySpaceSize, 0};
    int ok = WriteKspHeader(file.Stream, &h);
    if (ok) {
        h.Packed = PackBitsWrite(KeySpace, (uint32_t)KeySpaceSize, file.Stream, 1);
        ok = h.Packed != 0 && fseek(file.Stream, KSP_PACKED_AT, SEEK_SET) == 0 && FileWriteU32(h.Packed, file.Stream);
    }
    if (!ok) SafeFileWriteFailed(&file);
    if (SafeFileCommit(&file) != 0) {
        ShowWriteFailed(path, &file);
        return 3;
    }
    return 0;
}

int ReadKeySpaceFile(const char* path)
{
    FILE* f = fopen(path, "rb");
    if (!f) {
        ShowNumberedMessage2(71, 0, path);
        return 2;
    }
    ByteOrderReset();
    FileIsBigEndian = 0;
    KspHeader h;
    if (!ReadKspHeader(f, &h) || memcmp(h.Magic, "KSPC", 4) != 0 ||
        (h.Size != KEYSPACE_MEDIUM_BYTES && h.Size != KEYSPACE_CUBE_BYTES && h.Size != KEYSPACE_HIGH_BYTES)) {
        fclose(f);
        ShowNumberedMessage2(17, 0, path);
        return 3;
    }
    // A cube without its grow plane: the plane stays empty.
    uint32_t size = h.Size == KEYSPACE_CUBE_BYTES ? (uint32_t)KEYSPACE_HIGH_BYTES : h.Size;
    uint8_t* space = (uint8_t*)MemAlloc(size, "kspc");
    if (!space) {
        fclose(f);
        ShowNumberedMessage2(22, 0, "for color sample space");
        return 3;
    }
    memset(space, 0, size);
    uint32_t consumed = PackBitsRead(space, h.Size, h.Packed, f, 1);
    fclose(f);
    if (consumed != h.Packed) {
        MemFree(space);
        ShowNumberedMessage2(45, 0, path);
        return 3;
    }
    FreeKeySpace();
    KeySpace = space;
    KeySpaceSize = (int32_t)size;
    KeySpaceQuality = size == KEYSPACE_HIGH_BYTES ? 1 : 0;
    return 0;
}

// The dialog over the remembered key-space path; 0 when a file was chosen into path.
static int KeySpaceDialog(const char* title, char* path)
{
    char folder[QV_MAX_PATH], name[QV_MAX_PATH], extension[QV_MAX_PATH];
    SplitPath(folder, name, extension, SpacePath);
    if (!extension[0]) snprintf(extension, sizeof extension, "%s", "ksp");
    static const char Filter[] = "*.KSP\0*.KSP\0";
    path[0] = 0;
    if (FileDialog(path, folder, name, extension, title, Filter, 0, 0) != 0) return 1;
    snprintf(SpacePath, sizeof SpacePath, "%s", path);
    return 0;
}

int SaveKeySpaceFile(void)
{
    if (!KeySpace) {
        ShowNumberedMessage2(84, 0, "No Key Space to save.");
        return 1;
    }
    char path[QV_MAX_PATH];
    if (KeySpaceDialog("Save Key Space", path) != 0) return 1;
    return WriteKeySpaceFile(path);
}

int LoadKeySpaceFile(void)
{
    char path[QV_MAX_PATH];
    if (KeySpaceDialog("Load Key Space", path) != 0) return 1;
    return ReadKeySpaceFile(path);
}
