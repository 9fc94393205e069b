// The installer tests' fixture, the slot recorder and the in-memory file system.
#include "tests/installer/insttest.h"

#include <algorithm>
#include <cctype>
#include <cstring>

#include "installer/copyengine.h"
#include "installer/filetypetable.h"
#include "installer/imagelib.h"
#include "installer/instsys.h"
#include "installer/sampleapp.h"
#include "installer/wizard.h"

// Two globals carry everything the tests look at: Slots logs what the image library tells its
// host, and FakeFs is a map of upper-case paths that stands in for the disk. The Record functions
// are hung into the library's host slots by SetUp, while the Fake functions reach the installer
// only after InstallFakeFileSystem has put them into InstallSys. A test sets switches such as
// StopAtValue or FailCopyTo, runs the code, then reads the logs and the map. Both globals are
// replaced as a whole rather than cleared, so their switches also return to the defaults.
SlotRecord Slots;
FakeFileSystem FakeFs;

static int32_t RecordError(const void* text)
{
    Slots.Errors.push_back((const char*)text);
    return 0;
}

static int32_t RecordMessage(const void* text)
{
    Slots.Messages.push_back((const char*)text);
    return 0;
}

static int32_t RecordOpen(const void* request)
{
    Slots.Opened.push_back(((const ProgressRequest*)request)->Text);
    return 0;
}

// The leading '!' is the sole trace of which of the two open slots was called, since both log to
// Opened.
static int32_t RecordOpenStoppable(const void* request)
{
    Slots.Opened.push_back(std::string("!") + ((const ProgressRequest*)request)->Text);
    return 0;
}

static int32_t RecordValue(const void* value)
{
    Slots.Values.push_back(((const ProgressValueRecord*)value)->Value);
    return 0;
}

static int32_t RecordValueAbortable(const void* value)
{
    int32_t v = ((const ProgressValueRecord*)value)->Value;
    Slots.Values.push_back(v);
    // A negative StopAtValue never stops. With 50, the value 49 returns 0, while 50 and everything
    // above it returns 1, so the stop is repeated if the caller carries on.
    return Slots.StopAtValue >= 0 && v >= Slots.StopAtValue ? 1 : 0;
}

static int32_t RecordClose(const void*)
{
    Slots.Closes++;
    return 0;
}

void InstallerTest::SetUp()
{
    AnimTest::SetUp();
    Slots = SlotRecord{};
    WizardReset();
    CopyEngineReset();
    InstallSysReset();
    SampleAppReset();
    ImageLibInit();
    FileTypeTableReset();
    // The recorders go in after ImageLibInit, so they replace whatever that call leaves in these
    // slots.
    ImageLibHostCallbacks[HOSTSLOT_MESSAGE] = RecordMessage;
    ImageLibHostCallbacks[HOSTSLOT_ERROR] = RecordError;
    ImageLibHostCallbacks[HOSTSLOT_PROGRESS_OPEN] = RecordOpen;
    ImageLibHostCallbacks[HOSTSLOT_PROGRESS_OPEN_STOPPABLE] = RecordOpenStoppable;
    ImageLibHostCallbacks[HOSTSLOT_PROGRESS_VALUE] = RecordValue;
    ImageLibHostCallbacks[HOSTSLOT_PROGRESS_VALUE_ABORTABLE] = RecordValueAbortable;
    ImageLibHostCallbacks[HOSTSLOT_PROGRESS_CLOSE] = RecordClose;
}

// InstallSys is global, so it is reset here to keep one test's fake functions from serving the
// next.
void InstallerTest::TearDown()
{
    InstallSysReset();
    AnimTest::TearDown();
}

// ---- The in-memory file system ----

static std::string Key(const std::string& path)
{
    // Keys drop trailing backslashes but keep at least three characters: "c:\pf\" becomes "C:\PF",
    // while "c:\" stays "C:\". Applying Key to a key changes nothing, so callers may pass either
    // form.
    std::string k = path;
    while (k.size() > 3 && k.back() == '\\') k.pop_back();
    std::transform(k.begin(), k.end(), k.begin(), [](unsigned char c) { return (char)toupper(c); });
    return k;
}

static std::string Parent(const std::string& key)
{
    // "C:\PF" gives "C:", and "C:" gives an empty string, which is what ends the climb in
    // AddFolder.
    size_t at = key.find_last_of('\\');
    return at == std::string::npos ? std::string() : key.substr(0, at);
}

void FakeFileSystem::AddFolder(const std::string& path)
{
    std::string k = Key(path);
    // Climbs from the folder to its drive and stops at the first entry that exists, whose own
    // parents were added along with it. "M:\nt9895" adds "M:\NT9895" and then "M:".
    while (!k.empty() && !Entries.count(k)) {
        Entries[k].Folder = true;
        k = Parent(k);
    }
}

void FakeFileSystem::AddFile(const std::string& path, const std::string& data)
{
    AddFolder(Parent(Key(path)));
    Entries[Key(path)] = FakeEntry{false, data, false};
}

bool FakeFileSystem::IsFile(const std::string& path) const
{
    auto it = Entries.find(Key(path));
    return it != Entries.end() && !it->second.Folder;
}

