// Banded runs: a pool of band threads made on first use and kept, waves of bands handed out
// by the calling thread, which works bands of each wave itself and steps the progress report
// between waves. A wave ends only when every band taken in it is done, so nothing the workers
// touch changes while a message dispatched by the progress pump runs.
#include "opframework/bands.h"

#include <atomic>
#include <chrono>
#include <climits>
#include <condition_variable>
#include <cstdlib>
#include <mutex>
#include <new>
#include <thread>

#include "core/messages.h"
#include "core/threadslot.h"
#include "core/transfer.h"
#include "opframework/opregistry.h"
#include "services/currentop.h"
#include "services/progress.h"

int32_t BandThreadsWanted;
int32_t BandThreadsLastRun;
// A wave lasts about this long: the bar moves and a Stop is seen that often.
static const double WAVE_SECONDS = 0.06;
double BandWaveSeconds = WAVE_SECONDS;
int32_t BandFailRow = -1;

namespace {

typedef std::chrono::steady_clock Clock;

// What one wave hands out: band i is rows Top + i x Rows .. on, within Bottom, worked on the
// taking thread's slot. No band is taken after Deadline.
struct Wave {
    BandWorkFn Work;
    void* Context;
    int32_t Top, Bottom, Rows, Count;
    Clock::time_point Deadline;
};

// What the band threads share. Fields other than the atomics change only under Lock, while
// no thread is inside a wave.
struct BandPool {
    std::mutex Lock;
    std::condition_variable Wake;   // a wave opened
    std::condition_variable Idle;   // a thread left a wave
    uint64_t Serial = 0;            // counts the waves opened
    bool Open = false;              // the wave may still be entered
    int32_t Threads = 0;            // threads of the wave, the calling thread included
    int32_t Made = 0;               // band threads made (slots 1 .. Made)
    int32_t Inside = 0;             // band threads in the wave
    Wave Current{};
    std::atomic<int32_t> Next{0};   // the next band to take
    std::atomic<int> Failed{0};     // a band of the run threw
};

// Made once and never destroyed: its threads sleep until the process ends.
BandPool& Pool(void)
{
    static BandPool* pool = new BandPool;
    return *pool;
}

// The work on rows top..bottom, or the failure a test asks for among them.
void WorkRows(BandWorkFn work, void* context, int32_t slot, int32_t top, int32_t bottom)
{
    if (BandFailRow >= top && BandFailRow <= bottom) throw std::bad_alloc();
    work(context, slot, top, bottom);
}

// Works band i of the wave on `slot`; false when it threw: that fails the run and ends the
// handing out.
bool WorkBand(BandPool& p, const Wave& w, int32_t slot, int32_t i)
{
    try {
        const int32_t first = w.Top + i * w.Rows, last = first + w.Rows - 1;
        WorkRows(w.Work, w.Context, slot, first, last < w.Bottom ? last : w.Bottom);
        return true;
    } catch (...) {
        p.Failed.store(1);
        p.Next.store(w.Count);
        return false;
    }
}

// Takes the wave's bands until none is left or its time is up. Every band taken is worked, so
// the bands done are the wave's first ones.
void WorkBands(BandPool& p, const Wave& w, int32_t slot)
{
    while (Clock::now() < w.Deadline) {
        const int32_t i = p.Next.fetch_add(1);
        if (i >= w.Count || !WorkBand(p, w, slot, i)) return;
    }
}

void BandThreadMain(int32_t slot)
{
    ThreadSlot = slot;
    BandPool& p = Pool();
    uint64_t seen = 0;
    std::unique_lock<std::mutex> hold(p.Lock);
    for (;;) {
        p.Wake.wait(hold, [&] { return p.Serial != seen; });
        seen = p.Serial;
        if (!p.Open || slot >= p.Threads) continue;
        p.Inside++;
        const Wave wave = p.Current;
        hold.unlock();
        WorkBands(p, wave, slot);
        hold.lock();
        p.Inside--;
        p.Idle.notify_all();
    }
}

// Makes band threads up to slot threads - 1; the threads there are.
int32_t EnsureThreads(BandPool& p, int32_t threads)
{
    std::lock_guard<std::mutex> hold(p.Lock);
    while (p.Made + 1 < threads) {
        try {
            std::thread(BandThreadMain, p.Made + 1).detach();
        } catch (...) {
            break;   // no more threads to be had: the run uses those there are
        }
        p.Made++;
    }
    return p.Made + 1 < threads ? p.Made + 1 : threads;
}

// Works the wave on `threads` threads; returns when every band taken is done, with the count
// of bands taken. The calling thread works the first band whatever the time, so each wave
// moves on.
int32_t RunWave(BandPool& p, const Wave& wave, int32_t threads)
{
    {
        std::lock_guard<std::mutex> hold(p.Lock);
        p.Current = wave;
        p.Threads = threads;
        p.Next.store(1);
        p.Open = true;
        p.Serial++;
    }
    p.Wake.notify_all();
    if (WorkBand(p, wave, 0, 0)) WorkBands(p, wave, 0);
    std::unique_lock<std::mutex> hold(p.Lock);
    p.Idle.wait(hold, [&] { return p.Inside == 0; });
    p.Open = false;
    const int32_t taken = p.Next.load();
    return taken < wave.Count ? taken : wave.Count;
}

// The least rows of the job's bands: BAND_SETUP_SHARE times its set-up, else 1.
int32_t SetupBand(const BandJob& job)
{
    const int64_t rows = (int64_t)job.SetupRows * BAND_SETUP_SHARE;
    return rows < 1 ? 1 : rows > INT32_MAX ? INT32_MAX : (int32_t)rows;
}

// Row by row on the calling thread, as a single-thread row loop steps (a job with a set-up
// takes its least band at a time). `own`: a run of the calling thread's, whose failure ends
// here; else a band's, whose failure is its band's.
int RunInline(const BandJob& job, int own)
{
    const int32_t step = SetupBand(job);
    try {
        for (int32_t y = job.Top; y <= job.Bottom;) {
            const int32_t last = job.Bottom - y < step - 1 ? job.Bottom : y + step - 1;
            if (own && StepProgress(y - job.ProgressBase)) return BANDS_STOPPED;
            if (job.BeforeWave) job.BeforeWave(job.Context, last);
            WorkRows(job.Work, job.Context, 0, y, last);
            y = last + 1;
        }
    } catch (...) {
        if (!own) throw;
        return BANDS_FAILED;
    }
    return BANDS_DONE;
}

double SecondsSince(Clock::time_point start)
{
    return std::chrono::duration<double>(Clock::now() - start).count();
}

Clock::time_point WaveEnd(Clock::time_point start)
{
    return start + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(BandWaveSeconds));
}

