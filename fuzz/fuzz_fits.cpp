// Fuzz target of the FITS importer module: probe, then load what the probe claimed, with the
// module's file reads served from the input; images capped like the readers'.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "fuzz/fuzzutil.h"
#include "plugins/fits/fits.h"

// Both calls into the importer share one Plug record: the command call leaves a size in it, and
// the execute call gets a pixel buffer of that size. The file hooks read through Input, InputSize
// and InputPos, so the first two are set before either call.
static const uint8_t* Input;
static size_t InputSize, InputPos;

static void* InputOpen(const char*)
{
    InputPos = 0;
    // Only a non-null handle; the read and close hooks ignore it.
    return (void*)&Input;
}
static uint32_t InputRead(void*, void* buffer, uint32_t size)
{
    size_t left = InputSize - InputPos;
    // A read past the end comes back short: with 10 bytes left, asking for 16 gives 10, then 0.
    if (size > left) size = (uint32_t)left;
    memcpy(buffer, Input + InputPos, size);
    InputPos += size;
    return size;
}
static void InputClose(void*) {}

static int QVAPI Begin(const char*, int32_t, int32_t)
{
    return 0;
}
static int QVAPI Step(int32_t)
{
    return 0;
}
static int QVAPI End(void)
{
    return 0;
}
static int32_t QVAPI Service(PluginServiceRecord*)
{
    return 0;
}

static PlugStruct Plug;

static void Call(uint32_t mode)
{
    Plug.Mode = mode;
    FitsPluginLoad(nullptr, nullptr, Begin, Begin, Step, End, Service, nullptr, nullptr, nullptr, &Plug);
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    Input = data;
    InputSize = size;
    FitsFile.Open = InputOpen;
    FitsFile.Read = InputRead;
    FitsFile.Close = InputClose;
    memset(&Plug, 0, sizeof Plug);
    Call(PLUGMODE_COMMAND);
    // The product is taken in 64 bits, so 65536 x 65536 cannot wrap to 0 and pass the cap.
    if (!Plug.Dirty || (int64_t)Plug.RegionLeft * Plug.RegionTop > FUZZ_MAX_PIXELS) return 0;
    int32_t width = Plug.RegionLeft, height = Plug.RegionTop;
    std::vector<uint32_t> pixels((size_t)width * (size_t)height);
    PlugSetImage(&Plug, 1, 1, pixels.data(), width, height);
    Plug.Dirty = 1;
    Call(PLUGMODE_EXECUTE);
    return 0;
}
