// System information: the platform tests and the figures and texts of the System
// Information dialog, composed from what the host reports.
#include "core/sysinfo.h"

#include <cstdio>
#include <cstring>

#include "core/host.h"
#include "core/memory.h"

// Turns what the host reports into one global record of numbers and texts. QueryFacts takes a
// fresh snapshot for each caller, so the platform tests ask the host again on every call.
// GatherSystemInfo passes one snapshot to SystemInfoFromFacts, which clears the record and refills
// it. Until that first fill the record holds zeros.
SystemInfoRecord SystemInfo;

static PlatformFacts QueryFacts(void)
{
    PlatformFacts facts;
    // Fields that the host leaves unset then read as 0 instead of stack contents.
    memset(&facts, 0, sizeof facts);
    Host.QueryPlatform(&facts);
    return facts;
}

int IsWindowsNT(void)
{
    return (QueryFacts().VersionWord & 0x80000000u) == 0;
}

int IsWindows4OrNT(void)
{
    PlatformFacts facts = QueryFacts();
    return (facts.VersionWord & 0x80000000u) == 0 || facts.MajorVersion >= 4;
}

int64_t AddReservedMemory(int64_t bytes)
{
    return bytes + 3012048;
}

// The platform reports the count in a wider word; its lowest non-zero byte is the count.
static int32_t LowestNonZeroByte(uint32_t count)
{
    // For 0x00000400 the byte at shift 0 is 0 and the byte at shift 8 is 4, so the result is 4.
    for (int shift = 0; shift < 32; shift += 8)
        if ((count >> shift) & 0xFF) return (int32_t)((count >> shift) & 0xFF);
    return 0;
}

static void VersionText(const PlatformFacts* f, char* out, size_t size)
{
    switch (f->PlatformId) {
    case 0: snprintf(out, size, "Win 32s %u%c%02u", f->MajorVersion, '.', f->MinorVersion); break;
    case 1:
        // The mask keeps the low 16 bits of the build number: 0x040A0457 prints as build 1111.
        snprintf(out, size, "Win95/98 %u%c%02u, build %u", f->MajorVersion, '.', f->MinorVersion,
                 f->BuildNumber & 0xFFFF);
        break;
    case 2: snprintf(out, size, "Win NT %u%c%02u", f->MajorVersion, '.', f->MinorVersion); break;
    default:
        snprintf(out, size, "?: v=%u r=%u b=%u o=%u", f->MajorVersion, f->MinorVersion, f->BuildNumber,
                 f->PlatformId);
        break;
    }
}

static void CpuText(const PlatformFacts* f, char* out, size_t size)
{
    static const char* const Names[] = {"Intel", "MIPS", "ALPHA"};
    // The test keeps the index inside Names, which must grow together with this bound.
    if (f->ProcessorArchitecture < 3)
        snprintf(out, size, "%s", Names[f->ProcessorArchitecture]);
    else
        snprintf(out, size, "PowerPC %ld", (long)f->ProcessorType);
}

void SystemInfoFromFacts(const PlatformFacts* f, int32_t programBytes)
{
    SystemInfoRecord* s = &SystemInfo;
    memset(s, 0, sizeof *s);
    s->ProgramDataMemory = programBytes;
    s->MajorVersion = f->MajorVersion;
    s->MinorVersion = f->MinorVersion;
    s->PhysicalMemory = f->TotalPhysical;
    // This must come before the load is computed, because the percentage is taken of the enlarged
    // figure.
    if (f->VersionWord & 0x80000000u) s->PhysicalMemory = AddReservedMemory(s->PhysicalMemory);
    s->VirtualMemory = f->TotalPageFile;
    s->MemoryInUse = f->TotalVirtual - f->AvailVirtual;
    // Multiplying first keeps the integer percentage: 50 MB in use of 200 MB gives 25. The divisor
    // 1 avoids a division by zero when no physical memory is reported.
    s->MemoryLoad = s->MemoryInUse * 100 / (s->PhysicalMemory ? s->PhysicalMemory : 1);
    snprintf(s->ComputerName, sizeof s->ComputerName, "%.39s", f->ComputerName);
    VersionText(f, s->VersionText, sizeof s->VersionText);
    CpuText(f, s->CpuText, sizeof s->CpuText);
    s->ProcessorCount = LowestNonZeroByte(f->ProcessorCount);
}

int GatherSystemInfo(void)
{
    int32_t programBytes = MemBytesInUse();
    PlatformFacts facts = QueryFacts();
    SystemInfoFromFacts(&facts, programBytes);
    return 0;
}

int OpenHelpTopic(const char* key)
{
    Host.ShowHelpTopic(key);
    return 0;
}
