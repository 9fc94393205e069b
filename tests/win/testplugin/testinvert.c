/* A plug-in module written from the protocol's tables alone (no header of the program): it
 * sets its defaults when asked to initialise, answers its first function button with an error
 * text, and in the execute mode inverts the selected part of the region through the host's
 * pixel services, borrows an image, takes outline points, re-initialises itself through the
 * host and leaves a block allocated for the host to free. Built with -DWRONG_WORD or -DKEY2
 * it is a module that no list may show; built with -DSHIFT it is "Test Shift", which moves
 * the selected part of the region one pixel to the right, reading the undo copy. */
#include <stdint.h>
#include <string.h>

#ifdef _WIN32
#define API __stdcall
#define EXPORT __declspec(dllexport)
#else
#define API
#define EXPORT
#endif

/* PlugStruct: the documented bytes, then the addresses the 4-byte fields cannot hold. */
enum {
    P_DIRTY = 4, P_IDENT = 8, P_MODE = 12, P_COMMAND = 16, P_IMAGE1 = 56,
    P_TARGET_WIDTH = 140, P_REGION_LEFT = 168, P_REGION_RIGHT = 172, P_REGION_TOP = 176,
    P_REGION_BOTTOM = 180, P_ENABLED = 308, P_ERROR = 408, P_LABEL = 1312, P_NAME = 4896,
    P_VERSION = 4928, P_REVISION = 4932, P_DEVKEY = 4936, P_LONGS = 4972,
    /* tail: ImageHandle[3], ImagePixels[3], UndoPixels, Mask, OutlineX, OutlineY (8 bytes each) */
    P_TAIL_HANDLE1 = 18040, P_TAIL_PIXELS1 = 18064, P_TAIL_UNDO = 18080, P_TAIL_MASK = 18088
};
/* PluginServiceRecord: 652 documented bytes, then a tail packed to 4 bytes: ImageIn,
 * ImageOut, Result, InHandle, InPixels, OutHandle, OutPixels (8 bytes each). */
enum {
    S_CODE = 0, S_X = 24, S_Y = 28, S_RGBA = 36, S_TAIL_IMAGE_IN = 652, S_TAIL_IN_HANDLE = 676,
    S_TAIL_IN_PIXELS = 684, S_SIZE = 708
};
enum { DESCRIPTOR_SIZE = 36, SLOT_AMOUNT = 6, SLOT_NOTE = 35, SLOT_COMPLAIN = 37 };

#ifdef WRONG_WORD
#define IDENT_WORD 0x12345678u
#else
#define IDENT_WORD 0x4D51564Cu
#endif
#ifdef SHIFT
#define SHIFTS 1
#else
#define SHIFTS 0
#endif
#ifdef KEY2
#define DEV_KEY 0x02000000u
#else
#define DEV_KEY 0x00000101u
#endif

typedef int32_t(API* ServiceFn)(void* record);
typedef void*(API* AllocFn)(uint32_t size, const char* name);

static int32_t Get32(const uint8_t* p, int off)
{
    int32_t v;
    memcpy(&v, p + off, 4);
    return v;
}
static void Set32(uint8_t* p, int off, int32_t v)
{
    memcpy(p + off, &v, 4);
}
static uint64_t Get64(const uint8_t* p, int off)
{
    uint64_t v;
    memcpy(&v, p + off, 8);
    return v;
}
static void Set64(uint8_t* p, int off, uint64_t v)
{
    memcpy(p + off, &v, 8);
}

static void Label(uint8_t* plug, int slot, const char* text)
{
    strncpy((char*)plug + P_LABEL + 32 * slot, text, 31);
    plug[P_ENABLED + slot] = 1;
}

static void Defaults(uint8_t* plug)
{
    Label(plug, SLOT_AMOUNT, "Amount");
    Set32(plug, P_LONGS, 5);
    Label(plug, SLOT_NOTE, "Note");
    Label(plug, SLOT_COMPLAIN, "Complain");
    Set32(plug, P_DIRTY, 0);
}

static int32_t Call(ServiceFn service, uint8_t* r, int32_t code)
{
    Set32(r, S_CODE, code);
    service(r);
    return Get32(r, S_CODE);
}

