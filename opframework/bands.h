// Banded runs: the rows of a run cut into bands that band threads and the calling (window)
// thread work at once. Only workers that read nothing the run changes and write only their own
// pixels run so (OPF_BANDS), and their bytes are then the same however the rows are cut. The
// calling thread hands the bands out in waves that end after a few hundredths of a second,
// however many rows that is, and between waves only steps the progress report: the bar moves, a
// Stop ends the run after the wave that runs (the rows above it done, none below), and band
// threads never call the host. A band that throws (a failed allocation) fails the run: the
// calling thread shows the memory message once every band has ended, and the pool goes on.
#pragma once
#include <cstdint>

#include "core/threadslot.h"

enum {
    BAND_ROWS = 16,        // the least rows of a band: a region of no more rows runs on the calling thread
    BAND_SETUP_SHARE = 8   // a band is at least this many times its set-up
};

// What RunBands gives back.
enum { BANDS_DONE = 0, BANDS_STOPPED = 1, BANDS_FAILED = 2 };

extern int32_t BandThreadsWanted;    // threads asked for a banded run; 0 follows QV_THREADS, else the machine
extern int32_t BandThreadsLastRun;   // threads the last RunBands used; 1 when it ran on the calling thread
extern double BandWaveSeconds;       // how long a wave lasts: the bar moves and a Stop is seen that often
// Test hook: every band that holds this row throws a failed allocation before it is worked, in
// every run and on any number of threads, as a band whose memory is not there (-1: none).
extern int32_t BandFailRow;

// Works rows top..bottom on scratch set `slot` (0 .. the job's Slots - 1); never calls the host.
typedef void (*BandWorkFn)(void* context, int32_t slot, int32_t top, int32_t bottom);
// Called on the calling thread before the rows up to `bottom` are worked.
typedef void (*BandWaveFn)(void* context, int32_t bottom);
// Puts rows top..bottom back as they were before the run, so that they can be worked again;
// 0, or non-zero when it cannot.
typedef int (*BandRestoreFn)(void* context, int32_t top, int32_t bottom);

// Filled by field name: what a job leaves out keeps the value given here.
struct BandJob {
    BandWorkFn Work = nullptr;
    BandWaveFn BeforeWave = nullptr;   // or null
    BandRestoreFn Restore = nullptr;   // or null: a band that throws fails the run
    void* Context = nullptr;
    int32_t Top = 0, Bottom = 0;       // the rows, inclusive
    int32_t ProgressBase = 0;          // the progress report steps to Top - ProgressBase + the rows done
    int32_t Slots = THREAD_SLOTS;      // scratch sets the work has: the most threads it may use
    int32_t MinRows = BAND_ROWS;       // the least rows of a band that the pace allows; BAND_ROWS when smaller
    // Rows' worth of time a band spends before its first row (sums over the rows above it): a
    // band, on the calling thread too, is then made BAND_SETUP_SHARE times that at least, so
    // the set-up costs a small share whatever the threads.
    int32_t SetupRows = 0;
    // 1: the work is the caller's own loop, which reads only what it does not change and
    // writes only its rows, and may run in bands whatever operation is current; 0: the
    // current operation's descriptor decides (BandThreadsForCurrentOp).
    int Own = 0;
};

// The threads a banded run may use: BandThreadsWanted, else QV_THREADS when it is a number
// above 0, else the machine's processors; 1 .. THREAD_SLOTS.
int32_t BandThreadsAvailable(void);
// The threads the current operation's worker may use now: BandThreadsAvailable() when its
// descriptor lets it run in bands (under a channel transfer mode if it combines), else 1.
int32_t BandThreadsForCurrentOp(void);
// The threads RunBands would give the job now, 1 .. its Slots: min(BandThreadsForCurrentOp(),
// Slots) (BandThreadsAvailable() for a job of the caller's own), and no more than can each have
// MinRows of its rows. A worker asks before it sets scratch aside: more sets would never be used.
int32_t BandThreadsFor(const BandJob& job);
// Works the job's rows, in bands on BandThreadsFor(job) threads when that is more than one,
// else row by row on the calling thread as a row loop does: a progress step, BeforeWave and
// the row (a job with a set-up: its least band at a time). BANDS_DONE when every row was
// worked; BANDS_STOPPED when a step asked to stop: the rows from Top up to some row are done
// and none after it; BANDS_FAILED when a band threw on one thread or its rows could not be put
// back, after message 22: the rows are done in part.
int RunBands(const BandJob& job);

// Back to the start values (tests shorten the waves); the threads already made stay.
void BandsReset(void);
