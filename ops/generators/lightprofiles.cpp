// The Lighting group's 201-point profiles: Annular's radial curve, Asterize's arm curve and
// Refract's twelve colour curves, their default curves and presets, and the peak colour
// that Annular and Asterize blend towards. The blocks are made before the operation table is
// built, because the descriptors hold their addresses, and they never move afterwards.
#include "ops/generators/lightprofiles.h"

#include <cstdlib>

#include "core/memory.h"
#include "core/messages.h"
#include "core/numeric.h"
#include "ops/generators/generatorops.h"
#include "services/opids.h"

// Keeps the curve blocks in global pointers, creates them on demand and ties their addresses to
// the parameter rows of the three operations. Creating a block is followed by binding it and
// freeing one by binding null, so the rows follow the pointers. Initialisation leaves an existing
// block and its contents alone, while presets write new points into the same block, so its address
// stays valid. The colour curves are handled as a set of twelve: missing ones are added, and the
// first preset is then written over the set.
enum { PROFILE_POINTS = 201, PROFILE_BYTES = PROFILE_POINTS * (int32_t)sizeof(int16_t) };

// A curve has points 0 to 200, and many of the shapes below are mirrored about point 100.
int16_t* AnnularProfile;           // "nprof"
int16_t* AsterizeProfile;          // "aprof"
int16_t* RefractProfiles[12];      // CH, CS, CL, CHP, CSP, CLP, RH, RS, RL, RHP, RSP, RLP
int32_t LightingPeakColor[3];

static const char* const ColorProfileNames[12] = {
    "CHprof", "CSprof", "CLprof", "CHPprof", "CSPprof", "CLPprof",
    "RHprof", "RSprof", "RLprof", "RHPprof", "RSPprof", "RLPprof",
};
enum { CH, CS, CL, CHP, CSP, CLP, RH, RS, RL, RHP, RSP, RLP };

// Forgets the blocks without freeing them, so it belongs before they are made or after
// FreeLightingProfiles.
void LightingProfilesReset(void)
{
    AnnularProfile = AsterizeProfile = nullptr;
    for (int16_t*& p : RefractProfiles) p = nullptr;
    for (int32_t& c : LightingPeakColor) c = 0;
}

// The profile rows of a Lighting descriptor take the blocks' addresses.
void BindLightingProfiles(OperationDescriptor* d)
{
    // The rows end at the first zero id. Kinds outside the twelve profile slots are passed over,
    // and a block that does not exist yet leaves null in its row.
    for (int32_t r = 0; r < OP_PARAM_ROWS && d->ParamId[r]; r++) {
        int32_t slot = d->ParamKind[r] - PARAM_PROFILE0;
        if (slot < 0 || slot > 11) continue;
        if (d->OpId == OP_ASTERIZE && slot == 0) d->ParamValue[r] = AsterizeProfile;
        if (d->OpId == OP_ANNULAR && slot == 0) d->ParamValue[r] = AnnularProfile;
        if (d->OpId == OP_REFRACT) d->ParamValue[r] = RefractProfiles[slot];
    }
}

// A zero-filled block, or null after message 22.
static int16_t* NewProfile(const char* name)
{
    int16_t* p = (int16_t*)MemAlloc(PROFILE_BYTES, name);
    if (!p) ShowNumberedMessage(22, 0);
    return p;
}

// Rises with the square to 255 at the middle and falls back as a mirror image: point 50 and point
// 150 both get 63.
static void DefaultLightCurve(int16_t* p)
{
    for (int32_t v = 0; v <= 100; v++) p[v] = p[200 - v] = (int16_t)(v * v * 255 / 10000);
}

// Returns 1 only when the block cannot be made. An existing block returns early, so a curve
// already edited is not reset.
static int LightProfileInit(int16_t** slot, const char* name, int32_t opId)
{
    if (*slot) return 0;
    if (!(*slot = NewProfile(name))) return 1;
    DefaultLightCurve(*slot);
    OpBindProfile(opId, PARAM_PROFILE0, *slot);
    return 0;
}

