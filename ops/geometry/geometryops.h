// The geometry, blur and compositing operations as the operation registry reaches them: each
// operation's descriptor row, registration routine, callbacks and parameter variables.
#pragma once
#include <cstdint>

#include "opframework/opregistry.h"
#include "ops/geometry/persp.h"

struct ImageRecord;

// ---- Motion Blur (3121) ----
extern int32_t MotionBlurLength;
extern int32_t MotionBlurDirection;
extern int32_t MotionBlurAmount;
int MotionBlurSetup(ImageRecord* image, int32_t viewIndex);
void MotionBlurWorker(uint8_t* pixel, int32_t x, int32_t y, int32_t level);

// ---- Spiral Blur (3122) ----
extern int32_t SpiralBlurLength;
extern int32_t SpiralBlurRotation;
extern int32_t SpiralBlurAmount;
int SpiralBlurSetup(ImageRecord* image, int32_t viewIndex);
void SpiralBlurPrepare(void);
void SpiralBlurWorker(uint8_t* pixel, int32_t x, int32_t y, int32_t level);

// ---- Explode (3123) ----
extern int32_t ExplodeLength;
extern int32_t ExplodeAmount;
int ExplodeSetup(ImageRecord* image, int32_t viewIndex);
void ExplodeWorker(uint8_t* pixel, int32_t x, int32_t y, int32_t level);
extern int32_t MotionBlurStepX, MotionBlurStepY;   // the trail's full offset of the running Motion Blur
extern double SpiralRotationRadians;   // the running Spiral Blur's rotation
extern int32_t SelectionReach;         // the selection's half diagonal, for Spiral Blur
extern int32_t ExplodeStep, ExplodeReach;

// ---- Dome (3131) ----
extern int32_t DomeDistortion;
int DomeSetup(ImageRecord* image, int32_t viewIndex);
void DomeMap(int32_t x, int32_t y, double* sourceX, double* sourceY, int32_t* gain);

// ---- Caricature (3132) ----
extern int32_t CaricatureDistortion;
int CaricatureSetup(ImageRecord* image, int32_t viewIndex);
void CaricatureMap(int32_t x, int32_t y, double* sourceX, double* sourceY, int32_t* gain);

// ---- Swirl (3133) ----
extern int32_t SwirlAngle;
int SwirlSetup(ImageRecord* image, int32_t viewIndex);
void SwirlMap(int32_t x, int32_t y, double* sourceX, double* sourceY, int32_t* gain);

// ---- Waves (3134) ----
extern int32_t WavesXLength;
extern int32_t WavesXFront;
extern int32_t WavesXSide;
extern int32_t WavesYLength;
extern int32_t WavesYFront;
extern int32_t WavesYSide;
extern int32_t WavesShading;
extern int32_t WavesXPhase;
extern int32_t WavesYPhase;
int WavesSetup(ImageRecord* image, int32_t viewIndex);
void WavesMap(int32_t x, int32_t y, double* sourceX, double* sourceY, int32_t* gain);

// ---- Radial Wave (3135) ----
extern int32_t RadialWaveDistortion;
extern int32_t RadialWaveLength;
extern int32_t RadialWaveHalfWaves;
extern int32_t RadialWaveRadius;
extern int32_t RadialWavePhase;
extern int32_t RadialWaveShading;
int RadialWaveSetup(ImageRecord* image, int32_t viewIndex);
void RadialWaveWorker(uint8_t* pixel, int32_t x, int32_t y, int32_t level);
void RadialWaveBuildMap(uint8_t* pixel, int32_t x, int32_t y, int32_t level);

// ---- Turbulence (3129) ----
extern int32_t TurbulenceWhorls;
extern int32_t TurbulenceSwirliness;
extern int32_t TurbulenceMovement;
extern int32_t TurbulenceSeed;
int TurbulenceSetup(ImageRecord* image, int32_t viewIndex);
void TurbulenceMap(int32_t x, int32_t y, double* sourceX, double* sourceY, int32_t* gain);
int TurbulenceFinish(ImageRecord* image, int32_t viewIndex);