bool FakeFileSystem::IsFolder(const std::string& path) const
{
    auto it = Entries.find(Key(path));
    return it != Entries.end() && it->second.Folder;
}

// A missing path and a folder both give an empty string, so a test that must tell them from an
// empty file needs IsFile as well.
std::string FakeFileSystem::Data(const std::string& path) const
{
    auto it = Entries.find(Key(path));
    return it == Entries.end() ? std::string() : it->second.Data;
}

static int FakeFullPath(const char* path, char* out, int32_t size)
{
    snprintf(out, (size_t)size, "%s", path);
    return 0;
}

// A root without an entry in FreeBytes reports -1 rather than 0, which keeps "unknown" apart from
// "full".
static int64_t FakeFreeBytes(const char* root)
{
    auto it = FakeFs.FreeBytes.find(Key(root));
    return it == FakeFs.FreeBytes.end() ? -1 : it->second;
}

static int FakePathKind(const char* path)
{
    return FakeFs.IsFolder(path) ? PATHKIND_FOLDER : FakeFs.IsFile(path) ? PATHKIND_FILE : PATHKIND_NONE;
}

static int64_t FakeFileSize(const char* path)
{
    return FakeFs.IsFile(path) ? (int64_t)FakeFs.Data(path).size() : -1;
}

static int FakeMakeFolder(const char* path)
{
    std::string k = Key(path);
    // Just one level can be made at a time: the direct parent must be a folder already, and a file
    // or folder of the same name blocks the call. The comparison is with the key, so
    // FailMakeFolder must be in upper case.
    if (k == FakeFs.FailMakeFolder || !FakeFs.IsFolder(Parent(k)) || FakeFs.Entries.count(k)) return 1;
    FakeFs.Entries[k].Folder = true;
    FakeFs.Made.push_back(path);
    return 0;
}

static int FakeRemoveFolder(const char* path)
{
    std::string k = Key(path);
    if (!FakeFs.IsFolder(k)) return 1;
    // A folder with anything directly inside is refused, so a tree has to be removed from its
    // deepest folders upwards.
    for (const auto& e : FakeFs.Entries)
        if (Parent(e.first) == k) return 1;
    FakeFs.Entries.erase(k);
    FakeFs.Removed.push_back(path);
    return 0;
}

static int FakeCopy(const char* from, const char* to)
{
    if (!FakeFs.IsFile(from) || Key(to) == FakeFs.FailCopyTo || !FakeFs.IsFolder(Parent(Key(to)))) return 1;
    // The whole entry is copied over any old one, including its read-only flag. No missing folder
    // is made on the way.
    FakeFs.Entries[Key(to)] = FakeFs.Entries[Key(from)];
    return 0;
}

static int FakeNormal(const char* path)
{
    if (!FakeFs.IsFile(path)) return 1;
    FakeFs.Entries[Key(path)].ReadOnly = false;
    return 0;
}

static int FakeList(const char* folder, ListFileFn each, void* context)
{
    std::string k = Key(folder);
    if (!FakeFs.IsFolder(k)) return 1;
    // The listing is taken in full before the first callback, because the callback may copy files
    // and so add entries to the map being walked. Names come from the keys, hence in upper case
    // and in the map's sorted order.
    std::vector<std::pair<std::string, int64_t>> files;
    for (const auto& e : FakeFs.Entries)
        if (!e.second.Folder && Parent(e.first) == k)
            files.push_back({e.first.substr(k.size() + 1), (int64_t)e.second.Data.size()});
    for (const auto& f : files)
        if (each(f.first.c_str(), f.second, context)) break;
    return 0;
}

static int FakeLinksBegin(void) { return FakeFs.LinksReady; }

static int32_t FakeShortcut(const char* target, const char* link, const char* description)
{
    if (!FakeFs.IsFolder(Parent(Key(link)))) return -1;
    FakeFs.Links.push_back(std::string(link) + "|" + target + "|" + description);
    FakeFs.Entries[Key(link)] = FakeEntry{false, target, false};
    return 0;
}

static void FakeLinksEnd(void) {}
static void FakeProgressOpen(const char*, int32_t) { FakeFs.ProgressOpens++; }

// The test is for equality, so Stop is reported at that one count and later files run on if the
// user chooses to continue.
static int FakeProgressValue(int32_t value)
{
    FakeFs.ProgressValues.push_back(value);
    return value == FakeFs.StopAtFile ? 1 : 0;
}

static void FakeProgressClose(void) { FakeFs.ProgressCloses++; }
static int FakeAsk(void) { return FakeFs.AbortAnswer; }
static void FakeHalt(void) { FakeFs.Halts++; }

void InstallFakeFileSystem(void)
{
    FakeFs = FakeFileSystem{};
    // The table is filled by position, so this list must keep the order of the members in
    // InstallerSystemTable.
    InstallSys = InstallerSystemTable{FakeFullPath,    FakeFreeBytes,   FakePathKind,     FakeFileSize,
                                      FakeMakeFolder,  FakeRemoveFolder, FakeCopy,        FakeNormal,
                                      FakeList,        FakeLinksBegin,  FakeShortcut,     FakeLinksEnd,
                                      FakeProgressOpen, FakeProgressValue, FakeProgressClose, FakeAsk,
                                      FakeHalt};
}
