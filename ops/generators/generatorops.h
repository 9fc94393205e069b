// The generator, pattern and lighting operations as the operation registry reaches them: each
// operation's descriptor row, registration routine, callbacks and parameter variables.
#pragma once
#include <cstddef>
#include <cstdint>

#include "opframework/opregistry.h"

struct ImageRecord;

// ---- Asterize (3111) ----
extern int32_t AsterizeArmRed;
extern int32_t AsterizeArmGreen;
extern int32_t AsterizeArmBlue;
extern int32_t AsterizeCenterSaturation;
extern int32_t AsterizeArmWidth;
extern int32_t AsterizeRotation;
extern int32_t AsterizeArmCount;
extern int32_t AsterizeCenterSpot;
extern int32_t AsterizeAdditive;
extern int32_t AsterizeTaper;
int AsterizeSetup(ImageRecord* image, int32_t viewIndex);
void AsterizeWorker(uint8_t* pixel, int32_t x, int32_t y, int32_t level);

// ---- Annular (3112) ----
extern int32_t AnnularRed;
extern int32_t AnnularGreen;
extern int32_t AnnularBlue;
extern int32_t AnnularSaturation;
extern int32_t AnnularAdditive;
int AnnularSetup(ImageRecord* image, int32_t viewIndex);
void AnnularWorker(uint8_t* pixel, int32_t x, int32_t y, int32_t level);

// The peak colour Asterize and Annular reach at full light: their colour washed towards
// white by 100 - saturation percent, into LightingPeakColor.
extern int32_t LightingPeakColor[3];
void AsterizeComputeTint(void);
void AnnularComputeTint(void);
// Asterize's arm profile and Annular's radial profile, made with their default curves when
// absent (the settings reader calls them before it reads an "Arm" or "Shape" block). 0 the
// profile exists; 1 when it could not be made.
int AsterizeProfileInit(void);
int AnnularProfileInit(void);

// ---- Refract (3113) ----
extern int32_t RefractRotation;
int RefractSetup(ImageRecord* image, int32_t viewIndex);
void RefractWorker(uint8_t* pixel, int32_t x, int32_t y, int32_t level);

// ---- Shine (3114) ----
extern int32_t ShineWidth;
extern int32_t ShineHeight;
extern int32_t ShineAmount;
extern int32_t ShineThreshold;
int ShineSetup(ImageRecord* image, int32_t viewIndex);
void ShineWorker(uint8_t* pixel, int32_t x, int32_t y, int32_t level);

// ---- Lightning (3211) ----
extern int32_t LightningWidth;
extern int32_t LightningDirection;
extern int32_t LightningBranching;
extern int32_t LightningSeed;
extern int32_t LightningZagging;
extern int32_t LightningRed;
extern int32_t LightningGreen;
extern int32_t LightningBlue;
extern int32_t LightningSaturation;
extern int32_t LightningGlow;
extern int32_t LightningTaper;
int LightningSetup(ImageRecord* image, int32_t viewIndex);
int LightningWorker(uint8_t* pixels, uint8_t* mask);
int LightningFinish(ImageRecord* image, int32_t viewIndex);
// The bolt's strokes: append one (the new count; the old one when no memory), remove one
// by moving the last into its slot.
int32_t LightningGrowSegments(double startX, double startY, double endX, double endY, double width, int16_t generation);
int LightningPopSegment(int32_t index);

// ---- Aura (3212) ----
extern int32_t AuraWidth;
extern int32_t AuraConnect;
extern int32_t AuraRadiate;
extern int32_t AuraSeed;
extern int32_t AuraSpokes;
extern int32_t AuraSpokeVar;
extern int32_t AuraRings;
extern int32_t AuraRingVar;
extern int32_t AuraInnerFade;
extern int32_t AuraInnerRed;
extern int32_t AuraInnerGreen;
extern int32_t AuraInnerBlue;
extern int32_t AuraOuterFade;
extern int32_t AuraOuterRed;
extern int32_t AuraOuterGreen;
extern int32_t AuraOuterBlue;
int AuraSetup(ImageRecord* image, int32_t viewIndex);
int AuraWorker(uint8_t* pixels, uint8_t* mask);

