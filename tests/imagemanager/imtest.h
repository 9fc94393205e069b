// Shared fixture of the image manager's native tests: a clean manager over a temporary
// folder, files and cached thumbnails made on demand, and the host's questions answered.
#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "imagemanager/entries.h"
#include "imagemanager/imstate.h"
#include "tests/testutil.h"

class ImageManagerTest : public QvTest {
protected:
    void SetUp() override;
    void TearDown() override;

    // A file of the folder (or a path below it) with these bytes; its full path.
    std::string Put(const std::string& name, const std::string& bytes);
    // A cached thumbnail of the image name (any bytes: reading the list decodes nothing).
    std::string PutThumb(const std::string& imageName, const std::string& bytes = "thumb");
    // An image file written as PNG (24 bits), gradient pixels.
    std::string PutImage(const std::string& name, int32_t width, int32_t height);
    // Reads the folder into a new list and sorts it.
    void Read(const std::string& folder = "");
    // Names of the entries not removed, in list order.
    std::vector<std::string> Names() const;
    // The entry named so (removed or not), or null.
    ThumbEntry* Entry(const std::string& name) const;
    // Names of the selected entries not removed, in list order.
    std::vector<std::string> Selected() const;
    std::string Path(const std::string& name) const { return Folder + "/" + name; }
    static bool Exists(const std::string& path);

    std::string Folder;              // no trailing separator
    ImageManagerState* State = nullptr;
};

// Questions the host asks: every AskYesNo is recorded and answered with Answer.
struct QuestionRecord {
    std::vector<std::string> Texts;
    int Answer = 1;
    std::function<void()> While;   // what happens while the question is open, when set
};
extern QuestionRecord Questions;