int AnnularProfileInit(void)
{
    return LightProfileInit(&AnnularProfile, "nprof", OP_ANNULAR);
}

int AsterizeProfileInit(void)
{
    return LightProfileInit(&AsterizeProfile, "aprof", OP_ASTERIZE);
}

// Fills the gaps in the set. If one allocation fails, the blocks made so far stay bound and the
// next call continues with the missing ones.
int AllocColorProfiles(void)
{
    int made = 0;
    for (int32_t k = 0; k < 12; k++) {
        if (RefractProfiles[k]) continue;
        if (!(RefractProfiles[k] = NewProfile(ColorProfileNames[k]))) return 1;
        OpBindProfile(OP_REFRACT, PARAM_PROFILE0 + k, RefractProfiles[k]);
        made = 1;
    }
    // The preset calls this function again, but by now all twelve exist, so that inner call makes
    // nothing and the recursion ends. One new block is enough to reset the whole set.
    if (made) ColorProfilesPreset(0);
    return 0;
}

// Binding null after each free keeps the operation from holding the address of released memory;
// empty slots are skipped, so a second call does nothing.
void FreeColorProfiles(void)
{
    for (int32_t k = 0; k < 12; k++) {
        if (!RefractProfiles[k]) continue;
        MemFree(RefractProfiles[k]);
        RefractProfiles[k] = nullptr;
        OpBindProfile(OP_REFRACT, PARAM_PROFILE0 + k, nullptr);
    }
}

static void FreeLightProfile(int16_t** slot, int32_t opId)
{
    if (!*slot) return;
    MemFree(*slot);
    *slot = nullptr;
    OpBindProfile(opId, PARAM_PROFILE0, nullptr);
}

void FreeLightingProfiles(void)
{
    FreeColorProfiles();
    FreeLightProfile(&AnnularProfile, OP_ANNULAR);
    FreeLightProfile(&AsterizeProfile, OP_ASTERIZE);
}

// Saturation 100 keeps the colour and 0 gives white: 76 at 20 becomes (1520 + 20400) / 100 = 219.
// The result is stored, so it must be computed again after a colour or saturation changes; the
// presets below do not do so.
static void PeakTowardsWhite(int32_t r, int32_t g, int32_t b, int32_t s)
{
    const int32_t colour[3] = {r, g, b};
    for (int32_t c = 0; c < 3; c++) LightingPeakColor[c] = (colour[c] * s + (100 - s) * 255) / 100;
}

void AnnularComputeTint(void)
{
    PeakTowardsWhite(AnnularRed, AnnularGreen, AnnularBlue, AnnularSaturation);
}

void AsterizeComputeTint(void)
{
    PeakTowardsWhite(AsterizeArmRed, AsterizeArmGreen, AsterizeArmBlue, AsterizeCenterSaturation);
}

// ---- Annular presets ----

static int32_t AnnularPresetValue(int32_t id, int32_t v)
{
    // Gives one point of the chosen curve for v from 0 to 200. The first case falls in a straight
    // line from 255 to 0.
    switch (id) {
    case 6294: return 255 - v * 255 / 200;
    case 6296: return 96;
    case 6298:
        if (v < 150) return 0;
        // Climbs over 150 to 170, holds 255, then falls from 180 to zero at 200; point 160 gets
        // 127.
        if (v < 170) return ClampByte((v - 150) * 255 / 20);
        if (v < 180) return 255;
        return ClampByte((200 - v) * 255 / 20);
    case 6300: return (v <= 100 ? v : 200 - v) * 255 / 100;
    case 6302: {
        // Ripples 40 points long: r climbs to 30, then drops three at a time, 31 becoming 27 and
        // 39 becoming 3, so the rise is slow and the fall steep.
        int32_t r = v % 40;
        if (r > 30) r = 30 - 3 * (r - 30);
        // Each ripple peaks at r = 30, and the last factor halves the height by the end: the crest
        // is 235 at point 30 and 133 at point 190.
        return (255 - (30 - r) * (30 - r) * 255 / 900) * (400 - v) / 400;
    }
    default: {   // 6304
        // Two parabolas meet at point 50, where q is 0 and the result 150; at both ends q is 75
        // and the result 0.
        int32_t q = v < 50 ? (50 - v) * (50 - v) * 75 / 2500 : (v - 50) * (v - 50) * 75 / 22500;
        return 2 * (75 - q);
    }
    }
}