// ---- Fire (3213) ----
extern int32_t FireLength;
extern int32_t FireDirection;
extern int32_t FirePropagate;
extern int32_t FireSeed;
extern uint8_t FireBaseColor[4];
extern uint8_t FireMidColor[4];
extern uint8_t FireEndColor[4];
extern uint8_t FireTipColor[4];
extern int32_t FireLatStructure;
extern int32_t FireLatTurb;
extern int32_t FireLongStructure;
extern int32_t FireLongTurb;
extern int32_t FireWobbles;
extern int32_t FireWobbleAmount;
extern int32_t FireDistortion;
int FireSetup(ImageRecord* image, int32_t viewIndex);
int FireWorker(uint8_t* pixels, uint8_t* mask);

// ---- 3-D Net (3141) ----
extern int32_t Net3DRed;
extern int32_t Net3DGreen;
extern int32_t Net3DBlue;
extern int32_t Net3DXSpacing;
extern int32_t Net3DYSpacing;
extern int32_t Net3DXMovement;
extern int32_t Net3DYMovement;
extern int32_t Net3DLineWidth;
int Net3DSetup(ImageRecord* image, int32_t viewIndex);
int Net3DWorker(uint8_t* pixels, uint8_t* mask);
// One thick segment: width x width squares along it, set outright and clipped to the image.
void Net3DDrawLine(uint8_t* pixels, const uint32_t* rows, int32_t width, int32_t height, int32_t x1, int32_t y1,
                   int32_t x2, int32_t y2, int32_t lineWidth, int32_t red, int32_t green, int32_t blue);

// ---- Random Tile (3142) ----
extern int32_t RandomTileRed;
extern int32_t RandomTileGreen;
extern int32_t RandomTileBlue;
extern int32_t RandomTileWidth;
extern int32_t RandomTileHeight;
extern int32_t RandomTileXMovement;
extern int32_t RandomTileYMovement;
extern int32_t RandomTileAmount;
extern int32_t RandomTileBorder;
int RandomTileSetup(ImageRecord* image, int32_t viewIndex);
int RandomTileWorker(uint8_t* pixels, uint8_t* mask);

// ---- Pixelize (3143) ----
extern int32_t PixelizeRed;
extern int32_t PixelizeGreen;
extern int32_t PixelizeBlue;
extern int32_t PixelizeXSize;
extern int32_t PixelizeYSize;
extern int32_t PixelizeEdgeWidth;
int PixelizeSetup(ImageRecord* image, int32_t viewIndex);
int PixelizeWorker(uint8_t* pixels, uint8_t* mask);

// ---- Cellular (3144) ----
extern int32_t CellularRed;
extern int32_t CellularGreen;
extern int32_t CellularBlue;
extern int32_t CellularDiscreteEdge;
extern int32_t CellularTranslucent;
extern int32_t CellularWidth;
extern int32_t CellularHeight;
extern int32_t CellularEdgeFade;
int CellularSetup(ImageRecord* image, int32_t viewIndex);
int CellularWorker(uint8_t* pixels, uint8_t* mask);

// ---- Lined (3145) ----
extern int32_t LinedRed;
extern int32_t LinedGreen;
extern int32_t LinedBlue;
extern int32_t LinedPlaceBackground;
extern int32_t LinedBackgroundRed;
extern int32_t LinedBackgroundGreen;
extern int32_t LinedBackgroundBlue;
extern int32_t LinedHeight;
int LinedSetup(ImageRecord* image, int32_t viewIndex);
int LinedWorker(uint8_t* pixels, uint8_t* mask);

// ---- The palette fills ----
// The palette's colour at position t with alpha 255: entries taken as a closed loop of n, the
// index held within the 1024 entries, smoothed towards the next entry when asked.
uint32_t FillPaletteSample(const PaletteRecord* palette, int32_t n, int32_t smooth, float t);