// ---- Surface Warp (3128) ----
extern int32_t SurfaceWarpDirection;
extern int32_t SurfaceWarpAmount;
extern int32_t SurfaceWarpMidLevel;
extern int32_t SurfaceWarpShading;
int SurfaceWarpSetup(ImageRecord* image, int32_t viewIndex);
void SurfaceWarpMap(int32_t x, int32_t y, double* sourceX, double* sourceY, int32_t* gain);

// ---- Kaleidoscope (3116) ----
extern int32_t KaleidoscopeMirrors;
extern int32_t KaleidoscopeRotational;
extern int32_t KaleidoscopeRotation;
void KaleidoscopeMap(int32_t x, int32_t y, double* sourceX, double* sourceY, int32_t* gain);

// ---- Roll (3221) ----
extern int32_t RollX;
extern int32_t RollY;
extern int32_t RollScrollWarps;
int RollSetup(ImageRecord* image, int32_t viewIndex);
void RollMap(int32_t x, int32_t y, double* sourceX, double* sourceY, int32_t* gain);

// ---- Shear (3728) ----
extern float ShearAmount;
extern int32_t ShearBase;
extern int32_t ShearWrap;
extern int32_t ShearInsertAlpha;
int ShearSetup(ImageRecord* image, int32_t viewIndex);
void ShearMap(int32_t x, int32_t y, double* sourceX, double* sourceY, int32_t* gain);

// ---- Bend (3729) ----
extern float BendAmount;
extern int32_t BendBase;
extern int32_t BendWrap;
extern int32_t BendInsertAlpha;
int BendSetup(ImageRecord* image, int32_t viewIndex);
void BendMap(int32_t x, int32_t y, double* sourceX, double* sourceY, int32_t* gain);

// ---- Mirror (3117) ----
extern int32_t MirrorAngle;
void MirrorMap(int32_t x, int32_t y, double* sourceX, double* sourceY, int32_t* gain);

// ---- Flip (3138) ----
extern int32_t FlipVertical;
extern int32_t FlipHorizontal;
int FlipWorker(uint8_t* pixels, uint8_t* mask);

// ---- Turn 90 (3139) ----
int Turn90Setup(ImageRecord* image, int32_t viewIndex);

// ---- Polar/Rec (3238) ----
extern const OpSpec PolarRecOpRow;
int PolarRecRegister(int32_t index, int32_t groupId);
int PolarSetup(ImageRecord* image, int32_t viewIndex);
void PolarRecMap(int32_t x, int32_t y, double* sourceX, double* sourceY, int32_t* gain);

// ---- Wonk (3239) ----
extern const OpSpec WonkOpRow;
int WonkRegister(int32_t index, int32_t groupId);
void WonkMap(int32_t x, int32_t y, double* sourceX, double* sourceY, int32_t* gain);

// ---- Circe (3241) ----
extern const OpSpec CirceOpRow;
int CirceRegister(int32_t index, int32_t groupId);
void CirceMap(int32_t x, int32_t y, double* sourceX, double* sourceY, int32_t* gain);

// ---- Rotate (3137) ----
extern int32_t RotateAngle;
extern int32_t RotateInPlace;
extern int32_t RotateBounds[4];   // the turned box of the last setup: min x, max x, min y, max y
int RotateSetup(ImageRecord* image, int32_t viewIndex);
int RotateWorker(uint8_t* pixels, uint8_t* mask);

// ---- Perspective (3136) ----
extern int32_t PerspectiveRotX;
extern int32_t PerspectiveRotY;
extern int32_t PerspectiveRotZ;
extern int32_t PerspectiveDistX;
extern int32_t PerspectiveDistY;
extern int32_t PerspectiveDistZ;
extern int32_t PerspectiveMagH;
extern int32_t PerspectiveMagV;

// ---- Melt (3237) ----
extern const OpSpec MeltOpRow;
int MeltRegister(int32_t index, int32_t groupId);
extern int32_t MeltAmount;
extern int32_t MeltDirection;
extern int32_t MeltStartGradient;
extern int32_t MeltEndGradient;
int MeltSetup(ImageRecord* image, int32_t viewIndex);
void MeltMap(int32_t x, int32_t y, double* sourceX, double* sourceY, int32_t* gain);
int MeltFinish(ImageRecord* image, int32_t viewIndex);
void MeltDialogInit(void);
void MeltParamLookup(int32_t scrollId, int32_t* editId, int32_t* minimum, int32_t* maximum, int32_t** value);
void MeltCommand(HostWindow panel, uintptr_t wParam, intptr_t lParam);

