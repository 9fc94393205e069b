// Particle-system files (".psy"): pairs of whitespace-separated tokens, a key and its value,
// the first key "qvpsystem". The reader trusts nothing: every token is bounded, every count
// checked before it sizes a block, and every problem is one numbered "PSL Error" box.
#include "ops/generators/particles.h"

#include <cctype>
#include <cstdarg>
#include <cstddef>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "core/host.h"
#include "core/memory.h"
#include "core/messages.h"
#include "core/safefile.h"
#include "display/palette.h"
#include "services/globaltables.h"

// Reads a particle system from its text form into a record and writes it back the same way.
// ReadParticleSystem sets defaults, then takes tokens two at a time from ReadToken and hands each
// pair to ReadPair, which fills the record through key tables and allocates the blocks; with
// generate set it goes on to load the palette and call GenerateParticles. What spans several pairs
// is kept in one PsyReader. WriteParticleSystem puts forcecount before the force blocks, because
// the reader must have allocated the list when the first "force" arrives.
enum { PSY_KEY_MAX = 79, PSY_VALUE_MAX = 371, PSY_TOKEN_ROOM = 400 };

// Overwrites the two block pointers without freeing them, so a record that still owns blocks has
// to go through FreeParticleSystem first.
void InitParticleSystem(ParticleSystemRecord* s)
{
    s->palette[0] = 0;
    s->x = s->y = s->z = 0;
    s->xv = s->yv = s->zv = 0;
    s->maxv = s->advancerange = s->timeadvancerange = s->minsrad = s->zscale = 0;
    s->particlecount = s->forcecount = 0;
    s->additive = s->twodee = s->stickypalette = s->areamode = 0;
    s->seed = s->palettewrap = s->agewrap = s->clip = 1;
    s->minsize = s->maxsize = 1.0f;
    s->particles = nullptr;
    s->forces = nullptr;
}

void InitParticleForce(ParticleForceRecord* f)
{
    f->ftype = FORCE_LINEAR;
    f->fxw = f->fyw = f->fzw = 0;
    f->fxv = f->fyv = 0;
    f->ftx = f->fty = f->ftz = 0;
    f->fdecay = f->fbegin = 0;
    f->fend = 1.0f;
    // Factors of 1 at both ends leave ComputeParticle's products unchanged, so a block that names
    // none of these keys alters no size, fade or turbulence.
    f->sizestart = f->sizeend = f->fadestart = f->fadeend = 1.0f;
    f->turbstart = f->turbend = f->pastart = f->paend = f->vsstart = f->vsend = 1.0f;
    f->fseed = 1;
    f->enable = 1;
}

// Nulling the pointers lets a second call do nothing. RenderParticleTestFile relies on that when a
// failed read has already freed the system.
void FreeParticleSystem(ParticleSystemRecord* s)
{
    if (s->particles) MemFree(s->particles);
    if (s->forces) MemFree(s->forces);
    s->particles = nullptr;
    s->forces = nullptr;
    s->particlecount = s->forcecount = 0;
}

// A blank would end the token in the file, so "my fire.pal" is stored as "my|fire.pal"; ReadPair
// turns the bars back.
void BlanksToBars(char* text)
{
    for (; *text; text++)
        if (*text == ' ') *text = '|';
}

static int SameWord(const char* a, const char* b)
{
    for (; *a && *b; a++, b++)
        if (tolower((unsigned char)*a) != tolower((unsigned char)*b)) return 0;
    // Equal only when both words end together: "size" against "sizestart" stops after four letters
    // and gives 0.
    return *a == *b;
}

// The next token, at most room - 1 characters kept; *length is its whole length. 0 at the
// end of the file.
static int ReadToken(FILE* in, char* out, size_t room, size_t* length)
{
    int c;
    do c = fgetc(in);
    while (c != EOF && isspace(c));
    if (c == EOF) return 0;
    size_t n = 0;
    // Counts on past the room without storing, so the caller can tell a cut token by its length.
    // The white space that ends the token is consumed with it.
    for (; c != EOF && !isspace(c); c = fgetc(in), n++)
        if (n + 1 < room) out[n] = (char)c;
    out[n + 1 < room ? n : room - 1] = 0;
    *length = n;
    return 1;
}