// Rows of a band at `pace` rows a second a thread: a quarter of a wave's time, raised to the
// worker's least rows while that stays within a wave's time, and no more than an even share
// of the rows left.
int32_t BandRowsAt(double pace, int32_t minRows, int32_t left, int32_t threads)
{
    double rows = pace * BandWaveSeconds / 4;
    if (rows < minRows) rows = pace * BandWaveSeconds < minRows ? pace * BandWaveSeconds : minRows;
    const int32_t share = (left + threads - 1) / threads;
    if (rows > share) rows = share;
    return rows < 1 ? 1 : (int32_t)rows;
}

// The job's rows in waves of bands on `threads` threads of the pool, handed out from the top.
// The first wave gives each thread a row (its least band, with a set-up), to learn the pace;
// later waves are cut by time. A wave whose band threw is put back and worked again on half
// the threads.
int RunWaves(BandPool& p, const BandJob& job, int32_t threads, int32_t minRows)
{
    const int32_t least = SetupBand(job);
    double rowsPerSecond = 0;
    for (int32_t top = job.Top; top <= job.Bottom;) {
        if (StepProgress(top - job.ProgressBase)) return BANDS_STOPPED;
        const int32_t left = job.Bottom - top + 1;
        int32_t bandRows = least;
        int64_t rows = (int64_t)least * threads;
        if (rowsPerSecond > 0) {
            bandRows = BandRowsAt(rowsPerSecond / threads, minRows, left, threads);
            if (bandRows < least) bandRows = least;
            // Room for twice what a wave's time should take: the time ends the wave.
            const double wanted = rowsPerSecond * BandWaveSeconds * 2;
            rows = wanted > left ? left : (int64_t)wanted;
            if (rows < (int64_t)bandRows * threads) rows = (int64_t)bandRows * threads;
        }
        if (rows > left) rows = left;
        const int32_t count = (int32_t)((rows - 1) / bandRows + 1), bottom = top + (int32_t)rows - 1;
        try {
            if (job.BeforeWave) job.BeforeWave(job.Context, bottom);
        } catch (...) {
            return BANDS_FAILED;
        }
        const int32_t taking = threads < count ? threads : count;
        if (taking > BandThreadsLastRun) BandThreadsLastRun = taking;
        const Clock::time_point start = Clock::now();
        const Wave wave = {job.Work, job.Context, top, bottom, bandRows, count, WaveEnd(start)};
        const int32_t taken = RunWave(p, wave, taking);
        if (p.Failed.load()) {
            if (taking <= 1 || !job.Restore || job.Restore(job.Context, top, bottom)) return BANDS_FAILED;
            p.Failed.store(0);
            threads = taking / 2;
            continue;
        }
        const int32_t done = (int64_t)taken * bandRows < rows ? taken * bandRows : (int32_t)rows;
        const double seconds = SecondsSince(start);
        if (seconds > 0) rowsPerSecond = done / seconds;
        top += done;
    }
    return BANDS_DONE;
}

}  // namespace

