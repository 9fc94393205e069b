// Banded runs: the rows of a run cut into bands that band threads and the calling (window)
// thread work at once. Only workers that read nothing the run changes and write only their own
// pixels run so (OPF_BANDS), and their bytes are then the same however the rows are cut. The
// calling thread hands the bands out in waves of a few hundredths of a second and, between
// waves only, steps the progress report: the bar moves, a Stop ends the run after the wave that
// runs (the rows above it done, none below), and band threads never call the host.
#pragma once
#include <cstdint>

enum {
    BAND_ROWS = 16   // the least rows of a band: a region of no more rows runs on the calling thread
};

extern int32_t BandThreads;      // threads of a banded run; 0 follows QV_THREADS, else the machine
extern int32_t BandRunThreads;   // threads the last RunBands used; 1 when it ran on the calling thread

// Works rows top..bottom on scratch set `slot` (0 .. the job's Slots - 1); never calls the host.
typedef void (*BandWorkFn)(void* context, int32_t slot, int32_t top, int32_t bottom);
// Called on the calling thread before the rows up to `bottom` are worked.
typedef void (*BandWaveFn)(void* context, int32_t bottom);

struct BandJob {
    BandWorkFn Work;
    BandWaveFn BeforeWave;   // or null
    void* Context;
    int32_t Top, Bottom;     // the rows, inclusive
    int32_t ProgressBase;    // the progress report steps to (the next row to work - ProgressBase)
    int32_t Slots;           // scratch sets the work has: the most threads it may use
    int32_t MinRows;         // the least rows of a band; BAND_ROWS when smaller
    // 1: the work is the caller's own loop, which reads only what it does not change and
    // writes only its rows, and may run in bands whatever operation is current; 0: the
    // current operation's descriptor decides (OpBandThreads).
    int Own;
};

// The threads a banded run may use: BandThreads, else QV_THREADS, else the machine's
// processors; 1 .. THREAD_SLOTS.
int32_t BandThreadCount(void);
// The threads the current operation's worker may use now: BandThreadCount() when its
// descriptor lets it run in bands (under a channel transfer mode if it combines), else 1.
int32_t OpBandThreads(void);
// Works the job's rows, in bands on up to min(OpBandThreads(), Slots) threads (BandThreadCount()
// for a job of the caller's own) when there are
// more rows than a band, else row by row on the calling thread as a row loop does: a progress
// step, BeforeWave and the row. 0 when every row was worked, 1 when a step asked to stop:
// then the rows before the step are done and none after it.
int RunBands(const BandJob& job);

// Back to the start values (tests); the threads already made stay.
void BandsReset(void);