static int32_t ToInt(const char* text)
{
    // strtoll reads text without digits as 0 and holds overflow at its own limits; the next line
    // narrows to 32 bits, so "99999999999" becomes 2147483647.
    long long v = strtoll(text, nullptr, 10);
    return v > INT32_MAX ? INT32_MAX : v < INT32_MIN ? INT32_MIN : (int32_t)v;
}

static float ToFloat(const char* text)
{
    return strtof(text, nullptr);
}

struct FloatKey {
    const char* Key;
    size_t Offset;
};
// The key is the member's own name, so renaming a member changes the file format. The member must
// be a float, since ReadPair stores through a float pointer.
#define SYS_FLOAT(name) {#name, offsetof(ParticleSystemRecord, name)}
static const FloatKey SystemFloats[] = {
    SYS_FLOAT(x),  SYS_FLOAT(y),  SYS_FLOAT(z),      SYS_FLOAT(xw),           SYS_FLOAT(yw),
    SYS_FLOAT(zw), SYS_FLOAT(xv), SYS_FLOAT(yv),     SYS_FLOAT(zv),           SYS_FLOAT(zscale),
    SYS_FLOAT(advancerange),      SYS_FLOAT(timeadvancerange), SYS_FLOAT(minspacing), SYS_FLOAT(maxv),
    SYS_FLOAT(minsrad),
};
#define SYS_INT(name) {#name, offsetof(ParticleSystemRecord, name)}
static const FloatKey SystemInts[] = {
    SYS_INT(areamode), SYS_INT(palettewrap), SYS_INT(stickypalette), SYS_INT(agewrap),
    SYS_INT(seed),     SYS_INT(clip),        SYS_INT(additive),      SYS_INT(twodee),
};

// Force keys: the field and the error number of the key before any "force".
struct ForceKey {
    const char* Key;
    size_t Offset;
    int32_t Error;
    int32_t IsInt;
};
#define FORCE_KEY(name, error, isInt) {#name, offsetof(ParticleForceRecord, name), error, isInt}
// The numbers are not unique: fxw, fyw, fzw and fxv share 13, and pastart and enable share 32, so
// one number can stand for several keys.
static const ForceKey ForceKeys[] = {
    FORCE_KEY(fxw, 13, 0),       FORCE_KEY(fyw, 13, 0),     FORCE_KEY(fzw, 13, 0),       FORCE_KEY(fxv, 13, 0),
    FORCE_KEY(fyv, 14, 0),       FORCE_KEY(fzv, 15, 0),     FORCE_KEY(fdecay, 16, 0),    FORCE_KEY(fseed, 17, 1),
    FORCE_KEY(fbegin, 18, 0),    FORCE_KEY(fend, 19, 0),    FORCE_KEY(ftx, 20, 0),       FORCE_KEY(fty, 21, 0),
    FORCE_KEY(ftz, 22, 0),       FORCE_KEY(ftr, 23, 0),     FORCE_KEY(fta, 24, 0),       FORCE_KEY(sizestart, 26, 0),
    FORCE_KEY(sizeend, 27, 0),   FORCE_KEY(fadestart, 28, 0), FORCE_KEY(fadeend, 29, 0), FORCE_KEY(turbstart, 30, 0),
    FORCE_KEY(turbend, 31, 0),   FORCE_KEY(pastart, 32, 0), FORCE_KEY(paend, 33, 0),     FORCE_KEY(vsstart, 34, 0),
    FORCE_KEY(vsend, 35, 0),     FORCE_KEY(enable, 32, 1),
};

// The index is the value kept in ftype, for reading and writing alike, so the order has to match
// the FORCE_ constants.
static const char* const ForceTypeWords[] = {"linear", "radial", "constant", "vortex"};