// ---- Linear Fill (3146) ----
extern int32_t LinearFillAngle;
extern int32_t LinearFillCycle;
extern int32_t LinearFillSmooth;
int LinearFillSetup(ImageRecord* image, int32_t viewIndex);
void LinearFillWorker(uint8_t* pixel, int32_t x, int32_t y, int32_t level);
void LinearFillRow(uint8_t* row, int32_t x0, int32_t y, const uint8_t* levels, int32_t count);

// ---- Concentric (3147) ----
extern int32_t ConcentricCycle;
extern int32_t ConcentricXBias;
extern int32_t ConcentricYBias;
extern int32_t ConcentricSmooth;
int ConcentricFillSetup(ImageRecord* image, int32_t viewIndex);
void ConcentricFillWorker(uint8_t* pixel, int32_t x, int32_t y, int32_t level);
void ConcentricFillRow(uint8_t* row, int32_t x0, int32_t y, const uint8_t* levels, int32_t count);

// ---- Radiating (3148) ----
extern int32_t RadiatingCycle;
extern int32_t RadiatingXBias;
extern int32_t RadiatingYBias;
extern int32_t RadiatingSmooth;
int RadiatingFillSetup(ImageRecord* image, int32_t viewIndex);
void RadiatingFillWorker(uint8_t* pixel, int32_t x, int32_t y, int32_t level);

// ---- Outline (3149) ----
extern int32_t OutlineWidth;
extern int32_t OutlineGenerations;
extern int32_t OutlineCycle;
extern int32_t OutlineInside;
extern int32_t OutlineSmooth;
extern int32_t OutlineRepeat;
extern int32_t OutlineCrystal;
extern int32_t OutlineSearchOnly;   // tests: 1 searches every pixel's square instead of using the distance table
int OutlineFillSetup(ImageRecord* image, int32_t viewIndex);
void OutlineFillWorker(uint8_t* pixel, int32_t x, int32_t y, int32_t level);
int OutlineFillFinish(ImageRecord* image, int32_t viewIndex);   // frees the run's distance table; 0

// ---- Ruler (3244) ----
extern const OpSpec RulerOpRow;
int RulerRegister(int32_t index, int32_t groupId);
extern int32_t RulerAlign;
extern int32_t RulerOffset;
extern int32_t RulerStart;
extern int32_t RulerNewImage;
extern int32_t RulerNumberColor[4];
extern int32_t RulerGradientColor[4];
extern int32_t RulerBackgroundColor[4];
extern int32_t RulerBorderColor[4];
// The pixel of the undo copy at image position (x, y), clamped to the copy; 0 without a copy.
uint32_t FetchSourcePixelClamped(int32_t x, int32_t y);
extern ImageRecord* RulerOpImage;   // the image StoreRulerOpImage remembered
int StoreRulerOpImage(ImageRecord* image, int32_t viewIndex);
int MakeRuler(uint8_t* pixels, uint8_t* mask);
extern int32_t RulerImageCounter;   // numbers the "Ruler_%d" images

