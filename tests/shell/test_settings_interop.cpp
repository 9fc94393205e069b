// "LUMQV.ini" as we write it without the platform: an independent INI reader (Python's
// configparser, crudini) finds every key in its section with the value we meant.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>
#include <unistd.h>

#include "areas/areasettings.h"
#include "imagefiles/filesettings.h"
#include "scripting/scriptsettings.h"
#include "services/recent.h"
#include "shell/settingsfile.h"
#include "tests/testutil.h"

class SettingsInteropTest : public QvTest {
protected:
    // File is the settings file under test and Out the listing the outside tool makes from it.
    // Both are temporary paths, handed to a shell command inside single quotes.
    std::string File, Out;
    void SetUp() override
    {
        QvTest::SetUp();
        SettingsFileReset();
        File = TempPath(".ini");
        Out = TempPath(".txt");
        snprintf(SettingsFileName, sizeof SettingsFileName, "%s", File.c_str());
    }
    void TearDown() override
    {
        remove(File.c_str());
        remove(Out.c_str());
        SettingsFileReset();
        QvTest::TearDown();
    }
};

// "section\tkey\tvalue" lines of the tool's output.
static std::map<std::string, std::string> ReadPairs(const std::string& path)
{
    // A line "LumQv<tab>CVTools<tab>8" is stored under "LumQv<tab>CVTools" with the value "8". A
    // file that cannot be opened gives an empty map, which the caller then reports as missing
    // keys.
    std::map<std::string, std::string> pairs;
    FILE* f = fopen(path.c_str(), "rb");
    if (!f) return pairs;
    char line[4096];
    while (fgets(line, sizeof line, f)) {
        line[strcspn(line, "\r\n")] = 0;
        char* tab = strchr(line, '\t');
        if (!tab) continue;
        char* tab2 = strchr(tab + 1, '\t');
        if (!tab2) continue;
        *tab2 = 0;
        // The second tab has become a zero, so line now ends after the key, while the value runs
        // on to the end and may hold tabs of its own.
        pairs[line] = tab2 + 1;
    }
    fclose(f);
    return pairs;
}

// INI readers drop the blanks around a value, so the expected text must lose them too: "  7   8
// 9" becomes "7   8   9", with the inner blanks kept. Text of blanks alone becomes empty.
static std::string Trimmed(const char* text)
{
    std::string s(text);
    size_t a = s.find_first_not_of(' ');
    size_t b = s.find_last_not_of(' ');
    return a == std::string::npos ? "" : s.substr(a, b - a + 1);
}

static void ExpectEveryKey(const std::map<std::string, std::string>& pairs)
{
    for (int32_t i = 0; i < SettingsKeyCount; i++) {
        const SettingsKeyRow* row = SettingsKeys[i];
        char value[1024];
        // A row that the writer leaves out at present is not expected in the file either.
        if (!SettingsFormatRow(row, value, sizeof value)) continue;
        auto it = pairs.find(std::string(row->Section) + "\t" + row->Key);
        if (it == pairs.end()) {
            ADD_FAILURE() << "missing " << row->Section << "/" << row->Key;
            continue;
        }
        EXPECT_EQ(it->second, Trimmed(value)) << row->Key;
    }
}

// These values carry what a reader could trip over: blanks inside a path, a backslash at the end
// and an equals sign within the value.
static void FillSomeValues(void)
{
    strcpy(ImagePath, "C:\\My Images\\");
    strcpy(FunctionKeyScripts[4], "f5.bas");
    strcpy(IShapeExtn, ".ish");
    RecentFilesAdd("c:\\a b\\c=d.png");
}

TEST_F(SettingsInteropTest, ConfigParserReadsEveryKey)
{
    if (access("/usr/bin/python3", X_OK) != 0) GTEST_SKIP() << "python3 missing";
    FillSomeValues();
    ASSERT_EQ(SettingsSave(), 0);
    // strict=True makes a repeated key or section an error and so fails the command.
    // optionxform=str keeps the case of the keys, which configparser would otherwise lower, and
    // chr(9) avoids quoting a tab through the shell.
    std::string cmd = "/usr/bin/python3 -c \"import configparser,sys\n"
                      "p=configparser.RawConfigParser(strict=True)\np.optionxform=str\np.read(sys.argv[1])\n"
                      "[print(s+chr(9)+k+chr(9)+v) for s in p.sections() for k,v in p.items(s)]\" '" +
                      File + "' > '" + Out + "'";
    ASSERT_EQ(system(cmd.c_str()), 0);
    ExpectEveryKey(ReadPairs(Out));
}

TEST_F(SettingsInteropTest, CrudiniReadsEveryKey)
{
    if (system("command -v crudini >/dev/null 2>&1") != 0) GTEST_SKIP() << "crudini missing";
    FillSomeValues();
    ASSERT_EQ(SettingsSave(), 0);
    // "[ section ] key = value" per line, or "[ section ] key" for an empty value
    std::string cmd = "crudini --get --format=lines '" + File +
                      "' | sed -e 's/^\\[ \\(.*\\) \\] \\([^=]*[^ =]\\) = \\(.*\\)$/\\1\\t\\2\\t\\3/' "
                      "-e 's/^\\[ \\(.*\\) \\] \\([^\\t]*\\)$/\\1\\t\\2\\t/' > '" + Out + "'";
    // The second sed expression gives a key with an empty value its closing tab; without it
    // ReadPairs would skip the line and the key would look missing.
    ASSERT_EQ(system(cmd.c_str()), 0);
    ExpectEveryKey(ReadPairs(Out));
}