struct PsyReader {
    ParticleSystemRecord* System;
    int32_t Generate;
    int32_t Force;          // index of the current block, -1 before the first
    int32_t Blocks;         // force blocks read
    int32_t SawParticles;   // "particlecount" read once
    // Bounds forcecount. It is 0 when the size could not be taken, which refuses any count of 1 or
    // more.
    int64_t Bytes;          // the file's size
};

// One key and its value; 0 or the error number.
static int32_t ReadPair(PsyReader* r, const char* key, const char* value, size_t valueLength)
{
    ParticleSystemRecord* s = r->System;
    for (const FloatKey& k : SystemFloats)
        if (SameWord(key, k.Key)) {
            *(float*)((char*)s + k.Offset) = ToFloat(value);
            return 0;
        }
    for (const FloatKey& k : SystemInts)
        if (SameWord(key, k.Key)) {
            *(int32_t*)((char*)s + k.Offset) = ToInt(value);
            return 0;
        }
    if (SameWord(key, "qvpsystem")) return 0;
    if (SameWord(key, "particlecount")) {
        // A second count would allocate again and lose the first block.
        if (r->SawParticles) return 4;
        r->SawParticles = 1;
        s->particlecount = ToInt(value);
        // A plain parse keeps the count and leaves particles null; a count below 1 is accepted and
        // allocates nothing.
        if (r->Generate && s->particlecount >= 1) {
            if ((uint64_t)s->particlecount * sizeof(ParticleRecord) > UINT32_MAX) return 5;
            s->particles = (ParticleRecord*)MemAlloc((uint32_t)s->particlecount * sizeof(ParticleRecord), "parti");
            if (!s->particles) return 5;
        }
        return 0;
    }
    if (SameWord(key, "forcecount")) {
        if (s->forces) return 6;
        s->forcecount = ToInt(value);
        if (s->forcecount >= 1) {
            // Each block takes at least the 7 bytes of "force 1": a larger count can only end
            // in error 24, and a few bytes would otherwise ask for gigabytes.
            if (s->forcecount > r->Bytes / 7) return 7;
            if ((uint64_t)s->forcecount * sizeof(ParticleForceRecord) > UINT32_MAX) return 7;
            // The blocks are not set up here. Each is initialised at its "force" key, and error 24
            // refuses a file that leaves some of them unread.
            s->forces = (ParticleForceRecord*)MemAlloc((uint32_t)s->forcecount * sizeof(ParticleForceRecord), "force");
            if (!s->forces) return 7;
        }
        return 0;
    }
    if (SameWord(key, "minsize")) {
        // Whichever bound is read last wins and drags the other along, so minsize stays at or
        // below maxsize: from the default 1 and 1, "minsize 3" makes both 3, and a following
        // "maxsize 5" gives 3 and 5.
        s->minsize = ToFloat(value);
        if (s->maxsize < s->minsize) s->maxsize = s->minsize;
        return 0;
    }
    if (SameWord(key, "maxsize")) {
        s->maxsize = ToFloat(value);
        if (s->minsize > s->maxsize) s->minsize = s->maxsize;
        return 0;
    }
    if (SameWord(key, "dist")) {
        if (SameWord(value, "circular")) s->dist = 1;
        else if (SameWord(value, "square")) s->dist = 0;
        else return 25;
        return 0;
    }
    if (SameWord(key, "palette")) {
        // A longer name would be cut and name another file.
        if (valueLength >= sizeof s->palette) return 3;
        memcpy(s->palette, value, valueLength + 1);
        for (char* p = s->palette; *p; p++)
            if (*p == '|') *p = ' ';
        return 0;
    }
    if (SameWord(key, "force")) {
        if (!s->forces) return 9;
        r->Blocks++;
        // The next index must stay below the allocated count: with forcecount 2 a third block is
        // refused before anything is written.
        if (r->Force + 1 >= s->forcecount) return 10;
        r->Force++;
        InitParticleForce(&s->forces[r->Force]);
        return 0;
    }
    // Null until the first "force", which is how a force key that comes too early is noticed.
    ParticleForceRecord* f = r->Force >= 0 ? &s->forces[r->Force] : nullptr;
    if (SameWord(key, "ftype")) {
        if (!f) return 12;
        for (int32_t t = 0; t < 4; t++)
            if (SameWord(value, ForceTypeWords[t])) {
                f->ftype = t;
                return 0;
            }
        return 11;
    }
    for (const ForceKey& k : ForceKeys)
        if (SameWord(key, k.Key)) {
            if (!f) return k.Error;
            if (k.IsInt) *(int32_t*)((char*)f + k.Offset) = ToInt(value);
            else *(float*)((char*)f + k.Offset) = ToFloat(value);
            return 0;
        }
    // An unknown key stops the reading, so a new field needs its table entry before a file may
    // carry it.
    return 3;
}

