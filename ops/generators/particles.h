// Particle systems: the records that hold one in memory, its ".psy" text file, the creation of
// its particles and their rendering at the time line's frame (the Particles operation and the
// key R test render).
#pragma once
#include <cstdint>

struct ImageRecord;

enum ParticleAreaMode {
    PARTICLE_AREA_IGNORE = 0,
    PARTICLE_AREA_PATH = 1,
    PARTICLE_AREA_XLATHE = 2,
    PARTICLE_AREA_YLATHE = 3,
    PARTICLE_AREA_ZLATHE = 4,
    PARTICLE_AREA_SPIRAL = 5,
    PARTICLE_AREA_UNIT = 6,
};

enum ParticleForceType { FORCE_LINEAR = 0, FORCE_RADIAL, FORCE_CONSTANT, FORCE_VORTEX };

struct ParticleRecord {
    float BirthX, BirthY, BirthZ;
    float UnitX, UnitY, UnitZ;
    float PosX, PosY, PosZ;
    float VelX, VelY, VelZ;
    float Advance;
    float Size;
    float DrawSize;
    float Fade;
    float Age;
    float PaletteAdvance;
    float TimeAdvance;
};
static_assert(sizeof(ParticleRecord) == 76, "19 float32 values a particle");

struct ParticleForceRecord {
    int32_t ftype;
    float fxw, fyw, fzw;
    float fxv, fyv, fzv;
    float ftx, fty, ftz;
    float ftr;
    float fta;
    float fdecay;
    float sizestart, sizeend;
    float fadestart, fadeend;
    float turbstart, turbend;
    float pastart, paend;
    float vsstart, vsend;
    float fbegin, fend;
    int32_t fseed;
    int32_t enable;
};

enum { PARTICLE_PALETTE_NAME = 260 };

struct ParticleSystemRecord {
    int32_t particlecount;
    float x, y, z;
    float xw, yw, zw;
    float xv, yv, zv;
    float minsize, maxsize;
    float advancerange;
    float timeadvancerange;
    float minspacing;
    int32_t dist;
    float minsrad;
    float maxv;
    float zscale;
    int32_t palettewrap;
    int32_t stickypalette;
    int32_t agewrap;
    int32_t seed;
    int32_t clip;
    int32_t additive;
    int32_t twodee;
    int32_t areamode;
    ParticleRecord* particles;   // "parti", only after a generating read
    int32_t forcecount;
    ParticleForceRecord* forces;   // "force"
    char palette[PARTICLE_PALETTE_NAME];
};

// Reader results besides the file's error numbers: the user stopped the creation of the
// particles (no message); a lathe mode found no selected pixel to be born on (message 65).
enum { PSL_STOPPED = 1000, PSL_UNREACHABLE = 1001 };
// A lathe mode gives up after this many candidates for one particle.
enum { PARTICLE_LATHE_TRIES = 100000 };

void InitParticleSystem(ParticleSystemRecord* system);
void InitParticleForce(ParticleForceRecord* force);
void FreeParticleSystem(ParticleSystemRecord* system);
// 0, the file's error number (shown once in a "PSL Error" box), or PSL_STOPPED / PSL_UNREACHABLE;
// generate 1 also creates the particles. An empty name gives an empty system and 0.
int ReadParticleSystem(const char* fileName, ParticleSystemRecord* system, int32_t generate);
// Through a temporary file: 0 written; 1 after message 84 (cannot create) or 26 (a write
// failed, the old file kept).
int WriteParticleSystem(const char* fileName, const ParticleSystemRecord* system);
void BlanksToBars(char* text);

// Simulation and drawing.
float ParticleRandomUnit(void);
float ParticleRandomSigned(void);
void ParticleBoxPosition(const ParticleSystemRecord* system, ParticleRecord* particle, int32_t scaled);
void ParticleDiscPosition(const ParticleSystemRecord* system, ParticleRecord* particle);
// 0, PSL_STOPPED or PSL_UNREACHABLE.
int GenerateParticles(ParticleSystemRecord* system);
int CompareParticleDepth(const void* a, const void* b);
void RenderParticles(ParticleSystemRecord* system, ImageRecord* image);

// The operation's state.
extern ParticleSystemRecord ParticleOpSystem;
extern ImageRecord* ParticleTargetImage;
extern uint8_t* ParticleTargetMask;
extern int32_t ParticleSetupFailed;
extern const char ParticleTestFile[];   // what key R renders

// Key R: the test file rendered into the first view's image, with undo and a repaint.
void RenderParticleTestFile(void);