// ---- Derivative (3161) ----
extern int32_t DerivativeOnGray;
extern int32_t DerivativeMultiply;
extern int32_t DerivativeAdd;
int DerivativeSetup(ImageRecord* image, int32_t viewIndex);
int DerivativeWorker(uint8_t* pixels, uint8_t* mask);

// ---- Variance (3162) ----
extern int32_t VarianceMultiply;
extern int32_t VarianceRadius;
extern int32_t VarianceAdd;
int VarianceSetup(ImageRecord* image, int32_t viewIndex);
int VarianceWorker(uint8_t* pixels, uint8_t* mask);

// ---- NLog (3226) ----
extern const OpSpec NLogOpRow;
int NLogRegister(int32_t index, int32_t groupId);
extern int32_t NLogBase;
// The channel map of a base: entry c is b^c modulo 255 as the worker stores it.
void NLogBuildTable(int32_t base, uint8_t table[256]);
void NLogWorker(uint8_t* pixel, int32_t x, int32_t y, int32_t level);
void NLogDialogInit(void);
void NLogParamLookup(int32_t scrollId, int32_t* editId, int32_t* minimum, int32_t* maximum, int32_t** value);
void NLogCommand(HostWindow panel, uintptr_t wParam, intptr_t lParam);

// ---- Multiply (3202) ----
int MultiplyWorker(uint8_t* pixels, uint8_t* mask);

// ---- Add Images (3163) ----
extern int32_t AddImagesMode;
int AddImagesWorker(uint8_t* pixels, uint8_t* mask);

// ---- Subtract (3164) ----
extern int32_t SubtractOnGray;
int SubtractWorker(uint8_t* pixels, uint8_t* mask);

// ---- Combine (3165) ----
extern int32_t CombineMode;
uint32_t CombineWorker(uint32_t pixel, int32_t x, int32_t y);

// ---- Convolve (3574) ----
extern float ConvolveKernel[9];
extern ImageRecord* StrokeOpImage;   // the action image that StoreStrokeOpImage remembered
int StoreStrokeOpImage(ImageRecord* image, int32_t viewIndex);
int ConvolveWorker(uint8_t* pixels, uint8_t* mask);

// ---- Clip (3171) ----
extern int32_t ClipAssignSource;
extern int32_t ClipDisplay;
int ClipSetup(ImageRecord* image, int32_t viewIndex);
int ClipWorker(uint8_t* pixels, uint8_t* mask);

// ---- Transition (3231) ----
extern const OpSpec TransitionOpRow;
int TransitionRegister(int32_t index, int32_t groupId);
extern int32_t TransitionPriority;
extern float ScaleToTransition;
extern char TransitionFolder[OP_TEXT_PARAM_SIZE];
extern char TransitionFileName[OP_TEXT_PARAM_SIZE];
extern ImageRecord* TransitionImage;   // the action image StoreTransitionOpImage remembered
int StoreTransitionOpImage(ImageRecord* image, int32_t viewIndex);
int TransitionWorker(uint8_t* pixels, uint8_t* mask);
void TransitionDialogInit(void);
void TransitionCommand(HostWindow panel, uintptr_t wParam, intptr_t lParam);
// Parses the control file and draws every repeat at the current time into a new "tmask" of
// TransitionImage's size; null when the file cannot be read, has no line or is refused.
uint8_t* BuildTransitionMask(int32_t bw, int32_t bh, int32_t bx, int32_t by);
// ORs every repeat of the parsed outline into mask. 0, or 1 when refused or out of memory.
int DrawTransitionMask(uint8_t* mask, int32_t bw, int32_t bh, int32_t bx, int32_t by);