// After any non-zero return the system owns no blocks; after 0 the caller has to free it. With
// generate 0 the file is only parsed: no particles are allocated and the palette is left alone.
int ReadParticleSystem(const char* fileName, ParticleSystemRecord* s, int32_t generate)
{
    InitParticleSystem(s);
    PsyReader r = {s, generate, -1, 0, 0, 0};
    int32_t error = 0;
    int named = fileName && fileName[0];
    FILE* in = named ? fopen(fileName, "rb") : nullptr;
    if (!in && named) error = 2;
    if (in && (fseek(in, 0, SEEK_END) || (r.Bytes = ftell(in)) < 0 || fseek(in, 0, SEEK_SET))) r.Bytes = 0;
    if (in) {
        char key[PSY_TOKEN_ROOM], value[PSY_TOKEN_ROOM];
        size_t keyLength = 0, valueLength = 0;
        for (int first = 1; !error; first = 0) {
            // A last key without a value ends the loop without an error, and so does an empty
            // file, which leaves the defaults.
            if (!ReadToken(in, key, sizeof key, &keyLength) || !ReadToken(in, value, sizeof value, &valueLength)) break;
            if (first && !SameWord(key, "qvpsystem")) error = 8;
            // Over-long tokens are no key or value of the format.
            int32_t e = keyLength > PSY_KEY_MAX || valueLength > PSY_VALUE_MAX ? 3 : ReadPair(&r, key, value, valueLength);
            if (e) error = e;
        }
        fclose(in);
        // Checked after an early stop too, so 24 replaces the earlier number whenever the blocks
        // read differ from forcecount.
        if (s->forcecount != r.Blocks) error = 24;
    }
    if (error) {
        FreeParticleSystem(s);
        char text[80];
        snprintf(text, sizeof text, "PSL Error #%d - Particle System Creation Failed", (int)error);
        Host.MessageBox(text, "Note!", HOSTICON_STOP);
    }
    // No name means an empty system, not an error: no box is shown and 0 is returned.
    if (!named) {
        FreeParticleSystem(s);
        return 0;
    }
    if (error) return error;
    // The palette is read for drawing only, so one run (a parse, then a read that generates)
    // reports a palette that cannot be read once, and the loader names it; the colours there
    // are stay then. A system that names no palette keeps them without a word.
    if (ParticlePalette && generate && s->palette[0]) {
        // Loaded into a copy, so that a failed load leaves the current particle palette as it was.
        PaletteRecord loaded = *ParticlePalette;
        if (LoadPaletteFile(s->palette, &loaded) == 0) *ParticlePalette = loaded;
    }
    if (generate && s->particlecount >= 1 && s->particles) {
        int rc = GenerateParticles(s);
        // A stop or an unreachable selection comes back as GenerateParticles' own code, without a
        // PSL box.
        if (rc) {
            FreeParticleSystem(s);
            return rc;
        }
    }
    return 0;
}

static int Put(SafeFile* out, const char* format, ...) __attribute__((format(printf, 2, 3)));
static int Put(SafeFile* out, const char* format, ...)
{
    char line[600];
    va_list args;
    va_start(args, format);
    int n = vsnprintf(line, sizeof line, format, args);
    va_end(args);
    // A line that would be cut counts as a failure and is not written. A float takes at most 47
    // characters with %f, so the numeric lines have ample room.
    if (n < 0 || (size_t)n >= sizeof line) return 1;
    return SafeFileWrite(out, line, (uint32_t)n);
}

