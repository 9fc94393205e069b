// Terrain from grey height images: the height-field generator behind New Heightfield and
// Bang/Texture, the Landscape renderer's entry points that other code calls, and the DEM
// reader behind Load DEM. Grey level 0..255 is the height everywhere.
#pragma once
#include <cstdint>

struct ImageRecord;

// ---- Height-field generator ----
// What it makes: the New Heightfield dialog's settings, or Bang's and Texture's swapped in for
// their run.
enum {
    HF_SIZE_MIN = 4, HF_SIZE_MAX = 11, HF_SIZE_DEFAULT = 7,
    HF_TYPE_HEIGHTFIELD = 0, HF_TYPE_CLOUDFIELD, HF_TYPE_VEGETATION, HF_TYPE_SAND, HF_TYPE_ROCK, HF_TYPE_CUSTOM,
    HF_CLASS_NOISE = 0, HF_CLASS_FRACTAL, HF_CLASS_CELLULAR
};
struct HeightfieldSettingsRecord {
    int32_t SizeExponent;        // the image is 2^n pixels square
    int32_t Seed;
    int32_t Depth;
    int32_t Turbulence;          // at least 1
    int32_t LowThreshold, HighThreshold;
    int32_t Type;                // HF_TYPE_*
    int32_t Class;               // HF_CLASS_*
    int32_t Illuminated, MaxDynamic, Inversion;
    int32_t NoiseMode;           // "3d Noise" sampling path 0..4, set by other operations
    float NoiseRadius;           // radius of that path
    float NoiseOffset;           // weight of the animation offset on it
    int32_t KeepArray;           // 0: the float work array stays for the caller
    int32_t Show;                // 1: the new image opens in a view
};
extern HeightfieldSettingsRecord HeightfieldSettings;
extern char NewHeightfieldName[260];   // "HF_%d" proposed by the menu command
// The New Heightfield dialog's first values, and no proposed name.
void HeightfieldSettingsReset(void);

// The float work array "hf_fa" left by a run with HeightfieldSettings.KeepArray 0, with its
// row stride; null otherwise. The caller frees it with HeightfieldFreeArray.
extern float* HeightfieldArray;
extern int32_t HeightfieldArrayStride;
void HeightfieldFreeArray(void);

// A new square image of 2^power pixels from HeightfieldSettings (unlocked; shown when Show is
// 1), or null when it cannot be made.
ImageRecord* CreateHeightfield(int32_t power);
// Fills the locked image's pixels with grey heights; nothing for power < 3.
void FillHeightfield(ImageRecord* image, uint8_t* pixels, int32_t power);
// Diamond-square into a (n + 1)-stride array; nothing unless n is a power of two above 1.
void FractalTexture(float* a, int32_t n, int32_t seed, float scale, float roughness);
// Distances to 6..19 seeded points tiled over N x N; mode turb mod 14. The generator must be
// seeded by the caller.
void CellularField(float* a, int32_t n, int32_t turb, int32_t k);
// The "3d Noise" turbulence field over (N + 1) x (N + 1) points.
void NoiseField(float* a, int32_t n);
// Max Dynamic, Inversion and the Lo..Hi clamp over height rows of width values.
void AdjustHeightfield(float* a, int32_t stride, int32_t width, int32_t height, int isSigned);
// A float that may be anything as an int: 0 when not finite, else truncated and held inside
// the 32-bit range.
int32_t TerrainInt(double v);

// ---- Landscape (the rest is in terrainops.h) ----
// Trig tables, the default source and the op region for a render of the image. 0.
int LandscapePrepare(ImageRecord* image);
// The lit relief of new height fields: a render with fixed settings, every setting restored.
int HeightfieldLandscape(uint8_t* pixels, uint8_t* mask);
// mode 1 Landscape, 0 the height-field lighting (progress titles). 0 drawn, 1 failed/stopped.
int RenderLandscape(uint8_t* pixels, uint8_t* mask, int mode);

// ---- DEM ----
// 0, or 1 when the file dialog was cancelled.
int LoadDemCommand(void);
// A new unlocked 1201 x 1201 grey image from a USGS ASCII DEM, or null after a message.
ImageRecord* ReadUsgsDem(const char* path, const char* name);