// ---- What Ruler and Grid draw with ----
extern const uint8_t DigitFont[10][28];   // 4 x 7 glyphs, row by row, 1 paints
// Lays colour (r, g, b) of alpha a over the pixel; the pixel's alpha grows by a.
void PaintBlend(uint8_t* pixel, int32_t r, int32_t g, int32_t b, int32_t a);
// A glyph with its top left cell at (x, y), in the Ruler's or the Grid's number colour; the
// Grid's only where the mask byte is non-zero. Cells outside the image are skipped.
int DrawRulerDigit(int32_t digit, ImageRecord* image, int32_t x, int32_t y);
int DrawGridDigit(int32_t digit, ImageRecord* image, int32_t x, int32_t y, const uint8_t* mask);
// The text a number is written as (its last four digits); its length.
int32_t RulerNumberText(int32_t value, char* out, size_t size);
void RulerSaveDrawSettings(void);
void RulerRestoreDrawSettings(void);
// The overlay image flow: a transparent image of the asked size named from the counter, made
// with the New Image settings put back afterwards; locked for drawing. Begin: 0, or 1 when it
// could not be made or locked. End marks it changed, inserts it as a layer at the offset when
// the user agreed, unlocks it and has every view rendered again.
struct OverlayRequest {
    const char* Question;
    const char* MeaningOfNo;
    const char* NameStem;   // "Ruler" or "grid": the images are "Ruler_1", "grid_1" ..
    int32_t* Counter;
    int32_t Width, Height;
};
struct OverlayImage {
    ImageRecord* Image;
    int32_t Insert;
};
int OverlayImageBegin(ImageRecord* work, const OverlayRequest& request, OverlayImage* out);
int OverlayImageEnd(ImageRecord* work, const OverlayImage& overlay, int32_t offsetX, int32_t offsetY);
// The target of the Ruler's band routines: the image and the band's first row (Top, Bottom)
// or column (Left, Right). Each routine: 0 done, 1 stopped.
struct RulerBand {
    ImageRecord* Image;
    int32_t Position;
};
extern RulerBand RulerTarget;
int RulerBackgroundTop(void);
int RulerBorderTop(void);
int RulerTicksTop(void);
int RulerNumbersTop(void);
int RulerBackgroundBottom(void);
int RulerBorderBottom(void);
int RulerTicksBottom(void);
int RulerNumbersBottom(void);
int RulerBackgroundLeft(void);
int RulerBorderLeft(void);
int RulerTicksLeft(void);
int RulerNumbersLeft(void);
int RulerBackgroundRight(void);
int RulerBorderRight(void);
int RulerTicksRight(void);
int RulerNumbersRight(void);
void RulerDialogInit(void);
void RulerParamLookup(int32_t scrollId, int32_t* editId, int32_t* minimum, int32_t* maximum, int32_t** value);
void RulerCommand(HostWindow panel, uintptr_t wParam, intptr_t lParam);

// ---- Grid (3253) ----
extern const OpSpec GridOpRow;
int GridRegister(int32_t index, int32_t groupId);
extern int32_t GridXSpacing;
extern int32_t GridYSpacing;
extern int32_t GridPriority;
extern int32_t GridLineWeight;
extern int32_t GridStart;
extern int32_t GridTickMarks;
extern int32_t GridNewImage;
extern int32_t GridEveryIntersection;
extern uint8_t GridNumberColor[4];
extern uint8_t GridLineColor[4];
extern uint8_t GridBackgroundColor[4];
extern uint8_t GridBorderColor[4];
extern int32_t GridNumberPriority;   // 1: a new grid image gets its lines last
extern int32_t GridImageCounter;     // numbers the "grid_%d" images
// 0 drawn; 1 refused with a "Grid Error" box, or no new image could be made.
int GridWorker(uint8_t* pixels, uint8_t* mask);
// Each on the grid's target within the selection mask: 0 done, 1 stopped.
int GridBackground(void);
int GridBorder(void);
int GridLines(void);
int GridNumbers(void);
void GridDialogInit(void);
void GridParamLookup(int32_t scrollId, int32_t* editId, int32_t* minimum, int32_t* maximum, int32_t** value);
void GridCommand(HostWindow panel, uintptr_t wParam, intptr_t lParam);

// ---- Julia (3216) ----
extern float JuliaP1;
extern float JuliaP2;
extern float JuliaZoom;
extern float JuliaXPan;
extern float JuliaYPan;
extern int32_t JuliaPaletteOffset;
int JuliaWorker(uint8_t* pixels, uint8_t* mask);