int32_t BandThreadsAvailable(void)
{
    int64_t n = BandThreadsWanted;
    if (n <= 0) {
        // A value with anything but blanks after its number is no count.
        const char* text = getenv("QV_THREADS");
        char* end = nullptr;
        n = text && *text ? strtoll(text, &end, 10) : 0;
        while (end && (*end == ' ' || *end == '\t')) end++;
        if (end && *end) n = 0;
    }
    if (n <= 0) n = (int64_t)std::thread::hardware_concurrency();
    return n < 1 ? 1 : n > THREAD_SLOTS ? THREAD_SLOTS : (int32_t)n;
}

// Channel modes combine each pixel from its two values and the level alone; pixel modes pass
// values between the steps of a combine in globals, the dissolves draw random numbers, and
// alpha editing goes through the pixel modes' path.
static int CombineIsPerPixel(void)
{
    if (AlphaEditActive) return 0;
    if (PixelTransferMode < 0 || PixelTransferMode >= TRANSFER_MODE_COUNT) return 1;
    return TransferModeRows[PixelTransferMode].Channel != nullptr;
}

int32_t BandThreadsForCurrentOp(void)
{
    int bands = OpWorkerBands(CurrentOpId);
    if (!bands || (bands == 2 && !CombineIsPerPixel())) return 1;
    return BandThreadsAvailable();
}

int32_t BandThreadsFor(const BandJob& job)
{
    // A band thread must not wait for the pool it works in.
    if (!job.Work || job.Bottom < job.Top || ThreadSlot != 0) return 1;
    int32_t threads = job.Own ? BandThreadsAvailable() : BandThreadsForCurrentOp();
    if (job.Slots < threads) threads = job.Slots;
    int32_t minRows = job.MinRows > BAND_ROWS ? job.MinRows : BAND_ROWS;
    if (SetupBand(job) > minRows) minRows = SetupBand(job);
    const int32_t most = (job.Bottom - job.Top + 1) / minRows;
    if (most < threads) threads = most;
    return threads < 1 ? 1 : threads;
}

int RunBands(const BandJob& job)
{
    // One banded run at a time: another (one a message of the progress pump starts, or one
    // from another thread) runs inline.
    static std::atomic<int> running{0};
    BandThreadsLastRun = 1;
    if (!job.Work || job.Bottom < job.Top) return BANDS_DONE;
    // Inside a band its failure is the band's.
    if (ThreadSlot != 0) return RunInline(job, 0);
    int32_t threads = BandThreadsFor(job);
    int idle = 0, rc;
    if (threads <= 1 || !running.compare_exchange_strong(idle, 1)) {
        rc = RunInline(job, 1);
    } else {
        // Lets the pool go whatever leaves the run.
        struct Release {
            ~Release() { running.store(0); }
        } release;
        BandPool& p = Pool();
        p.Failed.store(0);
        threads = EnsureThreads(p, threads);
        const int32_t minRows = job.MinRows > BAND_ROWS ? job.MinRows : BAND_ROWS;
        rc = threads > 1 ? RunWaves(p, job, threads, minRows) : RunInline(job, 1);
    }
    if (rc == BANDS_FAILED) ShowNumberedMessage(22, 0);
    return rc;
}

void BandsReset(void)
{
    BandThreadsWanted = 0;
    BandThreadsLastRun = 0;
    BandWaveSeconds = WAVE_SECONDS;
    BandFailRow = -1;
}
