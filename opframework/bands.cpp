// Banded runs: a pool of band threads made on first use and kept, waves of bands handed out
// by the calling thread, which works bands of each wave itself and steps the progress report
// between waves. A wave ends only when every band of it is done, so nothing the workers touch
// changes while a message dispatched by the progress pump runs.
#include "opframework/bands.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <mutex>
#include <thread>

#include "core/threadslot.h"
#include "core/transfer.h"
#include "opframework/opregistry.h"
#include "services/currentop.h"
#include "services/progress.h"

int32_t BandThreads;
int32_t BandRunThreads;

// A wave lasts about this long: the bar moves and a Stop is seen that often.
static const double WAVE_SECONDS = 0.06;

namespace {

// What the band threads share. Fields other than the two counters change only under Lock,
// while no thread is inside a wave.
struct BandPool {
    std::mutex Lock;
    std::condition_variable Wake;   // a wave opened
    std::condition_variable Idle;   // a thread left a wave
    uint64_t Wave = 0;              // counts the waves opened
    bool Open = false;              // the wave may still be entered
    int32_t Threads = 0;            // threads of the wave, the calling thread included
    int32_t Made = 0;               // band threads made (slots 1 .. Made)
    int32_t Inside = 0;             // band threads in the wave
    BandWorkFn Work = nullptr;
    void* Context = nullptr;
    int32_t Top = 0, Bottom = 0, Rows = 0, Count = 0;   // band i: rows Top + i x Rows .. on, within Bottom
    std::atomic<int32_t> Next{0};   // the next band to take
};

// Made once and never destroyed: its threads sleep until the process ends.
BandPool& Pool(void)
{
    static BandPool* pool = new BandPool;
    return *pool;
}

// Takes the wave's bands until none is left.
void WorkBands(BandPool& p, BandWorkFn work, void* context, int32_t slot, int32_t top, int32_t bottom, int32_t rows,
               int32_t count)
{
    for (int32_t i = p.Next.fetch_add(1); i < count; i = p.Next.fetch_add(1)) {
        int32_t first = top + i * rows, last = first + rows - 1;
        work(context, slot, first, last < bottom ? last : bottom);
    }
}

void BandThreadMain(int32_t slot)
{
    ThreadSlot = slot;
    BandPool& p = Pool();
    uint64_t seen = 0;
    std::unique_lock<std::mutex> hold(p.Lock);
    for (;;) {
        p.Wake.wait(hold, [&] { return p.Wave != seen; });
        seen = p.Wave;
        if (!p.Open || slot >= p.Threads) continue;
        p.Inside++;
        BandWorkFn work = p.Work;
        void* context = p.Context;
        int32_t top = p.Top, bottom = p.Bottom, rows = p.Rows, count = p.Count;
        hold.unlock();
        WorkBands(p, work, context, slot, top, bottom, rows, count);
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

// Works rows top..bottom in `count` bands of `rows` rows on `threads` threads; returns when
// every band is done.
void RunWave(BandPool& p, const BandJob& job, int32_t threads, int32_t top, int32_t bottom, int32_t rows,
             int32_t count)
{
    {
        std::lock_guard<std::mutex> hold(p.Lock);
        p.Work = job.Work, p.Context = job.Context;
        p.Top = top, p.Bottom = bottom, p.Rows = rows, p.Count = count;
        p.Threads = threads;
        p.Next.store(0);
        p.Open = true;
        p.Wave++;
    }
    p.Wake.notify_all();
    WorkBands(p, job.Work, job.Context, 0, top, bottom, rows, count);
    // Every band was taken; those still being worked end with their threads leaving.
    std::unique_lock<std::mutex> hold(p.Lock);
    p.Idle.wait(hold, [&] { return p.Inside == 0; });
    p.Open = false;
}

// Row by row on the calling thread, as a single-thread row loop steps.
int RunInline(const BandJob& job, int progress)
{
    for (int32_t y = job.Top; y <= job.Bottom; y++) {
        if (progress && StepProgress(y - job.ProgressBase)) return 1;
        if (job.BeforeWave) job.BeforeWave(job.Context, y);
        job.Work(job.Context, 0, y, y);
    }
    return 0;
}

double SecondsSince(std::chrono::steady_clock::time_point start)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

}  // namespace

int32_t BandThreadCount(void)
{
    int64_t n = BandThreads;
    if (n <= 0) {
        const char* text = getenv("QV_THREADS");
        n = text && *text ? strtol(text, nullptr, 10) : 0;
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

int32_t OpBandThreads(void)
{
    int bands = OpWorkerBands(CurrentOpId);
    if (!bands || (bands == 2 && !CombineIsPerPixel())) return 1;
    return BandThreadCount();
}

// The job's rows in waves on `threads` threads of the pool. The first wave gives each thread
// one band of the least height; later waves are sized from the rows a second the waves
// before did.
static int RunWaves(BandPool& p, const BandJob& job, int32_t threads, int32_t minRows)
{
    const int32_t total = job.Bottom - job.Top + 1;
    int32_t waveRows = threads * minRows;
    double rowsPerSecond = 0;
    for (int32_t top = job.Top; top <= job.Bottom;) {
        if (StepProgress(top - job.ProgressBase)) return 1;
        if (rowsPerSecond > 0) {
            double wanted = rowsPerSecond * WAVE_SECONDS;
            waveRows = wanted > total ? total : wanted < threads * minRows ? threads * minRows : (int32_t)wanted;
        }
        const int32_t left = job.Bottom - top + 1, rows = waveRows < left ? waveRows : left;
        // Up to four bands a thread, so a thread that drew quick rows takes more of them.
        int32_t count = rows / minRows;
        if (count > 4 * threads) count = 4 * threads;
        if (count < 1) count = 1;
        const int32_t bandRows = (rows + count - 1) / count;
        count = (rows + bandRows - 1) / bandRows;
        const int32_t bottom = top + rows - 1;
        if (job.BeforeWave) job.BeforeWave(job.Context, bottom);
        const int32_t taking = threads < count ? threads : count;
        if (taking > BandRunThreads) BandRunThreads = taking;
        auto start = std::chrono::steady_clock::now();
        RunWave(p, job, taking, top, bottom, bandRows, count);
        double seconds = SecondsSince(start);
        if (seconds > 0) rowsPerSecond = rows / seconds;
        top = bottom + 1;
    }
    return 0;
}

int RunBands(const BandJob& job)
{
    // One banded run at a time: another (one a message of the progress pump starts, or one
    // from another thread) runs inline.
    static std::atomic<int> running{0};
    BandRunThreads = 1;
    if (!job.Work || job.Bottom < job.Top) return 0;
    // A band thread must not wait for the pool it works in.
    if (ThreadSlot != 0) return RunInline(job, 0);
    const int32_t minRows = job.MinRows > BAND_ROWS ? job.MinRows : BAND_ROWS;
    int32_t threads = job.Own ? BandThreadCount() : OpBandThreads();
    if (job.Slots < threads) threads = job.Slots;
    int idle = 0;
    if (threads <= 1 || job.Bottom - job.Top + 1 <= minRows || !running.compare_exchange_strong(idle, 1))
        return RunInline(job, 1);
    BandPool& p = Pool();
    threads = EnsureThreads(p, threads);
    int rc = threads > 1 ? RunWaves(p, job, threads, minRows) : RunInline(job, 1);
    running.store(0);
    return rc;
}

void BandsReset(void)
{
    BandThreads = 0;
    BandRunThreads = 0;
}
