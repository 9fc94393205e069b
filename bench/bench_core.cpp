// Allocation rates of the memory manager and the image record beside plain malloc/free.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <cstring>

#include "core/image.h"
#include "core/memory.h"

// A few blocks held throughout, as in a running program, so look-ups are not trivial.
static void HoldSome(int count)
{
    for (int i = 0; i < count; i++) MemAlloc(64, "held");
}

static void BM_MemAllocFree(benchmark::State& state)
{
    MemResetForTests();
    HoldSome((int)state.range(1));
    uint32_t size = (uint32_t)state.range(0);
    for (auto _ : state) {
        void* p = MemAlloc(size, "bench");
        benchmark::DoNotOptimize(p);
        MemFree(p);
    }
    state.SetItemsProcessed(state.iterations());
    MemResetForTests();
}
BENCHMARK(BM_MemAllocFree)->Args({64, 0})->Args({64, 100})->Args({65536, 100});

static void BM_MallocFree(benchmark::State& state)
{
    size_t size = (size_t)state.range(0);
    for (auto _ : state) {
        void* p = malloc(size);
        memset(p, 0, size);  // MemAlloc hands out cleared blocks
        benchmark::DoNotOptimize(p);
        free(p);
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_MallocFree)->Args({64, 0})->Args({64, 100})->Args({65536, 100});

static void BM_ImageCreateDestroy(benchmark::State& state)
{
    MemResetForTests();
    ImageRegistryClear();
    HoldSome(100);
    int32_t w = (int32_t)state.range(0), h = (int32_t)state.range(1);
    for (auto _ : state) {
        ImageRecord* image = ImageCreate(w, h, "bench");
        benchmark::DoNotOptimize(image);
        ImageDestroy(image);
    }
    state.SetItemsProcessed(state.iterations());
    MemResetForTests();
}
BENCHMARK(BM_ImageCreateDestroy)->Args({64, 64})->Args({640, 480})->Args({4000, 3000});

// The same work with plain malloc: record, pixel block with opaque alpha, row table.
static void BM_ImageMallocFree(benchmark::State& state)
{
    int32_t w = (int32_t)state.range(0), h = (int32_t)state.range(1);
    for (auto _ : state) {
        ImageRecord* image = (ImageRecord*)calloc(1, sizeof(ImageRecord));
        uint8_t* pixels = (uint8_t*)malloc((size_t)w * (h + 4) * 4);
        uint32_t* rows = (uint32_t*)malloc((size_t)(h + 4 > w ? h + 4 : w) * 4);
        for (int32_t y = 0; y < h; y++) rows[y] = (uint32_t)(y * w);
        for (size_t i = 0; i < (size_t)w * h; i++) pixels[i * 4 + 3] = 255;
        benchmark::DoNotOptimize(pixels);
        free(rows);
        free(pixels);
        free(image);
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_ImageMallocFree)->Args({64, 64})->Args({640, 480})->Args({4000, 3000});