// ---- Mandelbrot (3217) ----
extern float MandelbrotP1;
extern float MandelbrotP2;
extern float MandelbrotZoom;
extern float MandelbrotXPan;
extern float MandelbrotYPan;
extern int32_t MandelbrotPaletteOffset;
int MandelbrotWorker(uint8_t* pixels, uint8_t* mask);
// Draw over the whole image with the Julia (Lambda when JuliaLambda is set) or Mandelbrot
// palette and offset; 0 drawn or stopped, else the code of ImageLock.
int RenderJulia(ImageRecord* image, float p1, float p2, float zoom, float xpan, float ypan);
int RenderMandelbrot(ImageRecord* image, float p1, float p2, float zoom, float xpan, float ypan);

// ---- Pagecurl (3727) ----
extern int32_t PageCurlTransparency;
extern int32_t PageCurlShading;
extern int32_t PageCurlCorner;
extern int32_t PageCurlVertical;
int PageCurlSetup(ImageRecord* image, int32_t viewIndex);
int PageCurlWorker(uint8_t* pixels, uint8_t* mask);
struct Vec2 {
    double X, Y;
};
// The curl of one run in curl space (u x v, the active corner at (u, 0)).
struct PageCurlRecord {
    double U, V;
    double Theta, R, Radius;   // Radius: the fold cylinder's, P1.Y
    Vec2 P1, P2, Q, D, S;      // S: from the far corner (u, v) back to the origin
    double K0, K1, K2, K3;     // slopes of the diagonal, the fold line, Q-P2 and the P1 line
    double Gamma;              // the fold line's angle from the diagonal about (u, v)
};
extern PageCurlRecord PageCurl;
enum { PAGECURL_EXPOSED = 1, PAGECURL_WEDGE = 2, PAGECURL_FLAP = 4 };
void PageCurlGeometry(double u, double v);
int PageCurlRegions(double x, double y);
// The image position of curl-space point (cx, cy) for PageCurlCorner, PageCurlVertical and
// OpRegion; PageCurl.U and V must be set.
void PageCurlMapPoint(int32_t cx, int32_t cy, int32_t* x, int32_t* y);

// ---- Particles (3701) ----
int ParticlesSetup(ImageRecord* image, int32_t viewIndex);
int ParticlesWorker(uint8_t* pixels, uint8_t* mask);

// ---- What the panel's commands use of these operations that has no parameter row ----
extern int32_t PageCurlAlpha;                // Pagecurl "(Alpha)"
extern uint8_t PageCurlExposureColor[3];     // R, G, B
extern uint8_t PageCurlHighlightColor[3];
extern int32_t JuliaLambda;                  // Julia "Lambda"
extern int32_t LightningAdditive;
extern int32_t AuraAdditive;
extern int32_t FireAdditive;
extern int32_t RulerNumberPriority;          // Ruler "Number Priority"
extern int32_t GridColorTable32[16];         // Grid's colours again, one 32-bit entry a byte (the panel's fields)
// Refract's twelve colour profiles, 201 points each, in the order CH, CS, CL, CHP, CSP, CLP
// (circumferential hue, saturation, luminance and their priorities) and RH .. RLP (radial).
extern int16_t* RefractProfiles[12];
// Presets: Asterize and Annular by their button's control id, the others by number.
// The profile presets: 0, or 1 when the profile could not be made (message 22).
int AsterizePreset(int32_t control);
int AnnularPreset(int32_t control);
void LightningPreset(int32_t preset);   // 0..3
void AuraPreset(int32_t preset);        // 0..3
void FirePreset(int32_t preset);        // 0..4
int ColorProfilesPreset(int32_t preset);   // 0..3; others change nothing
// The profile window on Asterize's arm profile and on Annular's radial profile: 0 shown, 1
// when the profile or the window could not be made.
int EditAsterizeProfile(void);
int EditAnnularProfile(void);
// Repaints the profile window's curve after a preset changed it.
int RepaintProfileWindowIfOpen(void);
// 0 when all twelve Refract profiles exist; 1 when they could not be made.
int AllocColorProfiles(void);
// The particle system's editor; its records and files are ops/generators/particles.h's.
void OpenParticleSystemEditor(void);