struct AnnularPresetRow {
    int32_t Id, Saturation, Red, Green, Blue, Additive;   // colour -1: unchanged
};
// The ids have to match the cases in AnnularPresetValue, whose default would draw the last curve
// for an id it does not know.
static const AnnularPresetRow AnnularPresets[] = {
    // id    sat  red  green blue add
    {6294, 50, -1, -1, -1, 0},   // "Even Glow"
    {6296, 50, -1, -1, -1, 0},   // "Flat Glare"
    {6298, 0, -1, -1, -1, 0},    // "Bright Ring"
    {6300, 0, -1, -1, -1, 0},    // "Halo"
    {6302, 20, 255, 76, 76, 0},  // "Milk Ripples"
    {6304, 0, 92, 92, 240, 1},   // "St Elmo's Fire"
};

// Makes the block if needed, without the default curve, then lets the matching row replace the
// points and settings. An unknown control changes no point or setting and still returns 0.
int AnnularPreset(int32_t control)
{
    if (!AnnularProfile && !(AnnularProfile = NewProfile("nprof"))) return 1;
    OpBindProfile(OP_ANNULAR, PARAM_PROFILE0, AnnularProfile);
    for (const AnnularPresetRow& row : AnnularPresets) {
        if (row.Id != control) continue;
        for (int32_t v = 0; v < PROFILE_POINTS; v++) AnnularProfile[v] = (int16_t)AnnularPresetValue(control, v);
        AnnularSaturation = row.Saturation;
        if (row.Red >= 0) AnnularRed = row.Red, AnnularGreen = row.Green, AnnularBlue = row.Blue;
        AnnularAdditive = row.Additive;
    }
    return 0;
}

// ---- Asterize presets ----

static void AsterizePresetCurve(int32_t id, int16_t* p)
{
    if (id == 6282) {   // "Solar Flare": the same random curve every time
        // This restarts the shared random sequence, so random draws elsewhere continue from here
        // unless they seed for themselves.
        RandomSeed(5);
        for (int32_t v = 0; v < PROFILE_POINTS; v++) p[v] = (int16_t)(RandomNext() % 256);
        return;
    }
    for (int32_t v = 0; v < PROFILE_POINTS; v++) {
        int32_t h = v <= 100 ? v : 200 - v;   // the symmetric curves are given for 0..100
        int32_t value = 0;
        switch (id) {
        // The inverted square stays broad around the middle: h = 50 still gives 192, where the
        // plain square of the next case gives 63.
        case 6274: value = ClampByte(255 - (100 - h) * (100 - h) * 255 / 10000); break;
        case 6276: value = h * h * 255 / 10000; break;
        case 6278:
        case 6280: value = h * 255 / 100; break;
        case 6284: value = 127; break;
        case 6286:
            // Two separate spikes, not mirrored: one peaks at point 75 and loses 10 per point, the
            // other peaks at 112 and loses 20. Everything else stays 0.
            if (v >= 51 && v <= 100) value = 255 - 10 * abs(75 - v);
            else if (v >= 101 && v <= 124) value = 255 - 20 * abs(112 - v);
            if (value < 0) value = 0;
            break;
        // A narrow peak at point 100 that reaches zero 64 points away on either side.
        default: value = 255 - 4 * abs(100 - v); if (value < 0) value = 0; break;   // 6288
        }
        p[v] = (int16_t)value;
    }
}

