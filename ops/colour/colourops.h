// The colour, alpha and filter operations as the operation registry reaches them: each
// operation's descriptor row, registration routine, callbacks and parameter variables.
#pragma once
#include <cstddef>
#include <cstdint>

#include "opframework/opregistry.h"
#include "opframework/opstate.h"

struct ImageRecord;

// ---- Relief (3151) ----
extern int32_t ReliefDepth;
int ReliefSetup(ImageRecord* image, int32_t viewIndex);
int ReliefWorker(uint8_t* pixels, uint8_t* mask);

// ---- Dither (3152) ----
extern int32_t DitherCellWidth;
extern int32_t DitherCellHeight;
extern int32_t DitherNoiseAmount;
extern int32_t DitherSeed;
extern int32_t DitherKeepGray;
int SelectionBoxSetup(ImageRecord* image, int32_t viewIndex);
int DitherWorker(uint8_t* pixels, uint8_t* mask);

// ---- Elevations (3153) ----
extern int32_t ElevationSeaLevel;
extern int32_t ElevationShading;
extern int32_t ElevationUsePalette;
extern int32_t ElevationColors[3][256];   // red, green, blue per height
// Fills ElevationColors from the sea level and the built-in ramps or ElevationPalette.
void ElevationsBuildColors(void);
// ElevationPalette becomes the built-in ramps split at 127. 0; 1 without the palette.
int ElevationsDefaultPalette(void);
int ElevationsSetup(ImageRecord* image, int32_t viewIndex);
int ElevationsWorker(uint8_t* pixels, uint8_t* mask);

// ---- Enhance (3263) ----
extern const OpSpec EnhanceOpRow;
int EnhanceRegister(int32_t index, int32_t groupId);
extern int32_t EnhanceDepth;
extern ImageRecord* EnhanceImage;
int EnhanceSetup(ImageRecord* image, int32_t viewIndex);
int EnhanceWorker(uint8_t* pixels, uint8_t* mask);
void EnhanceDialogInit(void);
void EnhanceParamLookup(int32_t scrollId, int32_t* editId, int32_t* minimum, int32_t* maximum, int32_t** value);
void EnhanceCommand(HostWindow panel, uintptr_t wParam, intptr_t lParam);

// ---- Sharpen (3154) ----
extern int32_t SharpenAmount;
extern int32_t SharpenRadius;
int SharpenSetup(ImageRecord* image, int32_t viewIndex);
void SharpenWorker(uint8_t* pixel, int32_t x, int32_t y, int32_t level);

// ---- Remove (3156) ----
extern int32_t RemoveSamples;
extern int32_t RemoveSampleCount;   // outline samples the last scan found
extern int32_t RemoveCapacity;      // what the tables of the last run held
int RemoveSetup(ImageRecord* image, int32_t viewIndex);
void RemovePrepare(void);
void RemoveWorker(uint8_t* pixel, int32_t x, int32_t y, int32_t level);
int RemoveFinish(ImageRecord* image, int32_t viewIndex);

// ---- HRemove (3234) ----
extern const OpSpec HRemoveOpRow;
int HRemoveRegister(int32_t index, int32_t groupId);
extern int32_t HRemoveChannels[7];
extern int32_t HRemoveMode;
extern ImageRecord* ScanlineOpImage;   // the image StoreScanlineOpImage remembered
int StoreScanlineOpImage(ImageRecord* image, int32_t viewIndex);
int HRemoveWorker(uint8_t* pixels, uint8_t* mask);
void HRemoveDialogInit(void);
void HRemoveCommand(HostWindow panel, uintptr_t wParam, intptr_t lParam);

// ---- VRemove (3235) ----
extern const OpSpec VRemoveOpRow;
int VRemoveRegister(int32_t index, int32_t groupId);
extern int32_t VRemoveChannels[7];
extern int32_t VRemoveMode;
int VRemoveWorker(uint8_t* pixels, uint8_t* mask);
void VRemoveDialogInit(void);
void VRemoveCommand(HostWindow panel, uintptr_t wParam, intptr_t lParam);

