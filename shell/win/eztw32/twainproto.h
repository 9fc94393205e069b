// The few records and codes of the TWAIN source-manager protocol that the acquisition
// library and the test source manager speak: one entry point, records packed to 2 bytes.
#pragma once
#include <windows.h>

#include <cstdint>

enum {
    TW_GROUP_CONTROL = 0x0001,
    TW_GROUP_IMAGE = 0x0002,
};

enum {
    TW_DAT_EVENT = 0x0002,
    TW_DAT_IDENTITY = 0x0003,
    TW_DAT_PARENT = 0x0004,
    TW_DAT_PENDINGXFERS = 0x0005,
    TW_DAT_STATUS = 0x0008,
    TW_DAT_USERINTERFACE = 0x0009,
    TW_DAT_IMAGENATIVEXFER = 0x0104,
};

enum {
    TW_MSG_NULL = 0x0000,
    TW_MSG_GET = 0x0001,
    TW_MSG_GETDEFAULT = 0x0003,
    TW_MSG_RESET = 0x0007,
    TW_MSG_XFERREADY = 0x0101,
    TW_MSG_CLOSEDSREQ = 0x0102,
    TW_MSG_CLOSEDSOK = 0x0103,
    TW_MSG_OPENDSM = 0x0301,
    TW_MSG_CLOSEDSM = 0x0302,
    TW_MSG_OPENDS = 0x0401,
    TW_MSG_CLOSEDS = 0x0402,
    TW_MSG_USERSELECT = 0x0403,
    TW_MSG_DISABLEDS = 0x0501,
    TW_MSG_ENABLEDS = 0x0502,
    TW_MSG_PROCESSEVENT = 0x0601,
    TW_MSG_ENDXFER = 0x0701,
};

enum {
    TW_RC_SUCCESS = 0,
    TW_RC_FAILURE = 1,
    TW_RC_CHECKSTATUS = 2,
    TW_RC_CANCEL = 3,
    TW_RC_DSEVENT = 4,
    TW_RC_NOTDSEVENT = 5,
    TW_RC_XFERDONE = 6,
    TW_RC_ENDOFLIST = 7,
};

// The thread's last error when TWAIN_AcquireToClipboard gave no picture, for the caller to
// say why: no source could be opened (no source manager, no default source, or one that would
// not open or show its dialog), or the source delivered a picture whose header does not fit
// its block; a scan the user cancelled leaves ERROR_CANCELLED.
enum { TWAIN_NO_SOURCE_ERROR = ERROR_DEV_NOT_EXIST, TWAIN_BROKEN_PICTURE_ERROR = ERROR_INVALID_DATA };

#pragma pack(push, 2)
struct TwVersion {
    uint16_t MajorNum, MinorNum, Language, Country;
    char Info[34];
};
struct TwIdentity {
    uint32_t Id;
    TwVersion Version;
    uint16_t ProtocolMajor, ProtocolMinor;
    uint32_t SupportedGroups;
    char Manufacturer[34], ProductFamily[34], ProductName[34];
};
struct TwUserInterface {
    uint16_t ShowUI, ModalUI;
    HANDLE Parent;
};
struct TwPendingXfers {
    uint16_t Count;
    uint32_t EndOfJob;
};
struct TwEvent {
    void* Event;   // the MSG being dispatched
    uint16_t Message;
};
#pragma pack(pop)
static_assert(sizeof(TwIdentity) == 156, "identity record");
static_assert(sizeof(TwPendingXfers) == 6, "pending transfers record");

typedef uint16_t(WINAPI* TwEntryFn)(TwIdentity* origin, TwIdentity* destination, uint32_t group, uint16_t dat,
                                    uint16_t message, void* data);