// ---- Tiler (3236) ----
extern const OpSpec TilerOpRow;
int TilerRegister(int32_t index, int32_t groupId);
extern int32_t TilerCellsX;
extern int32_t TilerCellsY;
extern int32_t TilerCellX;
extern int32_t TilerCellY;
extern int32_t TilerPriority;
extern int32_t TilerScaling;
extern int32_t TilerAlign;
int TilerSetup(ImageRecord* image, int32_t viewIndex);
int TilerWorker(uint8_t* pixels, uint8_t* mask);
// The best fit of a source sw x sh into a cell cw x ch (before the scaling).
void TilerBestFit(int32_t sw, int32_t sh, int32_t cw, int32_t ch, int32_t* w, int32_t* h);
void TilerDialogInit(void);
void TilerParamLookup(int32_t scrollId, int32_t* editId, int32_t* minimum, int32_t* maximum, int32_t** value);
void TilerCommand(HostWindow panel, uintptr_t wParam, intptr_t lParam);

// ---- Merge (3172) ----
extern int32_t MergeWarpToShape;
extern int32_t MergeReflect;
int MergeWorker(uint8_t* pixels, uint8_t* mask);

// ---- Key In (3177) ----
extern int32_t KeyInOnSource;
extern int32_t KeyInInverse;
extern int32_t KeyInSoftReplace;
int KeyInWorker(uint8_t* pixels, uint8_t* mask);

// ---- Place (3175) ----
extern int32_t PlaceOnlyInArea;
int PlaceSetup(ImageRecord* image, int32_t viewIndex);
int PlaceWorker(uint8_t* pixels, uint8_t* mask);

// ---- Stroke (3801) ----
extern int32_t StrokeImageBarrel;
extern int32_t StrokeBarrelReseed;
extern int32_t StrokeBarrelNoRepeat;
extern int32_t StrokeBarrelReverse;
extern int32_t StrokeBarrelZero;
extern int32_t StrokeBarrelRandom;
extern int32_t StrokeBarrelSeed;
extern int32_t StrokeShadow;
extern int32_t StrokeShadowBlend;
extern int32_t StrokeShadowSoftness;
extern int32_t StrokeShadowOffsetX;
extern int32_t StrokeShadowOffsetY;
extern float StrokeRotate1;
extern float StrokeRotate2;
extern int32_t StrokeRotateSeed;
extern int32_t StrokeRotateReseed;
extern int32_t StrokeRotationMode;
extern float StrokeSize1;
extern float StrokeSize2;
extern int32_t StrokeSizeSeed;
extern int32_t StrokeSizeReseed;
extern int32_t StrokeSizeMode;
extern int32_t StrokeFlipSeed;
extern int32_t StrokeFlipReseed;
extern int32_t StrokeFadeMode;
extern int32_t StrokePaletteSmooth;
extern int32_t StrokePaletteWrap;
extern int32_t StrokeAbsTransparency;
extern int32_t StrokeHueLock;
extern int32_t StrokeSmoothAbsTransparency;
extern int32_t StrokeInterval;
extern int32_t StrokeRoughness;
extern int32_t StrokeDisplacementSeed;
extern int32_t StrokeDisplacementReseed;
extern int32_t StrokeGhostWrite;
extern int32_t StrokeFlipMode;        // low bits 1 H, 4 random H; next 0x10 none, 0x20 V, 0x40 random V
extern int32_t StrokeColorMode;       // 0 Matte, 1 Add, 2 Palette colours
int StrokeWorker(uint8_t* pixels, uint8_t* mask);

// ---- Extend (3214) ----
extern int32_t ExtendReplicate;
extern int32_t ExtendReplace;
extern int32_t ExtendDirection;
extern int32_t ExtendAmount;
extern uint8_t ExtendEdgeColor[4];
int ExtendSetup(ImageRecord* image, int32_t viewIndex);
int ExtendWorker(uint8_t* pixels, uint8_t* mask);

// ---- Enlarge (3173) ----
extern int32_t EnlargeXSize;
extern int32_t EnlargeYSize;
extern int32_t EnlargeXDim;
extern int32_t EnlargeYDim;
extern int32_t EnlargeConstantZoom;
extern int32_t EnlargeOldWidth;       // the size the percentages apply to
extern int32_t EnlargeOldHeight;
int EnlargeSetup(ImageRecord* image, int32_t viewIndex);
int EnlargeWorker(uint8_t* pixels, uint8_t* mask);