// ---- RIP (3248) ----
extern const OpSpec RipOpRow;
int RipRegister(int32_t index, int32_t groupId);
extern int32_t RipMetricNeighbours[8];
extern int32_t RipRebuildNeighbours[8];
extern int32_t RipThreshold;
extern int32_t RipCriterion;
extern int32_t RipExcludeWorst;
int RipSetup(ImageRecord* image, int32_t viewIndex);
int RipWorker(uint8_t* pixels, uint8_t* mask);
void RipDialogInit(void);
void RipParamLookup(int32_t scrollId, int32_t* editId, int32_t* minimum, int32_t* maximum, int32_t** value);
void RipCommand(HostWindow panel, uintptr_t wParam, intptr_t lParam);

// ---- RIS (3262) ----
extern const OpSpec RisOpRow;
int RisRegister(int32_t index, int32_t groupId);
extern int32_t RisVertical;
extern int32_t RisHorizontal;
extern ImageRecord* RisOpImage;
int StoreRisOpImage(ImageRecord* image, int32_t viewIndex);
int RisWorker(uint8_t* pixels, uint8_t* mask);
void RisDialogInit(void);
void RisParamLookup(int32_t scrollId, int32_t* editId, int32_t* minimum, int32_t* maximum, int32_t** value);
void RisCommand(HostWindow panel, uintptr_t wParam, intptr_t lParam);

// ---- RIC (3261) ----
extern const OpSpec RicOpRow;
int RicRegister(int32_t index, int32_t groupId);
extern int32_t RicReplace;
extern int32_t RicSize;
int RicWorker(uint8_t* pixels, uint8_t* mask);
void RicDialogInit(void);
void RicParamLookup(int32_t scrollId, int32_t* editId, int32_t* minimum, int32_t* maximum, int32_t** value);
void RicCommand(HostWindow panel, uintptr_t wParam, intptr_t lParam);

// ---- Minimum (3249) ----
extern const OpSpec MinimumOpRow;
int MinimumRegister(int32_t index, int32_t groupId);
extern int32_t MinimumChannel;
extern int32_t MinimumAlphaOnly;
extern int32_t MinimumReplaceAlpha;
int MinimumSetup(ImageRecord* image, int32_t viewIndex);
int MinimumWorker(uint8_t* pixels, uint8_t* mask);
void MinimumDialogInit(void);
void MaxMinParamLookup(int32_t scrollId, int32_t* editId, int32_t* minimum, int32_t* maximum, int32_t** value);
void MinimumCommand(HostWindow panel, uintptr_t wParam, intptr_t lParam);

// ---- Maximum (3252) ----
extern const OpSpec MaximumOpRow;
int MaximumRegister(int32_t index, int32_t groupId);
extern int32_t MaximumChannel;
extern int32_t MaximumAlphaOnly;
extern int32_t MaximumReplaceAlpha;
// The entry of the 3 x 3 table (8 the pixel itself) with the largest (smallest) key, ties to
// the later entry.
int32_t MaxMinChooseEntry(const int32_t keys[9], int largest);
int MaximumSetup(ImageRecord* image, int32_t viewIndex);
int MaximumWorker(uint8_t* pixels, uint8_t* mask);
void MaximumDialogInit(void);
void MaximumCommand(HostWindow panel, uintptr_t wParam, intptr_t lParam);

// ---- Shave (3157) ----
extern int32_t ShaveSeverity;
extern int32_t ShaveDirection;
int ShaveSetup(ImageRecord* image, int32_t viewIndex);
void ShaveWorker(uint8_t* pixel, int32_t x, int32_t y, int32_t level);

// ---- Apply Canvas (3158) ----
extern int32_t CanvasRadius;
extern int32_t CanvasAmount;
extern int32_t CanvasTile;
extern int32_t CanvasTransparency;
extern int32_t CanvasEmboss;
extern int32_t CanvasGrayEmboss;
int ApplyCanvasSetup(ImageRecord* image, int32_t viewIndex);
int ApplyCanvasWorker(uint8_t* pixels, uint8_t* mask);

