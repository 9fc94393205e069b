// Banded runs: every row worked once, in waves from the top, the progress report stepped
// only by the calling thread and only between waves, which its time cuts whatever the least
// rows of a band; a stop leaves the rows above done and none below; a band that throws, on a
// band thread or the calling one, or a step between waves that fails, fails the run with the
// memory message, and the next run has every thread again, unless its rows can be put back:
// then its wave goes again on fewer threads; a stop never hides a failure; a job with a set-up
// gets bands of many times it; a region of a band or less, a worker that does not declare
// itself pure, and one that combines under a pixel transfer mode run on the calling thread;
// QV_THREADS holds the count, and a value that is no count is let go. The drivers' runs are
// the execution tests'.
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <new>
#include <mutex>
#include <set>
#include <thread>
#include <vector>

#include "core/host.h"
#include "core/threadslot.h"
#include "opframework/bands.h"
#include "services/progress.h"
#include "tests/opframework/runfixture.h"

namespace {

// What the work of a job saw: how often each row was worked, on which threads and slots, and
// the furthest row BeforeWave had announced when each row was worked.
struct Seen {
    std::mutex Lock;
    std::vector<int> Count;
    std::set<std::thread::id> Threads;
    std::set<int32_t> Slots;
    std::atomic<int32_t> Announced{-1};
    int RowsBeforeAnnounced = 0;   // rows worked beyond what BeforeWave announced
};

void Record(void* context, int32_t slot, int32_t top, int32_t bottom)
{
    Seen& s = *(Seen*)context;
    std::lock_guard<std::mutex> hold(s.Lock);
    s.Threads.insert(std::this_thread::get_id());
    s.Slots.insert(slot);
    for (int32_t y = top; y <= bottom; y++) {
        s.Count[y]++;
        if (y > s.Announced.load()) s.RowsBeforeAnnounced++;
    }
}

void Announce(void* context, int32_t bottom)
{
    ((Seen*)context)->Announced.store(bottom);
}

// A job that throws a failed allocation once, in the first band that the calling thread
// (OnCaller 1) or a band thread (0) takes; for a band thread's the calling thread waits in its
// first band until one threw.
struct Failing : Seen {
    int OnCaller = 0;
    std::atomic<int> Thrown{0};
};

void FailOnce(void* context, int32_t slot, int32_t top, int32_t bottom)
{
    Failing& f = *static_cast<Failing*>((Seen*)context);
    const int caller = ThreadSlot == 0;
    if (caller == f.OnCaller && !f.Thrown.exchange(1)) throw std::bad_alloc();
    for (int i = 0; caller && !f.OnCaller && !f.Thrown.load() && i < 2000; i++)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    Record(context, slot, top, bottom);
}

// A step between waves that fails (what the rows to come need cannot be had) once the rows it
// announces reach FailFrom.
int32_t FailFrom;
void AnnounceOrFail(void* context, int32_t bottom)
{
    if (bottom >= FailFrom) throw std::bad_alloc();
    Announce(context, bottom);
}

// The rows worked once from the first: their count, or -1 when another row was worked too.
int32_t DonePrefix(const Seen& s)
{
    int32_t done = 0;
    while (done < (int32_t)s.Count.size() && s.Count[done] == 1) done++;
    for (int32_t y = done; y < (int32_t)s.Count.size(); y++)
        if (s.Count[y]) return -1;
    return done;
}

// A job whose scratch fits only so many threads: a band worked on slot Slots or above throws a
// failed allocation before it touches its rows. Each row counts how often it was worked (its
// second working would be wrong, as a blend applied twice is); Restore puts rows back to none.
struct Scarce : Seen {
    int32_t Slots = 0;
    std::atomic<int> Thrown{0};
    std::atomic<int> Restores{0};
    int RestoreFails = 0;
};

void ScarceRows(void* context, int32_t slot, int32_t top, int32_t bottom)
{
    Scarce& f = *static_cast<Scarce*>((Seen*)context);
    if (slot >= f.Slots) {
        f.Thrown.fetch_add(1);
        throw std::bad_alloc();
    }
    std::this_thread::sleep_for(std::chrono::microseconds(150 * (bottom - top + 1)));
    Record(context, slot, top, bottom);
}

int PutBack(void* context, int32_t top, int32_t bottom)
{
    Scarce& f = *static_cast<Scarce*>((Seen*)context);
    f.Restores.fetch_add(1);
    if (f.RestoreFails) return 1;
    std::lock_guard<std::mutex> hold(f.Lock);
    for (int32_t y = top; y <= bottom; y++) f.Count[y] = 0;
    return 0;
}

// The bands a job was given: their tops and bottoms, in the order they were worked.
struct Bands : Seen {
    std::vector<std::pair<int32_t, int32_t>> Given;
};

void RecordBands(void* context, int32_t slot, int32_t top, int32_t bottom)
{
    Bands& b = *static_cast<Bands*>((Seen*)context);
    {
        std::lock_guard<std::mutex> hold(b.Lock);
        b.Given.push_back({top, bottom});
    }
    std::this_thread::sleep_for(std::chrono::microseconds(50 * (bottom - top + 1)));
    Record(context, slot, top, bottom);
}

// Rows that take a millisecond each.
void SlowRows(void* context, int32_t slot, int32_t top, int32_t bottom)
{
    std::this_thread::sleep_for(std::chrono::milliseconds(bottom - top + 1));
    Record(context, slot, top, bottom);
}

// The progress steps, when they came, and the threads they came from.
std::vector<int> Steps;
std::vector<std::chrono::steady_clock::time_point> StepTimes;
std::set<std::thread::id> StepThreads;
int StopAtStep;
int RecordingPump(void)
{
    Steps.push_back(ProgressState.Levels[0].Step);
    StepTimes.push_back(std::chrono::steady_clock::now());
    StepThreads.insert(std::this_thread::get_id());
    if ((int)Steps.size() == StopAtStep) RequestProgressAbort();
    return 0;
}

class BandsTest : public RunTest {
protected:
    void SetUp() override
    {
        RunTest::SetUp();
        Steps.clear();
        StepTimes.clear();
        StepThreads.clear();
        StopAtStep = 0;
        Pump = Host.ProgressPump;
        Host.ProgressPump = RecordingPump;
    }
    void TearDown() override
    {
        Host.ProgressPump = Pump;
        unsetenv("QV_THREADS");
        BandsReset();
        RunTest::TearDown();
    }
    // The current operation: a registered one declared pure (and combining, when asked).
    static void PureOperation(uint32_t flags)
    {
        OpSpec row = {3111, "TestDlg", flags, {}, {}, nullptr};
        Substitute(row);
    }
    // Runs rows top..bottom through RunBands under an open progress report, with `work` (its
    // context starting with the Seen). RunBands' result.
    static int Run(Seen& s, int32_t top, int32_t bottom, int32_t slots, int32_t minRows = BAND_ROWS,
                   BandWorkFn work = Record, BandWaveFn beforeWave = Announce, BandRestoreFn restore = nullptr,
                   int32_t setupRows = 0)
    {
        s.Count.assign((size_t)bottom + 1, 0);
        BeginProgressAbortable("bands", bottom - top + 1, 1);
        BandJob job;
        job.Work = work;
        job.BeforeWave = beforeWave;
        job.Context = &s;
        job.Top = top;
        job.Bottom = bottom;
        job.ProgressBase = top;
        job.Slots = slots;
        job.MinRows = minRows;
        job.Restore = restore;
        job.SetupRows = setupRows;
        int rc = RunBands(job);
        EndProgress();
        return rc;
    }
    int (*Pump)(void) = nullptr;
};

TEST_F(BandsTest, EveryRowIsWorkedOnceOnTheThreadsAskedForWithStepsFromTheCallerBetweenWaves)
{
    struct Case {
        int32_t Threads, Slots, Top, Bottom, MinRows, Used;   // Used: BandThreadsLastRun after the run
    } cases[] = {
        {4, THREAD_SLOTS, 0, 999, BAND_ROWS, 4},   // 1000 rows on four threads
        {8, 3, 5, 404, BAND_ROWS, 3},              // the job's scratch sets hold it to three
        {8, THREAD_SLOTS, 0, 39, BAND_ROWS, 2},    // forty rows: two bands of the least height
        {8, THREAD_SLOTS, 0, 99, 40, 2},           // a larger least height
        {4, THREAD_SLOTS, 10, 10 + BAND_ROWS - 1, BAND_ROWS, 1},   // one band's rows: the calling thread
        {1, THREAD_SLOTS, 0, 299, BAND_ROWS, 1},   // one thread
    };
    PureOperation(OPF_BANDS);
    for (const Case& c : cases) {
        Steps.clear();
        StepThreads.clear();
        BandThreadsWanted = c.Threads;
        Seen s;
        ASSERT_EQ(Run(s, c.Top, c.Bottom, c.Slots, c.MinRows), 0);
        EXPECT_EQ(BandThreadsLastRun, c.Used) << c.Threads << " " << c.Bottom;
        for (int32_t y = 0; y <= c.Bottom; y++) EXPECT_EQ(s.Count[y], y < c.Top ? 0 : 1) << y;
        // A thread that wakes after the others took every band works none.
        EXPECT_LE((int32_t)s.Threads.size(), c.Used);
        if (c.Used == 1) EXPECT_EQ(s.Threads, std::set<std::thread::id>{std::this_thread::get_id()});
        EXPECT_LT(*s.Slots.rbegin(), c.Used);
        EXPECT_EQ(s.RowsBeforeAnnounced, 0);
        // Steps start at 0 and climb; a row by row run steps before every row.
        ASSERT_FALSE(Steps.empty());
        EXPECT_EQ(Steps.front(), 0);
        for (size_t i = 1; i < Steps.size(); i++) EXPECT_GT(Steps[i], Steps[i - 1]);
        if (c.Used == 1) EXPECT_EQ((int32_t)Steps.size(), c.Bottom - c.Top + 1);
        else EXPECT_LT((int32_t)Steps.size(), c.Bottom - c.Top + 1);
        EXPECT_EQ(StepThreads, std::set<std::thread::id>{std::this_thread::get_id()});
    }
}

TEST_F(BandsTest, AStopEndsTheRunBetweenWavesWithTheRowsAboveDoneAndNoneBelow)
{
    PureOperation(OPF_BANDS);
    // Row by row a step comes before each row; in bands the first wave is small, so a second
    // step always comes.
    struct Case {
        int32_t Threads;
        int Stop;
    } cases[] = {{1, 1}, {1, 2}, {1, 3}, {6, 1}, {6, 2}};
    for (const Case& c : cases) {
            const int32_t threads = c.Threads;
            const int stop = c.Stop;
            Steps.clear();
            BandThreadsWanted = threads;
            StopAtStep = stop;
            Seen s;
            ASSERT_EQ(Run(s, 0, 2999, THREAD_SLOTS), 1) << threads << " " << stop;
            // The step that stopped was taken before the rows from its value on.
            const int32_t done = Steps.back();
            for (int32_t y = 0; y < 3000; y++) EXPECT_EQ(s.Count[y], y < done ? 1 : 0) << threads << " " << y;
            ProgressReset();
        }
}

TEST_F(BandsTest, OnlyDeclaredWorkersUseThreadsAndThoseThatCombineOnlyUnderChannelModes)
{
    struct Case {
        uint32_t Flags;
        int32_t Mode, AlphaEdit, Threads;
    } cases[] = {
        {0, TRANSFER_MATTE, 0, 1},
        {OPF_BANDS, TRANSFER_MATTE, 0, 5},
        {OPF_BANDS, TRANSFER_DISSOLVE, 0, 5},
        {OPF_BANDS | OPF_COMBINES, TRANSFER_MATTE, 0, 5},
        {OPF_BANDS | OPF_COMBINES, TRANSFER_MULTIPLY, 0, 5},
        {OPF_BANDS | OPF_COMBINES, TRANSFER_HUE, 0, 1},
        {OPF_BANDS | OPF_COMBINES, TRANSFER_DISSOLVE, 0, 1},
        {OPF_BANDS | OPF_COMBINES, TRANSFER_MATTE, 1, 1},
    };
    BandThreadsWanted = 5;
    for (const Case& c : cases) {
        PureOperation(c.Flags);
        PixelTransferMode = c.Mode;
        AlphaEditActive = c.AlphaEdit;
        EXPECT_EQ(BandThreadsForCurrentOp(), c.Threads) << c.Flags << " " << c.Mode;
        Seen s;
        ASSERT_EQ(Run(s, 0, 199, THREAD_SLOTS), 0);
        EXPECT_EQ(BandThreadsLastRun, c.Threads) << c.Flags << " " << c.Mode;
    }
    PixelTransferMode = TRANSFER_MATTE;
    AlphaEditActive = 0;
}

TEST_F(BandsTest, TheEnvironmentHoldsTheCountWhenNoneIsSet)
{
    struct Case {
        const char* Env;
        int32_t Set, Count;
    } cases[] = {
        {"1", 0, 1}, {"3", 0, 3}, {"3", 6, 6}, {"500", 0, THREAD_SLOTS}, {"-2", 2, 2},
    };
    for (const Case& c : cases) {
        setenv("QV_THREADS", c.Env, 1);
        BandThreadsWanted = c.Set;
        EXPECT_EQ(BandThreadsAvailable(), c.Count) << c.Env << " " << c.Set;
    }
    unsetenv("QV_THREADS");
    BandThreadsWanted = 0;
    const int32_t machine = (int32_t)std::thread::hardware_concurrency();
    EXPECT_EQ(BandThreadsAvailable(), machine < 1 ? 1 : machine > THREAD_SLOTS ? THREAD_SLOTS : machine);
}

TEST_F(BandsTest, WavesAreCutByTimeWhateverTheLeastRowsOfABand)
{
    // Nine thousand rows of a millisecond on eight threads, bands of at least 1024 rows asked
    // for: the steps still come a few hundredths of a second apart.
    PureOperation(OPF_BANDS);
    BandThreadsWanted = 8;
    Seen s;
    ASSERT_EQ(Run(s, 0, 8999, THREAD_SLOTS, 1024, SlowRows), BANDS_DONE);
    EXPECT_EQ(BandThreadsLastRun, 8);
    for (int32_t y = 0; y < 9000; y++) ASSERT_EQ(s.Count[y], 1) << y;
    EXPECT_GE(Steps.size(), 5u);
    for (size_t i = 1; i < StepTimes.size(); i++)
        EXPECT_LT(std::chrono::duration<double>(StepTimes[i] - StepTimes[i - 1]).count(), 0.25) << "step " << i;
}

TEST_F(BandsTest, ABandThatThrowsFailsTheRunWithTheMemoryMessageAndThePoolGoesOn)
{
    struct Case {
        int32_t Threads;
        int OnCaller;
    } cases[] = {{4, 0}, {4, 1}, {1, 1}};
    PureOperation(OPF_BANDS);
    for (const Case& c : cases) {
        Recorded = HostRecord();
        BandThreadsWanted = c.Threads;
        Failing f;
        f.OnCaller = c.OnCaller;
        EXPECT_EQ(Run(f, 0, 1999, THREAD_SLOTS, BAND_ROWS, FailOnce), BANDS_FAILED) << c.Threads << " " << c.OnCaller;
        EXPECT_EQ(f.Thrown.load(), 1);
        EXPECT_EQ(MessagesShown(), std::vector<int>{22}) << c.Threads << " " << c.OnCaller;
        EXPECT_EQ(ProgressState.LevelCount, 0);
        // The next run has every thread it asks for and works every row.
        BandThreadsWanted = 8;
        Seen s;
        ASSERT_EQ(Run(s, 0, 999, THREAD_SLOTS), BANDS_DONE);
        EXPECT_EQ(BandThreadsLastRun, 8) << c.Threads << " " << c.OnCaller;
        for (int32_t y = 0; y < 1000; y++) ASSERT_EQ(s.Count[y], 1) << y;
    }
}

// A step between waves that fails ends the run before the wave it announced: the rows of the
// waves before it are done once and none after, the memory message is shown once, and the next
// run has every thread again.
TEST_F(BandsTest, AStepBetweenWavesThatFailsEndsTheRunBeforeItsWave)
{
    PureOperation(OPF_BANDS);
    BandWaveSeconds = 0.0005;
    for (int32_t threads : {1, 4}) {
        Recorded = HostRecord();
        BandThreadsWanted = threads;
        FailFrom = 1000;
        Seen s;
        EXPECT_EQ(Run(s, 0, 1999, THREAD_SLOTS, BAND_ROWS, Record, AnnounceOrFail), BANDS_FAILED) << threads;
        EXPECT_EQ(MessagesShown(), std::vector<int>{22}) << threads;
        const int32_t done = DonePrefix(s);
        EXPECT_GE(done, threads == 1 ? 1000 : 1) << threads;
        EXPECT_LE(done, 1000) << threads;
        EXPECT_EQ(s.RowsBeforeAnnounced, 0);
        EXPECT_EQ(ProgressState.LevelCount, 0);
        BandThreadsWanted = 8;
        Seen next;
        ASSERT_EQ(Run(next, 0, 999, THREAD_SLOTS), BANDS_DONE);
        EXPECT_EQ(BandThreadsLastRun, 8) << threads;
        EXPECT_EQ(DonePrefix(next), 1000);
    }
}

// A stop asked for at each step in turn of a run whose band holding row 700 fails: a stop is
// seen only at a step before that band's wave, and leaves the rows above it done, none below
// and no message; once the band has failed, the run fails with the memory message whatever
// stop comes after. A failure is never answered as a stop.
TEST_F(BandsTest, AStopAndAFailingBandTogetherNeverHideTheFailure)
{
    PureOperation(OPF_BANDS);
    BandWaveSeconds = 0.0005;
    for (int32_t threads : {1, 4}) {
        BandThreadsWanted = threads;
        BandFailRow = 700;
        int stops = 0, failed = 0;
        for (int stop = 1; stop < 3000 && !failed; stop++) {
            ProgressReset();
            Steps.clear();
            StopAtStep = stop;
            Recorded = HostRecord();
            Seen s;
            const int rc = Run(s, 0, 1999, THREAD_SLOTS);
            if (rc == BANDS_STOPPED) {
                stops++;
                ASSERT_EQ((int)Steps.size(), stop) << threads;
                EXPECT_LE(Steps.back(), 700) << threads << " stop " << stop;
                EXPECT_EQ(DonePrefix(s), Steps.back()) << threads << " stop " << stop;
                EXPECT_TRUE(MessagesShown().empty()) << threads << " stop " << stop;
                continue;
            }
            ASSERT_EQ(rc, BANDS_FAILED) << threads << " stop " << stop;
            failed = 1;
            EXPECT_LT((int)Steps.size(), stop) << threads;
            EXPECT_EQ(MessagesShown(), std::vector<int>{22}) << threads;
            EXPECT_EQ(s.Count[700], 0);
        }
        EXPECT_GT(stops, 0) << threads;
        EXPECT_EQ(failed, 1) << threads;
        BandFailRow = -1;
    }
}

TEST_F(BandsTest, AWaveWhoseBandThrowsIsPutBackAndWorkedAgainOnFewerThreads)
{
    // Scratch for `Fits` threads: asked for `Threads`, the run halves them until the bands fit
    // and every row is worked once, with no message; where even one thread's does not fit, or
    // the rows cannot be put back, it fails with the memory message once.
    struct Case {
        int32_t Threads, Fits;
        int RestoreFails;
        int Result;
    } cases[] = {
        {8, 2, 0, BANDS_DONE},   {8, 1, 0, BANDS_DONE},   {6, 3, 0, BANDS_DONE},
        {8, 0, 0, BANDS_FAILED}, {8, 2, 1, BANDS_FAILED}, {1, 0, 0, BANDS_FAILED},
    };
    PureOperation(OPF_BANDS);
    for (const Case& c : cases) {
        Recorded = HostRecord();
        BandThreadsWanted = c.Threads;
        Scarce f;
        f.Slots = c.Fits;
        f.RestoreFails = c.RestoreFails;
        ASSERT_EQ(Run(f, 0, 1999, THREAD_SLOTS, BAND_ROWS, ScarceRows, Announce, PutBack), c.Result) << c.Threads << " " << c.Fits;
        EXPECT_GT(f.Thrown.load(), 0) << c.Threads << " " << c.Fits;
        EXPECT_EQ(ProgressState.LevelCount, 0);
        if (c.Result == BANDS_DONE) {
            EXPECT_TRUE(MessagesShown().empty()) << c.Threads << " " << c.Fits;
            EXPECT_GT(f.Restores.load(), 0);
            for (int32_t y = 0; y < 2000; y++) ASSERT_EQ(f.Count[y], 1) << c.Threads << " " << c.Fits << " row " << y;
        } else {
            EXPECT_EQ(MessagesShown(), std::vector<int>{22}) << c.Threads << " " << c.Fits;
        }
    }
    // The pool goes on with every thread.
    BandThreadsWanted = 8;
    Seen s;
    ASSERT_EQ(Run(s, 0, 999, THREAD_SLOTS), BANDS_DONE);
    EXPECT_EQ(BandThreadsLastRun, 8);
}

TEST_F(BandsTest, AJobWithASetUpGetsBandsOfManyTimesItsSetUpOnOneThreadAndOnMany)
{
    // Set-up of 3 rows: bands of 24 at least (the last of a run may be shorter), the first
    // wave's too; on one thread a progress step before each band.
    PureOperation(OPF_BANDS);
    const int32_t setup = 3, least = setup * BAND_SETUP_SHARE;
    for (int32_t threads : {1, 4, 64}) {
        Steps.clear();
        BandThreadsWanted = threads;
        Bands b;
        ASSERT_EQ(Run(b, 5, 1204, THREAD_SLOTS, BAND_ROWS, RecordBands, Announce, nullptr, setup), BANDS_DONE) << threads;
        for (int32_t y = 5; y <= 1204; y++) ASSERT_EQ(b.Count[y], 1) << threads << " row " << y;
        for (const auto& band : b.Given)
            if (band.second != 1204) EXPECT_GE(band.second - band.first + 1, least) << threads << " " << band.first;
        // No more threads than bands of that height.
        EXPECT_LE(BandThreadsLastRun, 1200 / least) << threads;
        if (threads == 1) {
            ASSERT_EQ(b.Given.size(), (size_t)(1200 + least - 1) / least);
            EXPECT_EQ(Steps.size(), b.Given.size());
            for (size_t i = 0; i < b.Given.size(); i++) EXPECT_EQ(Steps[i], b.Given[i].first - 5) << i;
        }
    }
}

TEST_F(BandsTest, ABadValueOfTheEnvironmentLeavesTheMachinesCount)
{
    const int32_t machine = (int32_t)std::thread::hardware_concurrency();
    const int32_t expected = machine < 1 ? 1 : machine > THREAD_SLOTS ? THREAD_SLOTS : machine;
    for (const char* bad : {"0", "-2", "abc", "8x", "", " ", "4.5"}) {
        setenv("QV_THREADS", bad, 1);
        EXPECT_EQ(BandThreadsAvailable(), expected) << "\"" << bad << "\"";
    }
    for (const char* good : {" 3", "3 ", "03"}) {
        setenv("QV_THREADS", good, 1);
        EXPECT_EQ(BandThreadsAvailable(), 3) << "\"" << good << "\"";
    }
}

}   // namespace