struct AsterizePresetRow {
    int32_t Id, Taper, Arms, Rotation, Saturation, Width, Additive, Spot;
};
// Where the rotation is not zero it is half of 360 divided by the arms: 6 arms give 30, 20 give 9
// and 10 give 18.
static const AsterizePresetRow AsterizePresets[] = {
    // id   taper arms rot sat width add spot
    {6274, 1, 2, 0, 50, 10, 0, 0},    // "Vert Glare"
    {6276, 1, 4, 0, 0, 10, 0, 0},     // "Four Star"
    {6278, 1, 6, 30, 0, 10, 0, 0},    // "Hex Lens"
    {6280, 0, 8, 0, 0, 10, 0, 0},     // "Oct Lens"
    {6282, 0, 1, 0, 0, 5, 0, 0},      // "Solar Flare"
    {6284, 0, 1, 0, 50, 50, 0, 0},    // "Even Glow"
    {6286, 0, 20, 9, 0, 10, 0, 0},    // "Sparkle"
    {6288, 0, 10, 18, 10, 10, 0, 0},  // "Flash"
};

// Works like AnnularPreset but leaves the arm colours alone, since the table has no columns for
// them.
int AsterizePreset(int32_t control)
{
    if (!AsterizeProfile && !(AsterizeProfile = NewProfile("aprof"))) return 1;
    OpBindProfile(OP_ASTERIZE, PARAM_PROFILE0, AsterizeProfile);
    for (const AsterizePresetRow& row : AsterizePresets) {
        if (row.Id != control) continue;
        AsterizePresetCurve(control, AsterizeProfile);
        AsterizeTaper = row.Taper;
        AsterizeArmCount = row.Arms;
        AsterizeRotation = row.Rotation;
        AsterizeCenterSaturation = row.Saturation;
        AsterizeArmWidth = row.Width;
        AsterizeAdditive = row.Additive;
        AsterizeCenterSpot = row.Spot;
    }
    return 0;
}

// ---- Refract's colour presets ----

static void ThroughSilk(int16_t** q)
{
    for (int32_t v = 0; v < PROFILE_POINTS; v++) {
        // Bands five points wide start at every 25th point; the last one, at 200, has a single
        // point.
        int32_t r = v % 25, on = r < 5;
        // Between the bands this curve keeps its earlier values, while CS and CL are zero there.
        if (on) q[CH][v] = 51;
        q[CS][v] = (int16_t)(on ? 100 : 0);
        q[CL][v] = (int16_t)(on ? 50 : 0);
        q[CHP][v] = (int16_t)(on && (v / 25) % 2 ? 100 : 0);
        q[CSP][v] = (int16_t)(on ? 100 : 0);
        // A small peak inside each band: 0, 50, 100, 50, 0.
        q[CLP][v] = (int16_t)(on ? (2 - abs(2 - r)) * 50 : 0);
        q[RH][v] = (int16_t)(315 - v * 315 / 200);
        q[RS][v] = 100;
        q[RL][v] = 50;
        q[RHP][v] = 2;
        q[RSP][v] = 0;
        // w is 0 at points 0, 80 and 160 and 40 in size at 40, 120 and 200. The next line turns
        // that into humps of height 100, 60 and 20 with zeros between them.
        int32_t w = 40 - (v + 40) % 80;
        q[RLP][v] = (int16_t)((100 - w * w / 16) * (100 - v / 2) / 100);
    }
}

static void Rainbow(int16_t** q)
{
    for (int32_t v = 0; v < PROFILE_POINTS; v++) {
        q[CS][v] = q[CHP][v] = q[CSP][v] = 0;
        q[CL][v] = 50;
        q[CLP][v] = 75;
        // The RH, RS and RL curves stay zero up to point 154; RH then runs from 315 down to 0 over
        // the last 45 points. CH is not written here.
        int on = v >= 155;
        q[RH][v] = (int16_t)(on ? 315 - (v - 155) * 315 / 45 : 0);
        q[RS][v] = q[RHP][v] = q[RSP][v] = (int16_t)(on ? 100 : 0);
        q[RL][v] = (int16_t)(on ? 50 : 0);
        // The steep triangle around 177 is cut off at 50, which leaves a plateau from 161 to 193
        // with short ramps beside it.
        q[RLP][v] = (int16_t)(on ? ClampInt(200 - abs(177 - v) * 200 / 22, 0, 50) : 0);
    }
}