// ---- Add Texture (3719) ----
extern int32_t TextureIntensity;
extern int32_t TextureTile;
int AddTextureWorker(uint8_t* pixels, uint8_t* mask);

// ---- Contour (3159) ----
extern int32_t ContourLineColor[3];
extern int32_t ContourBackground[3];
extern int32_t ContourApplyBackground;
extern int32_t ContourInterval;
extern int32_t ContourEdgeDetection;
int ContourSetup(ImageRecord* image, int32_t viewIndex);
void ContourWorker(uint8_t* pixel, int32_t x, int32_t y, int32_t level);

// ---- Truncate (3229) ----
extern const OpSpec TruncateOpRow;
int TruncateRegister(int32_t index, int32_t groupId);
extern int32_t TruncateLevel;
extern int32_t TruncateRed;
extern int32_t TruncateGreen;
extern int32_t TruncateBlue;
extern int32_t TruncateAlpha;
extern int32_t TruncateN;
extern ImageRecord* TruncateImage;
// N held to 2..255, the values that give a step of at least 1.
int32_t TruncateHoldN(int32_t n);
int TruncateSetup(ImageRecord* image, int32_t viewIndex);
void TruncateWorker(uint8_t* pixel, int32_t x, int32_t y, int32_t level);
void TruncateDialogInit(void);
void TruncateParamLookup(int32_t scrollId, int32_t* editId, int32_t* minimum, int32_t* maximum, int32_t** value);
void TruncateCommand(HostWindow panel, uintptr_t wParam, intptr_t lParam);

// ---- encrypt image (3227) ----
extern const OpSpec EncryptImageOpRow;
int EncryptImageRegister(int32_t index, int32_t groupId);
extern char EncryptPassword[OP_TEXT_PARAM_SIZE];
extern ImageRecord* EncryptImage;   // the image the setup remembered
extern uint16_t EncryptState;       // the keystream's state
// One step of the keystream: the state advances and one byte is delivered.
int EncryptKeystreamNext(void);
// Scrambles (or unscrambles) one locked image in place. 0, or 1 when the password is too short.
int EncryptImagePixels(ImageRecord* image);
int EncryptImageSetup(ImageRecord* image, int32_t viewIndex);
int EncryptImageWorker(uint8_t* pixels, uint8_t* mask);
void EncryptImageDialogInit(void);
void EncryptImageCommand(HostWindow panel, uintptr_t wParam, intptr_t lParam);

// ---- Color Fill (3186) ----
extern int32_t FillColor[3];
void ColorFillPanelOpen(void);
void ColorFillDialogInit(void);
void ColorFillMouseDown(HostWindow panel, uintptr_t wParam, intptr_t lParam);
void ColorFillPaint(void);
void ColorFillParamLookup(int32_t scrollId, int32_t* editId, int32_t* minimum, int32_t* maximum, int32_t** value);
void ColorFillScrollChanged(HostWindow panel);
void ColorFillCommand(HostWindow panel, uintptr_t wParam, intptr_t lParam);
void ColorFillEditLookup(int32_t editId, int32_t* scrollId, int32_t* minimum, int32_t* maximum, int32_t** value);
void ColorFillEditChanged(void);

// ---- SwapRGBA (3228) ----
extern const OpSpec SwapRgbaOpRow;
int SwapRgbaRegister(int32_t index, int32_t groupId);
extern int32_t SwapType;
extern ImageRecord* SwapRgbaImage;
int SwapRgbaSetup(ImageRecord* image, int32_t viewIndex);
void SwapRgbaWorker(uint8_t* pixel, int32_t x, int32_t y, int32_t level);
void SwapRgbaDialogInit(void);
void SwapRgbaCommand(HostWindow panel, uintptr_t wParam, intptr_t lParam);

