// The terrain and ray-trace operations as the operation registry reaches them: each
// operation's descriptor row, registration routine, callbacks and parameter variables.
#pragma once
#include <cstdint>

#include "opframework/opregistry.h"
#include "scene3d/raytrace.h"   // Ray Trace (3215)

struct ImageRecord;

// ---- Landscape (3251) ----
extern int32_t LandscapeXRotation;
extern int32_t LandscapeYRotation;
extern int32_t LandscapeZRotation;
extern int32_t LandscapeLightXRotation;
extern int32_t LandscapeLightYRotation;
extern int32_t LandscapeLightZRotation;
extern int32_t LandscapeElevation;
extern int32_t LandscapeMixture;
extern int32_t LandscapeXScale;
extern int32_t LandscapeYScale;
extern int32_t LandscapeZScale;
extern int32_t LandscapeGridScale;
extern int32_t LandscapeSeaLevel;
extern int32_t LandscapeSolid;
extern int32_t LandscapeWaves;
extern int32_t LandscapeCliffing;
extern int32_t LandscapeTexturing;
extern int32_t LandscapeStereo;
extern int32_t LandscapePerspective;
extern int32_t LandscapeCliffThreshold;
extern int32_t LandscapeAmbient;
extern int32_t LandscapeHaze;
extern int32_t LandscapeSkyReflection;
extern int32_t LandscapeZDelta;
extern int32_t LandscapeTextureDepth;
extern int32_t LandscapeCameraDepth;
extern int32_t LandscapeFogLinearity;
extern int32_t LandscapeGouraud;     // "Smooth shading", "Shadows", "Over Sky": panel switches without rows
extern int32_t LandscapeShadows;
extern int32_t LandscapeOverSky;
int LandscapeSetup(ImageRecord* image, int32_t viewIndex);
int LandscapeOp(uint8_t* pixels, uint8_t* mask);

// ---- Flat Map (3573) ----
int FlatMapSetup(ImageRecord* image, int32_t viewIndex);
void FlatMapOp(uint8_t* pixel, int32_t x, int32_t y, int32_t level);

// ---- Exfoliation (3571) and Entrainment (3759) ----
// The lower neighbours of one cell: index -1 for a side that leaves the image.
struct DownhillEntry {
    int32_t Index;
    float Drop;
};
struct DownhillList {
    DownhillEntry Entries[8];
    int32_t Count;
    float Total;
};
extern DownhillList Downhill;
// Fills Downhill for cell (x, y) at index of the heights, the cell raised by lift; empty
// below the Sea Level.
void FindDownhill(const float* heights, int32_t x, int32_t y, int32_t width, int32_t height, int32_t index, float lift);
extern int32_t ExfoliationThermalStress;
extern int32_t ExfoliationRillAngle;
int ExfoliationOp(uint8_t* pixels, uint8_t* mask);

extern int32_t EntrainmentRain;
extern int32_t EntrainmentSeaLevel;
extern int32_t EntrainmentErosion;
extern int32_t EntrainmentDeposition;
int EntrainmentOp(uint8_t* pixels, uint8_t* mask);

// ---- Crater (3572) ----
enum { CRATER_PROFILE_SIZE = 202 };   // points 0..200 used
extern int16_t CraterProfile[CRATER_PROFILE_SIZE];
extern int16_t EjectaProfile[CRATER_PROFILE_SIZE];
extern int64_t EjectaCounter;
// The default curves, made once (start-up calls it before the operation table is built). 0.
int InitCraterProfiles(void);
// Forgets the curves, so the next InitCraterProfiles makes them again (tests).
void CraterProfilesReset(void);
extern int32_t CraterImpact;
extern int32_t CraterVariance;
extern int32_t CraterSeed;
extern int32_t CraterBurrowing;       // a panel setting only, not a parameter row
extern int32_t CraterLeveling;
int CraterSetup(ImageRecord* image, int32_t viewIndex);
void CraterOp(uint8_t* pixel, int32_t x, int32_t y, int32_t level);
int CraterImagePass(ImageRecord* image, int32_t viewIndex);
// The profile window on the crater and on the ejecta profile.
void EditCraterProfile(void);
void EditEjectaProfile(void);

// ---- Texture (3245) ----
extern const OpSpec TextureOpRow;
int TextureRegister(int32_t index, int32_t groupId);
extern int32_t TextureType;
extern int32_t TextureScrollDirection;
extern int32_t TextureIlluminated;
extern float TextureTVariance;
extern float TextureDetail;
extern int32_t TextureResolution;
extern int32_t TextureSeed;
extern int32_t TextureDepth;
extern int32_t TextureTurbulence;
extern int32_t TextureClass;
extern int32_t TextureThresholdLo;
extern int32_t TextureThresholdHi;
extern int32_t TextureMaxDynamic;
extern int32_t TextureInversion;
extern int32_t TextureOverwrite;   // "Overwrite": a panel switch without a row
int StoreTextureOpImage(ImageRecord* image, int32_t viewIndex);
int TextureWorker(uint8_t* pixels, uint8_t* mask);
void TextureDialogInit(void);
void TextureParamLookup(int32_t scrollId, int32_t* editId, int32_t* minimum, int32_t* maximum, int32_t** value);
void TextureCommand(HostWindow panel, uintptr_t wParam, intptr_t lParam);

// ---- Bang (3246) ----
extern const OpSpec BangOpRow;
int BangRegister(int32_t index, int32_t groupId);
extern int32_t BangScrollDirection;
extern int32_t BangPeaking;
extern float BangTVariance;
extern float BangMinRadius;
extern float BangMaxRadius;
extern float BangDetail;
extern int32_t BangResolution;
extern int32_t BangTransparency;
extern int32_t BangSeed;
extern int32_t BangDepth;
extern int32_t BangTurbulence;
extern int32_t BangClass;
extern int32_t BangThresholdLo;
extern int32_t BangThresholdHi;
extern int32_t BangMaxDynamic;
extern int32_t BangInversion;
extern int32_t BangLockPalette;
extern int32_t BangOverfill;
int BangWorker(uint8_t* pixels, uint8_t* mask);
// The generator's settings: each operation's own swapped in, and the earlier ones back.
void BangSwapInParams(void);
void BangRestoreParams(void);
void TextureSwapInParams(void);
void TextureRestoreParams(void);
// The throw over the region of the locked image with one height (0..255) per region pixel,
// row after row; zbuffer and flags of the region's size are the work space. 0, 1 when stopped.
struct OpRegionRect;
int BangThrow(ImageRecord* image, uint8_t* pixels, const uint8_t* mask, const OpRegionRect& region,
              const float* heights, float* zbuffer, uint8_t* flags);
void BangDialogInit(void);
void BangParamLookup(int32_t scrollId, int32_t* editId, int32_t* minimum, int32_t* maximum, int32_t** value);
void BangCommand(HostWindow panel, uintptr_t wParam, intptr_t lParam);