int WriteParticleSystem(const char* fileName, const ParticleSystemRecord* s)
{
    SafeFile out;
    if (!fileName || !fileName[0] || SafeFileOpen(&out, fileName)) {
        ShowNumberedMessage2(84, 0, fileName ? fileName : "");
        return 1;
    }
    // The results are gathered in rc, so one failed line is enough to abandon the file at the end.
    int rc = Put(&out, "qvpsystem 1\n");
    rc |= Put(&out, "particlecount %d\n", (int)s->particlecount);
    rc |= Put(&out, "forcecount %d\n", (int)s->forcecount);
    // %f keeps six decimals: 0.1234567 is stored as 0.123457.
    rc |= Put(&out, "x %f y %f z %f\n", s->x, s->y, s->z);
    rc |= Put(&out, "xw %f yw %f zw %f\n", s->xw, s->yw, s->zw);
    rc |= Put(&out, "xv %f yv %f zv %f\n", s->xv, s->yv, s->zv);
    rc |= Put(&out, "zscale %f\n", s->zscale);
    rc |= Put(&out, "minsize %f maxsize %f\n", s->minsize, s->maxsize);
    rc |= Put(&out, "advancerange %f timeadvancerange %f\n", s->advancerange, s->timeadvancerange);
    rc |= Put(&out, "dist %s\n", s->dist ? "circular" : "square");
    rc |= Put(&out, "minsrad %f\n", s->minsrad);
    rc |= Put(&out, "areamode %d\npalettewrap %d\nstickypalette %d\nagewrap %d\n", (int)s->areamode,
              (int)s->palettewrap, (int)s->stickypalette, (int)s->agewrap);
    rc |= Put(&out, "seed %d\nclip %d\nadditive %d\ntwodee %d\n", (int)s->seed, (int)s->clip, (int)s->additive,
              (int)s->twodee);
    // An empty name written as a bare key would take the next token as its value.
    if (s->palette[0]) {
        char name[PARTICLE_PALETTE_NAME];
        snprintf(name, sizeof name, "%s", s->palette);
        BlanksToBars(name);
        rc |= Put(&out, "palette %s\n", name);
    }
    for (int32_t i = 0; s->forces && i < s->forcecount; i++) {
        const ParticleForceRecord& f = s->forces[i];
        rc |= Put(&out, "\nforce %d\n", (int)(i + 1));
        // A type outside 0..3 would index past the words. Its line is left out, and the block
        // reads back as linear, the default.
        if (f.ftype >= 0 && f.ftype <= 3) rc |= Put(&out, "ftype %s\n", ForceTypeWords[f.ftype]);
        rc |= Put(&out, "enable %d\n", (int)f.enable);
        rc |= Put(&out, "fbegin %f fend %f\n", f.fbegin, f.fend);
        rc |= Put(&out, "fxw %f fyw %f fzw %f\n", f.fxw, f.fyw, f.fzw);
        rc |= Put(&out, "fxv %f fyv %f fzv %f\n", f.fxv, f.fyv, f.fzv);
        rc |= Put(&out, "ftr %f fta %f\n", f.ftr, f.fta);
        rc |= Put(&out, "fdecay %f\n", f.fdecay);
        rc |= Put(&out, "sizestart %f sizeend %f\n", f.sizestart, f.sizeend);
        rc |= Put(&out, "fadestart %f fadeend %f\n", f.fadestart, f.fadeend);
        rc |= Put(&out, "turbstart %f turbend %f\n", f.turbstart, f.turbend);
        rc |= Put(&out, "pastart %f paend %f\n", f.pastart, f.paend);
        rc |= Put(&out, "vsstart %f vsend %f\n", f.vsstart, f.vsend);
        rc |= Put(&out, "ftx %f fty %f ftz %f\n", f.ftx, f.fty, f.ftz);
    }
    // The commit runs only when each line was written; a failure of either kind aborts the file
    // and returns 1.
    if (rc || SafeFileCommit(&out)) {
        SafeFileAbort(&out);
        ShowWriteFailed(fileName, &out);
        return 1;
    }
    return 0;
}