// ---- Measure (3258) ----
extern const OpSpec MeasureOpRow;
int MeasureRegister(int32_t index, int32_t groupId);
extern float MeasureXScale;
extern float MeasureYScale;
extern int32_t MeasurePrecisionIndex;   // decimals shown, 0..6
extern double MeasurePrecisionFactor;   // 10 to that power
extern float MeasureXDistance;
extern float MeasureYDistance;
extern float MeasureDiagonal;
extern float MeasureSoftArea;           // the soft edge counted by its mask values
extern float MeasureFullArea;           // fully selected pixels only
int MeasureWorker(uint8_t* pixels, uint8_t* mask);
// The precision index 0..6 and its factor; 1 for another index (nothing changes).
int MeasureSetPrecision(int32_t index);
// The value as shown: cut toward zero to the precision, "%f" without trailing zeros.
void MeasureFormat(double value, char* out, size_t size);
void MeasureShowResults(void);
void MeasureDialogInit(void);
void MeasureCommand(HostWindow panel, uintptr_t wParam, intptr_t lParam);

// ---- Colorize (3188) ----
extern int32_t ColorizeHue;
extern int32_t ColorizeSaturation;
extern int32_t ColorizeApplySaturation;
extern int32_t ColorizeLuminance;     // only for the panel's swatch and the colour request
void ColorizeWorker(uint8_t* pixel, int32_t level);

// ---- Contrast (3181) ----
extern int32_t ContrastAmount;

// ---- Brightness (3182) ----
extern int32_t BrightnessAmount;

// ---- Gamma (3183) ----
extern int32_t GammaAmount;
int GammaSetup(ImageRecord* image, int32_t viewIndex);

// ---- ForceDyn (3219) ----
extern int32_t ForceDynRowStride;
int ForceDynSetup(ImageRecord* image, int32_t viewIndex);
int ForceDynWorker(uint8_t* pixels, uint8_t* mask);

// ---- Balance (3184) ----
extern int32_t BalanceForceRange;
extern int32_t BalanceTarget[3];
int BalanceSetup(ImageRecord* image, int32_t viewIndex);
// "Apply Color Balance": the tables over the whole image, with undo. 0, or 1 without an image.
int BalanceApply(void);

// ---- Histogram (3185) ----
extern int32_t HistogramGather;
extern int32_t HistogramBrightness;   // the standard adjustment, -100..100
extern int32_t HistogramContrast;
extern uint32_t* ChannelHistograms[3];  // "rhis", "ghis", "bhis": display heights 0..100
int HistogramWorker(uint8_t* pixels, uint8_t* mask);
// The three histograms, flat at 25 (start-up). 0, or 1 when a block cannot be had.
int HistogramsAlloc(void);
void HistogramsFree(void);
// The display height of a count against the largest: logarithmic, 0..maximum.
int32_t HistogramScale(int64_t count, int64_t maximum);
// The panel's curve edits: identity ("Reset Map"), equalisation of the shown histograms, the
// input range of a brightness and contrast, storing them, and "Apply" of that range.
void HistogramResetMap(void);
void HistogramEqualize(void);
void HistogramInputRange(int32_t brightness, int32_t contrast, int32_t* low, int32_t* high);
void HistogramSetAdjustment(int32_t brightness, int32_t contrast);
void HistogramApplyAdjustment(void);
// Locks the three curves to the grey profile.
void HistogramProfileEdit(void);

// ---- Sample (3187) ----
extern int32_t SampleMakeKey;
extern int32_t SampleExtremes;
extern int32_t SampleColor[3];        // the mean colour Sample measured, R, G, B
extern int32_t BalanceBlackLevel;     // darkest and brightest channel value sampled,
extern int32_t BalanceWhiteLevel;
extern int32_t BalanceLevelSpan;      //   their distance (1 when 0)
extern int32_t BalanceLevelScale;     //   and 255000 / span
int SampleWorker(uint8_t* pixels, uint8_t* mask);

// ---- Remap (3189) ----
extern int32_t RemapNearness;
extern int32_t RemapOffset;
extern int32_t RemapFirstShown;       // first entry shown in the panel's palette strips
void RemapWorker(uint8_t* pixel, int32_t level);

// ---- ChannelMap (3247) ----
extern const OpSpec ChannelMapOpRow;
int ChannelMapRegister(int32_t index, int32_t groupId);
extern int32_t ChannelMapMode;
extern int32_t ChannelMapSmooth;
int ChannelMapWorker(uint8_t* pixels, uint8_t* mask);
void ChannelMapDialogInit(void);
void ChannelMapCommand(HostWindow panel, uintptr_t wParam, intptr_t lParam);