/* The service record names descriptor d of an image with this handle and pixel address. */
static void Name(uint8_t* r, void* d, uint64_t handle, uint64_t pixels)
{
    memset(r, 0, S_SIZE);
    Set64(r, S_TAIL_IMAGE_IN, (uint64_t)(uintptr_t)d);
    Set64(r, S_TAIL_IN_HANDLE, handle);
    Set64(r, S_TAIL_IN_PIXELS, pixels);
}

static void Execute(uint8_t* plug, ServiceFn service, AllocFn alloc)
{
    uint8_t r[S_SIZE], lent[DESCRIPTOR_SIZE];
    alloc(256, "tinv");                        /* left for the host */
    memset(lent, 0, sizeof lent);
    Name(r, lent, 0, 0);
    Set32(r, S_X, 6);
    Set32(r, S_Y, 4);
    Call(service, r, 36);                      /* a borrowed 6 x 4 image */
    Name(r, plug + P_IMAGE1, Get64(plug, P_TAIL_HANDLE1), Get64(plug, P_TAIL_PIXELS1));
    Set32(r, S_X, 12);
    Call(service, r, 18);                      /* twelve outline points */
    Call(service, r, 20);                      /* initialise again, inside this call */
    const uint8_t* mask = (const uint8_t*)(uintptr_t)Get64(plug, P_TAIL_MASK);
    int32_t width = Get32(plug, P_TARGET_WIDTH);
    for (int32_t y = Get32(plug, P_REGION_TOP); y <= Get32(plug, P_REGION_BOTTOM); y++)
        for (int32_t x = Get32(plug, P_REGION_LEFT); x <= Get32(plug, P_REGION_RIGHT); x++) {
            if (mask && !mask[y * width + x]) continue;
            Name(r, plug + P_IMAGE1, Get64(plug, P_TAIL_HANDLE1), Get64(plug, P_TAIL_PIXELS1));
            Set32(r, S_X, x);
            Set32(r, S_Y, y);
            if (Call(service, r, 6) != 6) continue;
            for (int c = 0; c < 3; c++) r[S_RGBA + c] = (uint8_t)(255 - r[S_RGBA + c]);
            Call(service, r, 8);
        }
}

/* Each selected pixel takes the unchanged value of its left neighbour (the region's left
 * column its own): a module that read the picture it writes would smear its rows. */
static void Shift(uint8_t* plug)
{
    uint32_t* target = (uint32_t*)(uintptr_t)Get64(plug, P_TAIL_PIXELS1);
    const uint32_t* undo = (const uint32_t*)(uintptr_t)Get64(plug, P_TAIL_UNDO);
    const uint8_t* mask = (const uint8_t*)(uintptr_t)Get64(plug, P_TAIL_MASK);
    int32_t width = Get32(plug, P_TARGET_WIDTH), left = Get32(plug, P_REGION_LEFT);
    if (!target || !undo) return;
    for (int32_t y = Get32(plug, P_REGION_TOP); y <= Get32(plug, P_REGION_BOTTOM); y++)
        for (int32_t x = left; x <= Get32(plug, P_REGION_RIGHT); x++) {
            if (mask && !mask[y * width + x]) continue;
            target[y * width + x] = undo[y * width + (x > left ? x - 1 : x)];
        }
}

EXPORT int32_t API PluginLoad(void* frame, void* instance, void* begin, void* beginAbortable, void* step,
                              void* end, ServiceFn service, AllocFn alloc, void* release, void* message,
                              uint8_t* plug)
{
    (void)frame, (void)instance, (void)begin, (void)beginAbortable, (void)step, (void)end, (void)release,
        (void)message;
    if (!plug) return 0;
    int32_t mode = Get32(plug, P_MODE);
    if (Get32(plug, P_DIRTY) && mode != 3 && mode != 4) Defaults(plug);
    switch (mode) {
    case 1:
        if (Get32(plug, P_COMMAND) == 0) strcpy((char*)plug + P_ERROR, "Test Invert: nothing to complain about");
        break;
    case 2:
        if (SHIFTS)
            Shift(plug);
        else
            Execute(plug, service, alloc);
        break;
    case 3: Set32(plug, P_IDENT, (int32_t)IDENT_WORD); break;
    case 4:
        memset(plug + P_NAME, 0, 32);
        strcpy((char*)plug + P_NAME, SHIFTS ? "Test Shift" : "Test Invert");
        Set32(plug, P_VERSION, 1);
        Set32(plug, P_REVISION, 0);
        Set32(plug, P_DEVKEY, (int32_t)DEV_KEY);
        break;
    }
    return 0;
}