// ---- Reduce (3174) ----
extern int32_t ReduceXSize;
extern int32_t ReduceYSize;
extern int32_t ReduceXDim;
extern int32_t ReduceYDim;
extern int32_t ReduceConstantZoom;
extern int32_t ReduceOldWidth;
extern int32_t ReduceOldHeight;
int ReduceSetup(ImageRecord* image, int32_t viewIndex);
int ReduceWorker(uint8_t* pixels, uint8_t* mask);
// After the action image took a new size: the mask gets that size (all selected) and every
// view of the image shows the whole image again.
void ResizeSelectionMask(ImageRecord* image);

// ---- SPercent (3242) ----
extern const OpSpec SPercentOpRow;
int SPercentRegister(int32_t index, int32_t groupId);
extern int32_t ScalePercentX;
extern int32_t ScalePercentY;
extern int32_t ScalePercentPriority;
extern int32_t ScalePercentCounter;   // numbers SPercent's temporary "Scale_n" images
int SPercentWorker(uint8_t* pixels, uint8_t* mask);
void SPercentDialogInit(void);
void SPercentParamLookup(int32_t scrollId, int32_t* editId, int32_t* minimum, int32_t* maximum, int32_t** value);
void SPercentCommand(HostWindow panel, uintptr_t wParam, intptr_t lParam);

// ---- SPixel (3243) ----
extern const OpSpec SPixelOpRow;
int SPixelRegister(int32_t index, int32_t groupId);
extern int32_t ScalePixelX;
extern int32_t ScalePixelY;
extern int32_t ScalePixelPriority;
extern int32_t ScalePixelCounter;
// The new size (truncated) that SPercent (pixelwise 0) or SPixel gives a region w x h of an
// image wa x ha for the values x and y under the priority (1 X, 2 Y, else XY).
void ScaleNewSize(int pixelwise, int32_t priority, double x, double y, int32_t w, int32_t h, int32_t wa, int32_t ha,
                  double* nw, double* nh);
int SPixelWorker(uint8_t* pixels, uint8_t* mask);
void SPixelDialogInit(void);
void SPixelParamLookup(int32_t scrollId, int32_t* editId, int32_t* minimum, int32_t* maximum, int32_t** value);
void SPixelCommand(HostWindow panel, uintptr_t wParam, intptr_t lParam);

// ---- DOF (3254) ----
extern const OpSpec DofOpRow;
int DofRegister(int32_t index, int32_t groupId);
extern int32_t DofAperture;
int StoreDofOpImage(ImageRecord* image, int32_t viewIndex);
int DofWorker(uint8_t* pixels, uint8_t* mask);
extern ImageRecord* DofImage;   // the action image StoreDofOpImage remembered
// The whole image blurred in place with the gaussian kernel (radius in tenths). 0; 1 when the
// work copy, a lock or the kernel could not be had, and nothing was blurred.
int GaussianBlurImage(ImageRecord* image, int32_t radius);
int DofBlurCompounding(ImageRecord* image, int32_t radius, int32_t which);
// Passes over two images of one size: 0, or 1 widths differ, 2 heights differ, 3 the first
// cannot be locked, 4 the second cannot.
int DofDuplicate(ImageRecord* from, ImageRecord* to, int32_t which);
int DofDifferencing(ImageRecord* image, ImageRecord* copy, int32_t which);
int DofPermute(ImageRecord* first, ImageRecord* second, uint8_t* compray);
int DofSwitch(ImageRecord* target, ImageRecord* other, const uint8_t* compray);
void DofDialogInit(void);
void DofCommand(HostWindow panel, uintptr_t wParam, intptr_t lParam);

// ---- Shared with operations of other groups ----
int SourcePlacementSetup(ImageRecord* image, int32_t viewIndex);

// The old-size fields of Enlarge and Reduce take the size of a clicked or loaded image; 1 when
// one of them is the current operation (its panel shows the size).
int ResizeOpsTakeSize(int32_t width, int32_t height);
// The panel turns to opId: Enlarge or Reduce takes the only open image's size. 1 when it did
// (their rows' panel opening).
int ResizeOpsPanelOpening(int32_t opId);
extern int32_t SPixelInPlace;     // SPixel (3243) changes the image's size in place
extern int32_t SPercentInPlace;   // SPercent (3242) likewise
extern int32_t Turn90Mode;      // 1, 2 or 3: 90, 180 or 270 degrees
// Turns ActionImage (locked, its undo copy taken) within the mask. 0 turned.
int Turn90Op(uint8_t* pixels, uint8_t* mask);