// ---- Build Palette (3178) ----
// BuildPaletteFrom over ActionImage's OpRegion; its switches are display/colorusage.h's.
int BuildPalette(uint8_t* pixels, uint8_t* mask);

// ---- Make Alpha (3192) ----
extern int32_t MakeAlphaWithSource;
extern int32_t MakeAlphaMode;
extern int32_t MakeAlphaLevel;       // "Alpha Level", held to 0..255 by the setup
extern int32_t SampledAlphaLevel;    // what Sample A measured
int MakeAlphaSetup(ImageRecord* image, int32_t viewIndex);
int MakeAlphaWorker(uint8_t* pixels, uint8_t* mask);

// ---- Key to Alpha (3193) ----
extern int32_t KeyInverse;
extern int32_t KeySoftMatch;
int AlphaOpSetup(ImageRecord* image, int32_t viewIndex);
// The alpha the colour key and its ranges give the pixel.
int32_t KeyToAlphaValue(const uint8_t* pixel);
void KeyToAlphaWorker(uint8_t* pixel, int32_t level);

// ---- Invert Alpha (3194) ----
void InvertAlphaWorker(uint8_t* pixel, int32_t level);

// ---- Harden Alpha (3195) ----
extern int32_t HardenThreshold;
extern int32_t HardenAmount;
void HardenAlphaWorker(uint8_t* pixel, int32_t level);

// ---- Soften Alpha (3196) ----
extern int32_t SoftenRadius;
extern uint8_t* SoftenFalloffTable;   // "salmap": the alpha ceilings, from Setup to Finish
int SoftenAlphaSetup(ImageRecord* image, int32_t viewIndex);
void SoftenAlphaWorker(uint8_t* pixel, int32_t x, int32_t y, int32_t level);
int SoftenAlphaFinish(ImageRecord* image, int32_t viewIndex);

// ---- Promote RGB (3223) ----
extern int32_t PromoteRed;
extern int32_t PromoteGreen;
extern int32_t PromoteBlue;
extern int32_t PromoteGreyscale;
extern int32_t PromoteInvert;
extern ImageRecord* PromoteRgbImage;
int PromoteRgbSetup(ImageRecord* image, int32_t viewIndex);
int PromoteRgbWorker(uint8_t* pixels, uint8_t* mask);

// ---- Sample A (3726) ----
extern int32_t SampleAMethod;
int SampleASetup(ImageRecord* image, int32_t viewIndex);
int SampleAWorker(uint8_t* pixels, uint8_t* mask);

// ---- Shave Alpha (3197) ----
extern int32_t ShaveBumpSize;
void ShaveAlphaWorker(uint8_t* pixel, int32_t x, int32_t y, int32_t level);

// ---- Clip Alpha (3176) ----
extern int32_t ClipAlphaAssignSource;
extern int32_t ClipAlphaDisplay;
extern int32_t ClipReplaceImage;
int ClipAlphaWorker(uint8_t* pixels, uint8_t* mask);

// ---- Make Area (3191) ----
int MakeAreaSetup(ImageRecord* image, int32_t viewIndex);
int MakeAreaWorker(uint8_t* pixels, uint8_t* mask);

// ---- Gouache (3166) ----
extern int32_t GouacheRadius;
extern int32_t GouacheIntensity;
extern int64_t GouacheRadiusSquared;
int GouacheSetup(ImageRecord* image, int32_t viewIndex);
void GouacheWorker(uint8_t* pixel, int32_t x, int32_t y, int32_t level);

// ---- Toonize (3218) ----
extern int32_t ToonizeStride;
int ToonizeSetup(ImageRecord* image, int32_t viewIndex);
int ToonizeWorker(uint8_t* pixels, uint8_t* mask);

// ---- Oil Painting (3711) ----
extern int32_t OilLayers;
uint32_t OilPaintingWorker(uint32_t pixel, int32_t x, int32_t y);