static void SmoothedPass(int16_t* p, int32_t scale, int32_t n, int32_t offset)
{
    for (int32_t v = 0; v < PROFILE_POINTS; v++) p[v] = (int16_t)(SmoothedRandom(scale, n) + offset);
}

// Presets 2 and 3: random circumferential curves smoothed over the draws, fixed radial ones.
static void SunPreset(int16_t** q, int sunrise)
{
    // The fixed seed makes each preset repeatable. The curves take their draws in turn, so the
    // order of the passes below must stay as it is.
    RandomSeed(sunrise ? 9 : 11);
    for (int32_t v = 0; v < PROFILE_POINTS; v++) {
        q[CH][v] = (int16_t)(SmoothedRandom(300, 4) + 50);
        // Replaces each odd point by the average of its even neighbours once the later one exists,
        // which softens the curve further. The draw for the odd point is still taken.
        if (sunrise && v > 0 && v % 2 == 0) q[CH][v - 1] = (int16_t)((q[CH][v - 2] + q[CH][v]) / 2);
    }
    SmoothedPass(q[CHP], 30, 8, 20);
    SmoothedPass(q[CS], 175, 6, 25);
    SmoothedPass(q[CSP], 50, 6, 25);
    SmoothedPass(q[CL], 50, 4, 50);
    SmoothedPass(q[CLP], 50, 4, 25);
    for (int32_t v = 0; v < PROFILE_POINTS; v++) {
        if (sunrise) {
            int32_t a = SmoothedRandom(50, 5) + 25, b = 100 - 2 * v;
            // The falling line, 100 at the start and 0 at point 50, holds up the first points;
            // after that the random curve takes over.
            q[RHP][v] = (int16_t)(a > b ? a : b);
            // Starts at 120, reaches 62 at point 29, jumps to 0 at 30 and then climbs slowly to
            // 56; the other preset climbs to 255.
            q[RH][v] = (int16_t)(v < 30 ? 120 - 2 * v : (v - 30) / 3);
            q[RS][v] = 50;
            q[RLP][v] = (int16_t)(v < 40 ? 100 - v : v < 100 ? 60 : Clamp0To100(60 - (v - 100) * 6 / 10));
        } else {
            int32_t a = SmoothedRandom(30, 10) + v / 6, b = 100 - 3 * v;
            q[RHP][v] = (int16_t)(a > b ? a : b);
            q[RH][v] = (int16_t)(v < 30 ? 120 - 2 * v : (v - 30) * 3 / 2);
            q[RS][v] = 100;
            int32_t c = Clamp0To100(50 - (v - 100) / 2), d = 100 - v;
            q[RLP][v] = (int16_t)(c > d ? c : d);
        }
        int32_t e = v / 2, f = 100 - 2 * v;
        // The larger of a rising and a falling line makes a valley: 100 at the start, 20 at point
        // 40 and 100 again at the end.
        q[RSP][v] = (int16_t)(e > f ? e : f);
        q[RL][v] = (int16_t)(50 - v / 8);
    }
}

// Makes missing blocks first, which may write preset 0 before the requested one. An unknown number
// leaves the curves as they are and returns 0; 1 means a block could not be made.
int ColorProfilesPreset(int32_t preset)
{
    if (AllocColorProfiles()) return 1;
    switch (preset) {
    case 0: ThroughSilk(RefractProfiles); break;
    case 1: Rainbow(RefractProfiles); break;
    case 2: SunPreset(RefractProfiles, 0); break;
    case 3: SunPreset(RefractProfiles, 1); break;
    default: break;
    }
    return 0;
}
