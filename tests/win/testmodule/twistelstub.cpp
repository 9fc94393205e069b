// Stands for the warping program in the Wine tests: a DDE management server of "Lumitwist"
// (topic "Qv") that appends every poke to twistel-pokes.bin beside itself (format, item,
// length, bytes; 32-bit little-endian numbers) and every start and end to twistel-starts.txt. With
// twistel-mute beside it, it only counts its start, as a Twistel that never answers. It ends
// when the conversation ends, or after a minute.
#include <windows.h>
#include <ddeml.h>

#include <cstdint>
#include <cstdio>
#include <string>

static DWORD Instance;
static HSZ Service, Topic;
static std::string Folder;

static void Append(const char* name, const void* bytes, size_t length)
{
    FILE* f = fopen((Folder + name).c_str(), "ab");
    if (!f) return;
    fwrite(bytes, 1, length, f);
    fclose(f);
}

static void AppendNumber(std::string& out, uint32_t n)
{
    for (int i = 0; i < 4; i++) out.push_back((char)(n >> (8 * i)));
}

static HDDEDATA CALLBACK Callback(UINT type, UINT format, HCONV, HSZ topic, HSZ item, HDDEDATA data, ULONG_PTR, ULONG_PTR)
{
    switch (type) {
    case XTYP_CONNECT: return (HDDEDATA)(UINT_PTR)(DdeCmpStringHandles(topic, Topic) == 0);
    case XTYP_POKE: {
        char itemName[64] = "";
        DdeQueryStringA(Instance, item, itemName, sizeof itemName, CP_WINANSI);
        DWORD length = DdeGetData(data, nullptr, 0, 0);
        std::string bytes(length, '\0');
        if (length) DdeGetData(data, (LPBYTE)&bytes[0], length, 0);
        std::string record;
        AppendNumber(record, format);
        AppendNumber(record, (uint32_t)strlen(itemName));
        record += itemName;
        AppendNumber(record, length);
        record += bytes;
        Append("twistel-pokes.bin", record.data(), record.size());
        return (HDDEDATA)DDE_FACK;
    }
    case XTYP_DISCONNECT: PostQuitMessage(0); return nullptr;
    default: return nullptr;
    }
}

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int)
{
    char path[MAX_PATH];
    GetModuleFileNameA(nullptr, path, sizeof path);
    Folder = path;
    Folder.erase(Folder.find_last_of('\\') + 1);
    Append("twistel-starts.txt", "start\n", 6);
    if (GetFileAttributesA((Folder + "twistel-mute").c_str()) != INVALID_FILE_ATTRIBUTES) {
        Append("twistel-starts.txt", "end\n", 4);
        return 0;
    }
    if (DdeInitializeA(&Instance, Callback, APPCLASS_STANDARD | CBF_SKIP_REGISTRATIONS | CBF_SKIP_UNREGISTRATIONS, 0) !=
        DMLERR_NO_ERROR) {
        Append("twistel-starts.txt", "end\n", 4);
        return 1;
    }
    Service = DdeCreateStringHandleA(Instance, "Lumitwist", CP_WINANSI);
    Topic = DdeCreateStringHandleA(Instance, "Qv", CP_WINANSI);
    DdeNameService(Instance, Service, nullptr, DNS_REGISTER);
    SetTimer(nullptr, 0, 60000, nullptr);
    MSG msg;
    while (GetMessageA(&msg, nullptr, 0, 0) > 0) {
        if (msg.message == WM_TIMER) break;
        DispatchMessageA(&msg);
    }
    DdeNameService(Instance, Service, nullptr, DNS_UNREGISTER);
    DdeFreeStringHandle(Instance, Service);
    DdeFreeStringHandle(Instance, Topic);
    DdeUninitialize(Instance);
    Append("twistel-starts.txt", "end\n", 4);   // after the last poke is logged
    return 0;
}
