// The rows each operation's descriptor gives its panel, held against the panel's dialog template
// in the resource scripts and against the operation's own parameter rows: a row for a control
// the template lacks is never reached, and one for a caption id the operation has no row of
// binds nothing.
#include <cctype>
#include <cstdlib>
#include <cstring>
#include <map>
#include <set>
#include <string>

#include "opframework/opregistry.h"
#include "ops/starttables.h"
#include "tests/testutil.h"

namespace {

// Template name (upper case) -> the control ids of its dialog, from every resource script that
// holds operation panels.
std::map<std::string, std::set<int32_t>> TemplateControls(void)
{
    static const char* const scripts[] = {"/resources/opdialogs.rc", "/resources/colourops.rc", "/resources/scripting.rc"};
    // Only lines that begin with one of these words add an id, so a control declared by another
    // statement would be reported as lacking from its template.
    static const char* const statements[] = {"LTEXT", "RTEXT", "CTEXT", "PUSHBUTTON", "DEFPUSHBUTTON", "AUTOCHECKBOX",
                                             "CHECKBOX", "AUTORADIOBUTTON", "RADIOBUTTON", "GROUPBOX", "CONTROL",
                                             "EDITTEXT", "COMBOBOX", "LISTBOX", "SCROLLBAR", "ICON"};
    std::map<std::string, std::set<int32_t>> result;
    for (const char* script : scripts) {
        const std::string text = FileText(SourceDir() + script);
        EXPECT_FALSE(text.empty()) << script;
        // Null while the scan is outside a dialog, so other resources in the script add nothing.
        std::set<int32_t>* current = nullptr;
        size_t at = 0;
        while (at < text.size()) {
            size_t end = text.find('\n', at);
            if (end == std::string::npos) end = text.size();
            std::string line = text.substr(at, end - at);
            at = end + 1;
            char name[64], kind[16];
            // The field widths leave room for the closing zero in both buffers. Comparing six
            // characters accepts DIALOGEX as well as DIALOG.
            if (sscanf(line.c_str(), "%63s %15s", name, kind) == 2 && strncmp(kind, "DIALOG", 6) == 0) {
                std::string key = name;
                for (char& c : key) c = (char)toupper((unsigned char)c);
                // The pointer stays valid while later templates are added, because a std::map does
                // not move its elements.
                current = &result[key];
                continue;
            }
            if (line == "END") current = nullptr;
            if (!current) continue;
            size_t first = line.find_first_not_of(' ');
            if (first == std::string::npos) continue;
            for (const char* statement : statements) {
                size_t n = strlen(statement);
                // The space after the word rejects longer words that merely start with it. Reading
                // there is valid even at the end of the line, where a std::string yields a zero
                // character.
                if (line.compare(first, n, statement) != 0 || line[first + n] != ' ') continue;
                size_t p = first + n + 1;
                // In a line such as LTEXT "Red", 6013, 10 the search finds the closing quote and
                // the 3 steps over quote, comma and space. atoi then reads 6013 and stops at the
                // next comma.
                if (line[p] == '"') p = line.find("\", ", p + 1) + 3;   // the text comes before the id
                current->insert(atoi(line.c_str() + p));
            }
        }
    }
    return result;
}

// The parameter ids end at the first 0 or after OP_PARAM_ROWS entries, so an id behind a gap would
// not count.
bool HasRow(const OperationDescriptor& d, int32_t paramId)
{
    for (int32_t r = 0; r < OP_PARAM_ROWS && d.ParamId[r]; r++)
        if (d.ParamId[r] == paramId) return true;
    return false;
}

class PanelControlsTest : public QvTest {
protected:
    void SetUp() override
    {
        QvTest::SetUp();
        // The test walks OpTable, so the tables must be built first; they are freed again before
        // the base class tears down.
        ASSERT_EQ(InitGlobalTables(), 0);
    }
    void TearDown() override
    {
        FreeGlobalTables();
        QvTest::TearDown();
    }
};

}  // namespace

TEST_F(PanelControlsTest, EveryRowNamesAControlOfItsPanelAndARowOfItsOperation)
{
    const std::map<std::string, std::set<int32_t>> templates = TemplateControls();
    for (int32_t i = 0; i < OpCount; i++) {
        const OperationDescriptor& d = OpTable[i];
        // Both sides are put in upper case, so the descriptor and the script may spell a
        // template's name in different case.
        std::string key = d.DialogTemplate;
        for (char& c : key) c = (char)toupper((unsigned char)c);
        SCOPED_TRACE(testing::Message() << d.OpId << " " << key);
        auto found = templates.find(key);
        // This has to be an assertion that ends the test, because the next line reads through the
        // iterator.
        ASSERT_NE(found, templates.end()) << "no dialog template";
        const std::set<int32_t>& controls = found->second;
        for (int32_t r = 0; r < d.PanelBarCount; r++) {
            const OpBarRow& row = d.PanelBars[r];
            // A 0 for the bar or the box means the row has none. A row with a Value of its own
            // needs no caption row to find its variable.
            if (row.Bar) EXPECT_TRUE(controls.count(row.Bar)) << "bar " << row.Bar;
            if (row.Edit) EXPECT_TRUE(controls.count(row.Edit)) << "edit " << row.Edit;
            if (!row.Value) EXPECT_TRUE(HasRow(d, row.ParamId)) << "bar " << row.Bar << " caption " << row.ParamId;
        }
        for (int32_t r = 0; r < d.PanelFillCount; r++) {
            const OpFillRow& row = d.PanelFills[r];
            EXPECT_TRUE(controls.count(row.Control)) << "fill " << row.Control;
            // Only check boxes and radio buttons are looked up by caption here; for other kinds
            // just the control is checked.
            if (row.Kind == PANEL_FILL_CHECK || row.Kind == PANEL_FILL_RADIO)
                EXPECT_TRUE(HasRow(d, row.ParamId)) << "fill " << row.Control << " caption " << row.ParamId;
        }
        for (int32_t r = 0; r < d.PanelCommandCount; r++) {
            const OpCommandRow& row = d.PanelCommands[r];
            // A row that runs on every command has no control of its own.
            if (!(row.Flags & (PCF_BEFORE | PCF_AFTER))) EXPECT_TRUE(controls.count(row.Control)) << "command " << row.Control;
            // A colour command names up to three parameters, one per channel, an unsigned one is
            // not checked for any, and other kinds name one. Unused places hold 0, and a row with
            // its own Value skips the loop.
            int named = row.Kind == PCK_COLOR ? 3 : row.Kind == PCK_UNSIGNED ? 0 : 1;
            for (int k = 0; k < named && !row.Value; k++)
                if (row.Param[k]) EXPECT_TRUE(HasRow(d, row.Param[k])) << "command " << row.Control << " caption " << row.Param[k];
            // No registered row may be of kind PCK_CALL, whatever its control.
            EXPECT_NE(row.Kind, PCK_CALL) << "command " << row.Control;
        }
    }
}
