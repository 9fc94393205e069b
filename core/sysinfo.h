// System figures for the "System Information" dialog and the platform tests that choose
// code paths. The platform reports through the host; the texts are composed here.
#pragma once
#include <cstdint>

struct PlatformFacts;

struct SystemInfoRecord {
    char ComputerName[40];
    char CpuText[40];
    int32_t ProcessorCount;
    char VersionText[64];
    uint32_t MajorVersion;
    uint32_t MinorVersion;
    // Memory figures in bytes; 64-bit so that machines with more than 2 GB show right.
    int64_t PhysicalMemory;
    int64_t VirtualMemory;
    int64_t MemoryInUse;
    int64_t MemoryLoad;     // percent of physical memory in use
    int64_t ProgramDataMemory;
};

extern SystemInfoRecord SystemInfo;

int IsWindowsNT(void);
int IsWindows4OrNT(void);
int GatherSystemInfo(void);
int64_t AddReservedMemory(int64_t bytes);
int OpenHelpTopic(const char* key);

// Fills the record from given platform figures (GatherSystemInfo asks the host for them).
void SystemInfoFromFacts(const PlatformFacts* facts, int32_t programBytes);