// ---- Watercolor (3259) ----
extern const OpSpec WatercolorOpRow;
int WatercolorRegister(int32_t index, int32_t groupId);
extern int32_t WatercolorPercent;
int WatercolorWorker(uint8_t* pixels, uint8_t* mask);
void WatercolorDialogInit(void);
void WatercolorParamLookup(int32_t scrollId, int32_t* editId, int32_t* minimum, int32_t* maximum, int32_t** value);
void WatercolorCommand(HostWindow panel, uintptr_t wParam, intptr_t lParam);

// ---- Pseudo Color (3712) ----
uint32_t PseudoColorWorker(uint32_t pixel);

// ---- False Color (3714) ----
uint32_t FalseColorWorker(uint32_t pixel);

// ---- Solarize (3715) ----
extern int32_t SolarizeRamps[3][768];
int SolarizeSetup(ImageRecord* image, int32_t viewIndex);
uint32_t SolarizeWorker(uint32_t pixel);

// ---- Blue Print (3716) ----
int BluePrintSetup(ImageRecord* image, int32_t viewIndex);

// ---- Monochrome (3179) ----
extern int32_t MonochromeLuminance;
uint32_t MonochromeWorker(uint32_t pixel);

// ---- Negative (3115) ----
extern int32_t NegativeMode;
extern int32_t NegativeChannel[3];   // which of the mode's three channels are inverted
extern int32_t NegativeBlack;
uint32_t NegativeWorker(uint32_t pixel);

// ---- Adjust Hue (3722) ----
extern int32_t HueChange;
uint32_t AdjustHueWorker(uint32_t pixel);

// ---- Saturation (3723) ----
extern int32_t SaturationPercent;
uint32_t SaturationWorker(uint32_t pixel);

// ---- Adjust Value (3724) ----
extern int32_t ValueChange;
uint32_t AdjustValueWorker(uint32_t pixel);

// ---- Glare (3717) ----
extern int32_t GlareIncrease;
extern int32_t GlareAmount;
uint32_t GlareWorker(uint32_t pixel);

// ---- Antique (3713) ----
extern int32_t AntiqueMode;
uint32_t AntiqueWorker(uint32_t pixel);

// ---- Color Gel (3725) ----
extern int32_t GelRed;
extern int32_t GelGreen;
extern int32_t GelBlue;
extern int32_t GelRamps[3][768];
int ColorGelSetup(ImageRecord* image, int32_t viewIndex);
uint32_t ColorGelWorker(uint32_t pixel);

// ---- NTSC Filter (3751) ----
extern int32_t NtscFilter;
extern int32_t NtscLimit;
extern int32_t NtscFilterWidths[3];   // box widths of R, G, B, set by the setup
int NtscFilterSetup(ImageRecord* image, int32_t viewIndex);
uint32_t NtscFilterWorker(uint32_t pixel, int32_t x, int32_t y);

// ---- Frame Rates (3752) ----
extern int32_t FrameRateMethod;
extern int32_t FrameRateTarget;
extern int32_t FrameRateInterlace;
extern int32_t FrameRatePeriod;          // set by the setup: NTSC 4, PAL 24
extern int32_t FrameRateThreshold;       // places of the cycle from which frames mix
extern int32_t FrameRateNeedsPrevious;   // the setup wanted the previous frame as SourceImage
int FrameRatesSetup(ImageRecord* image, int32_t viewIndex);
int FrameRatesWorker(uint8_t* pixels, uint8_t* mask);

// ---- Makefields (3222) ----
extern int32_t FieldDominanceSwitch;
extern int32_t FieldReplaceFrame;
extern ImageRecord* MakefieldsImage;
int MakefieldsSetup(ImageRecord* image, int32_t viewIndex);
int MakefieldsWorker(uint8_t* pixels, uint8_t* mask);

// ---- Film Grain (3753) ----
extern int32_t GrainWidth;
extern int32_t GrainHeight;
extern int32_t GrainIntensity;
extern int32_t GrainSeed;
extern int32_t GrainPolychromatic;
int FilmGrainWorker(uint8_t* pixels, uint8_t* mask);

