// A DDEML client of the program's DDE server on a thread of its own (Wine's DDEML is the
// independent peer), while the calling thread, the program's, pumps messages.
#pragma once
#include <windows.h>

#include <ddeml.h>
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>

inline HDDEDATA CALLBACK DdeTestClientCallback(UINT, UINT, HCONV, HSZ, HSZ, HDDEDATA, ULONG_PTR, ULONG_PTR)
{
    return nullptr;
}

// Pumps this thread's messages until the thread ends (30 s without a message at most), then
// closes its handle.
inline void PumpUntilThreadEnds(HANDLE thread)
{
    for (;;) {
        DWORD waited = MsgWaitForMultipleObjects(1, &thread, FALSE, 30000, QS_ALLINPUT);
        if (waited != WAIT_OBJECT_0 + 1) break;
        MSG msg;
        while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
            TranslateMessage(&msg);
            DispatchMessageA(&msg);
        }
    }
    EXPECT_EQ(WaitForSingleObject(thread, 0), WAIT_OBJECT_0) << "the client did not finish";
    CloseHandle(thread);
}

// A DDEML client instance on the calling thread.
struct DdeTestClient {
    DWORD Instance = 0;
    HCONV Conversation = nullptr;
    DdeTestClient() { DdeInitializeA(&Instance, DdeTestClientCallback, APPCMD_CLIENTONLY, 0); }
    ~DdeTestClient()
    {
        if (Conversation) DdeDisconnect(Conversation);
        DdeUninitialize(Instance);
    }
    HSZ Name(const char* text) { return DdeCreateStringHandleA(Instance, text, CP_WINANSI); }
    HCONV Connect(const char* service, const char* topic)
    {
        HSZ s = Name(service), t = Name(topic);
        HCONV c = DdeConnect(Instance, s, t, nullptr);
        DdeFreeStringHandle(Instance, s);
        DdeFreeStringHandle(Instance, t);
        return c;
    }
    std::string PartnerName(HCONV c, int topic)
    {
        CONVINFO info;
        memset(&info, 0, sizeof info);
        info.cb = sizeof info;
        if (!DdeQueryConvInfo(c, QID_SYNC, &info)) return "?";
        char text[64] = "";
        DdeQueryStringA(Instance, topic ? info.hszTopic : info.hszSvcPartner, text, sizeof text, CP_WINANSI);
        return text;
    }
    // The bytes a request for the item answered, or "(none)" when none came.
    std::string Request(const char* itemName)
    {
        HSZ item = Name(itemName);
        HDDEDATA data = DdeClientTransaction(nullptr, 0, Conversation, item, CF_TEXT, XTYP_REQUEST, 1000, nullptr);
        DdeFreeStringHandle(Instance, item);
        if (!data) return "(none)";
        DWORD size = DdeGetData(data, nullptr, 0, 0);
        std::string bytes(size, 0);
        DdeGetData(data, (LPBYTE)&bytes[0], size, 0);
        DdeFreeDataHandle(data);
        return bytes;
    }
    // 1 when the server acknowledged the execute positively; *status gets the acknowledgement.
    int Execute(const std::string& text, DWORD* status = nullptr)
    {
        DWORD result = 0;
        HDDEDATA ok = DdeClientTransaction((LPBYTE)text.c_str(), (DWORD)text.size() + 1, Conversation, nullptr, 0,
                                           XTYP_EXECUTE, 2000, &result);
        if (status) *status = result;
        return ok != nullptr;
    }
    int Poke(const char* itemName, const std::string& text, DWORD* status = nullptr)
    {
        HSZ item = Name(itemName);
        DWORD result = 0;
        HDDEDATA ok = DdeClientTransaction((LPBYTE)text.c_str(), (DWORD)text.size() + 1, Conversation, item, CF_TEXT,
                                           XTYP_POKE, 2000, &result);
        DdeFreeStringHandle(Instance, item);
        if (status) *status = result;
        return ok != nullptr;
    }
};

// Runs the client body on a thread of its own while this thread, the program's, pumps messages.
inline void WithDdeClient(const std::function<void(DdeTestClient&)>& body)
{
    struct Job {
        const std::function<void(DdeTestClient&)>* Body;
    } job = {&body};
    HANDLE thread = CreateThread(
        nullptr, 0,
        [](LPVOID p) -> DWORD {
            DdeTestClient client;
            (*((Job*)p)->Body)(client);
            return 0;
        },
        &job, 0, nullptr);
    ASSERT_NE(thread, nullptr);
    PumpUntilThreadEnds(thread);
}
