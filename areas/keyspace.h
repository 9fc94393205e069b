// The key space: a set of colours the colour key can select by, filled by sampling selected
// pixels. Medium quality holds a byte per cell of the colours' top 6 bits; high quality a
// bit per 24-bit colour followed by a plane marking the colours that growing added.
#pragma once
#include <cstdint>

enum {
    KEYSPACE_MEDIUM_BYTES = 262144,     // 64 x 64 x 64 cells: 0 out, 1 sampled, 2 grown
    KEYSPACE_CUBE_BYTES = 2097152,      // one bit per colour, most significant bit first
    KEYSPACE_HIGH_BYTES = 4194304       // the cube, then the grow plane
};

extern uint8_t* KeySpace;          // "samspace", null when none
extern int32_t KeySpaceSize;       // its bytes
extern int32_t KeySpaceQuality;    // 0 medium, 1 high
extern int32_t KeySampleMode;      // 0 New, 1 Add, 2 Subtract
extern int32_t KeySpaceGrow;       // grow radius setting 0..100; non-zero: grow after sampling
extern int32_t KeySpaceGrowApplied;  // the radius the space was last grown with; 0: not grown

// The cell (medium) or byte (high) index of a colour, and the bit of a high-quality colour.
inline int32_t KeyCellIndex(int32_t r, int32_t g, int32_t b)
{
    return (r >> 2) * 4096 + (g >> 2) * 64 + (b >> 2);
}
inline int32_t KeyCubeByte(int32_t r, int32_t g, int32_t b)
{
    return (r * 65536 + g * 256 + b) >> 3;
}
inline uint8_t KeyCubeBit(int32_t b)
{
    return (uint8_t)(0x80 >> (b & 7));
}

// Enters (New, Add) or removes (Subtract) the colours of the selected pixels of the action
// image. 0; 1 no space, no image, no lock or stopped; 3 no mask could be made.
int SampleColorSpace(int32_t mode);
// Frees the space (shut-down).
void FreeKeySpace(void);
// Forgotten, not freed (tests).
void KeySpaceReset(void);

// The space in the other quality (1 high, 0 medium). 0; 1 without memory (message 22),
// stopped, or while another conversion runs: the old space and quality stay.
int ConvertKeySpace(int32_t oldQuality, int32_t newQuality);
// Removes what growing added to a high-quality space. 0; 1 when the space is not high.
int ResetKeySpaceFuzz(void);
// Grows the space by KeySpaceGrow * 111 / 100 (colour units high, cell units medium) after
// removing the previous growth. 0; 1 without memory for the distances.
int FuzzifyKeySpace(void);
// The medium form of FuzzifyKeySpace; a high space is converted first.
int GrowKeySpaceCells(void);
// In place: every cell of an n x n x n cube of floats (0 sampled, 1e20 empty) becomes its
// squared Euclidean distance to the nearest sampled cell. 0, or 1 without memory.
int SquaredDistanceCube(float* cube, int32_t n);

// ".KSP" files. Writing: 0 written; 1 no space (message 84); 2 cannot create (84); 3 a
// write failed (26), the old file kept. Reading: 0 loaded; 2 cannot open (71); 3 bad file
// (17, 22 or 45), the old space kept.
int WriteKeySpaceFile(const char* path);
int ReadKeySpaceFile(const char* path);
// The same through the file dialogs over SpacePath; 1 also when cancelled.
int SaveKeySpaceFile(void);
int LoadKeySpaceFile(void);