// ---- Scanline (3232) ----
extern const OpSpec ScanlineOpRow;
int ScanlineRegister(int32_t index, int32_t groupId);
extern int32_t ScanlineWidth;
extern int32_t ScanlineState;
int ScanlineWorker(uint8_t* pixels, uint8_t* mask);
void ScanlineDialogInit(void);
void ScanlineParamLookup(int32_t scrollId, int32_t* editId, int32_t* minimum, int32_t* maximum, int32_t** value);
void ScanlineCommand(HostWindow panel, uintptr_t wParam, intptr_t lParam);

// ---- Jitter (3255) ----
extern const OpSpec JitterOpRow;
int JitterRegister(int32_t index, int32_t groupId);
extern int32_t JitterSeed;
extern int32_t JitterDirection;
extern int32_t JitterProbability;
extern int32_t JitterSpokeInterval;
extern int32_t JitterMaxSpokes;
extern int32_t JitterBarWidth;
extern int32_t JitterBarColor[4];
int JitterWorker(uint8_t* pixels, uint8_t* mask);
void JitterDialogInit(void);
void JitterParamLookup(int32_t scrollId, int32_t* editId, int32_t* minimum, int32_t* maximum, int32_t** value);
void JitterCommand(HostWindow panel, uintptr_t wParam, intptr_t lParam);

// ---- Flicker (3256) ----
extern const OpSpec FlickerOpRow;
int FlickerRegister(int32_t index, int32_t groupId);
extern int32_t FlickerSeed;
extern int32_t FlickerProbability;
extern int32_t FlickerMax;
extern int32_t FlickerMin;
int FlickerWorker(uint8_t* pixels, uint8_t* mask);
void FlickerDialogInit(void);
void FlickerParamLookup(int32_t scrollId, int32_t* editId, int32_t* minimum, int32_t* maximum, int32_t** value);
void FlickerCommand(HostWindow panel, uintptr_t wParam, intptr_t lParam);
// The draw of a Flicker or Jitter run: seeded, 1000 draws thrown away, the next one (0..32767).
int32_t FlickerJitterDraw(int32_t seed);
// 1 / probability in single precision; a probability of 0 counts as 1.
float FlickerJitterChance(int32_t probability);

// ---- Stabilize (3257) ----
extern const OpSpec StabilizeOpRow;
int StabilizeRegister(int32_t index, int32_t groupId);
extern int32_t StabilizePoint[2];
extern float StabilizeDisplacement[2];
extern int32_t StabilizeGather;
extern int32_t StabilizeEdgeColor[4];
extern int32_t StabilizeEdgeType;
extern int32_t StabilizeStretch;         // the source edge: 0 tiled, 1 stretched to the frame
int StabilizeWorker(uint8_t* pixels, uint8_t* mask);
void StabilizeDialogInit(void);
void StabilizeCommand(HostWindow panel, uintptr_t wParam, intptr_t lParam);

// ---- The Attrib group's kept values: what the first frame of a sequence had ----
extern char AttribTextKept[256];     // Author Name's and Copyright's
extern char AnnotationKept[304];     // at most 303 characters
extern int32_t ResolutionKept[2];    // DPI's and Aspect Ratio's x and y

// ---- Aspect Ratio (3757) ----
int AspectRatioSetup(ImageRecord* image, int32_t viewIndex);

// ---- DPI (3756) ----
int DpiSetup(ImageRecord* image, int32_t viewIndex);

// ---- Author Name (3754) ----
int AuthorNameSetup(ImageRecord* image, int32_t viewIndex);

// ---- Annotation (3755) ----
int AnnotationSetup(ImageRecord* image, int32_t viewIndex);

// ---- Copyright (3758) ----
int CopyrightSetup(ImageRecord* image, int32_t viewIndex);

// ---- Shared by many operations ----
// Does nothing: the setup, worker and finish of operations that need none.
int NoOpCallback(ImageRecord* image, int32_t viewIndex);
int NoOpCallback(uint8_t* pixels, uint8_t* mask);

// The selection's mean colour and ranges into the sample statistics and the colour key (the
// row's selection sample, which the colour key asks of the registry).
int SampleSelectionColors(void);
