// The link to the warping program Twistel: a DDE management client of the service
// "Lumitwist" that pokes the action and source images row by row, the point-table file, the
// distort choice and "Front".
#pragma once
#include <windows.h>
#include <ddeml.h>

#include <cstdint>

extern DWORD DdeClientInstance;               // the management instance, once initialised
extern PFNCALLBACK DdeClientReady;            // null: initialise before the next connect
extern HSZ DdeSiblingTopic;                   // the topic of the last connect, item of every poke
extern HCONV DdeSiblingConversation;          // null while not connected
extern const char* DdeSiblingCommandLine;     // how Twistel is started when it does not answer
extern DWORD DdeSiblingStartWait;             // ms given to a started Twistel to reach its loop

// Part of the DDE client's interface, kept for its callers; the program itself does not call it.
int TransferImagesToSibling(const char* pointFile, int32_t distort);
int DdeConnectSibling(const char* service, const char* topic);
// One synchronous text poke; a length of 0 sends the text with its NUL.
int DdeSendToSibling(const void* data, uint32_t length);
int DdeDisconnectSibling(void);
int DdeClientForget(void);
HDDEDATA CALLBACK DdeClientCallback(UINT type, UINT format, HCONV conversation, HSZ topic, HSZ item, HDDEDATA data,
                                    ULONG_PTR data1, ULONG_PTR data2);
