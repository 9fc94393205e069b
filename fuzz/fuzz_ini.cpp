// Fuzz target of the settings readers: the input's first line is a list of keys and a
// value, the rest is a file that the own INI reader (plain reads in that key order, the
// plug-in settings file, the folder-tree file) and the portable private-profile reader take
// in turn; the first line also goes through every key's parser of the main settings table.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include "core/labelalloc.h"
#include "core/lists.h"
#include "fuzz/fuzzutil.h"
#include "services/inifile.h"
#include "shell/settingsfile.h"

static std::string Folder;

static void RemoveFolder(void)
{
    for (const char* name : {"keys.ini", "LUMQVpu.ini", "LUMQVtv.ini"}) remove((Folder + "/" + name).c_str());
    rmdir(Folder.c_str());
}

static void FolderQuery(char* out, int32_t size)
{
    snprintf(out, size, "%s/", Folder.c_str());
}

static void WriteFile(const char* name, const uint8_t* data, size_t size)
{
    FuzzWriteInput((Folder + "/" + name).c_str(), data, size);
}

static void ReadKeys(const std::vector<char>& line, const char* file)
{
    char out[64];
    int32_t pos = 0;
    char key[32];
    for (int32_t n = 0; n < 16; n++) {
        pos = IniNextToken(pos, line.data(), key, sizeof key);
        if (!key[0]) break;
        strcpy(out, "keep");
        IniReadString("S", key, "dflt", out, (int32_t)(n * 7 % 63), file);
        char value[181];
        ProfileReadPortable("LumQv", key, "dflt", value, (int32_t)(n * 37 % 181), (Folder + "/" + file).c_str());
    }
    IniReadCacheFree();
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (Folder.empty()) {
        Folder = std::string(FuzzTempFolder()) + "/qvfuzzini-" + std::to_string((long)getpid());
        IniFolderQuery = FolderQuery;
        // Each record is 18 KB and some 30 searches: the cap itself has a unit test.
        PluginSettingsMax = 16;
    }
    // Made and removed in every run: the fuzzer may end without running exit handlers.
    mkdir(Folder.c_str(), 0700);
    size_t first = 0;
    while (first < size && data[first] != '\n') first++;
    std::vector<char> line(data, data + first);
    line.push_back(0);
    const uint8_t* rest = data + (first < size ? first + 1 : size);
    size_t restSize = size - (size_t)(rest - data);

    WriteFile("keys.ini", rest, restSize);
    WriteFile("LUMQVpu.ini", rest, restSize);
    WriteFile("LUMQVtv.ini", rest, restSize);
    IniFilePath();
    ReadKeys(line, "keys.ini");

    ListCreate(&PluginSettingsList, "socket_list", nullptr, nullptr, 0);
    PluginSettingsLoad();
    TreePathLoad();

    for (int32_t i = 0; i < SettingsKeyCount; i++) SettingsParseRow(SettingsKeys[i], line.data());
    SettingsReset();
    PluginSettingsList = nullptr;
    IniReadCacheFree();
    LabelResetForTests();
    ListResetForTests();
    RemoveFolder();
    return 0;
}
