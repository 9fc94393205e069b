// Calling convention of the entry points that separately loaded modules call:
// stdcall where the platform has one (a no-op on x86-64 and natively).
#pragma once
#if defined(_WIN32)
#define QVAPI __stdcall
#define QVEXPORT extern "C" __declspec(dllexport)
#else
#define QVAPI
#define QVEXPORT extern "C" __attribute__((visibility("default")))
#endif
