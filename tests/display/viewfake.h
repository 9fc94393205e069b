// A window system of plain records for the view tests: views are made, sized, titled and
// destroyed in a table, and the closing questions answer from a queue while being recorded.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "display/viewhost.h"
#include "tests/testutil.h"

struct ImageRecord;

struct FakeWindow {
    ViewPlace Outer;          // outer rectangle in the MDI client
    uint32_t State;           // ViewWindowState bits
    int Alive;
    std::string Title;
    std::string NameItem;
    int Invalidated;
    int ScrollShown[2];       // horizontal, vertical
    int32_t ScrollPosition[2];
};

enum {
    FAKE_FRAME_WIDTH = 8,     // outer minus client size of every fake view
    FAKE_FRAME_HEIGHT = 27,
    FAKE_CLIENT_WIDTH = 800,  // the MDI client
    FAKE_CLIENT_HEIGHT = 600
};

struct FakeViewHost {
    std::vector<FakeWindow> Windows;
    std::vector<int> Dialogs;         // ViewDialog of each question asked
    std::vector<int> Answers;         // AskSaveResult (or KeepLoaded) answers, in order
    std::vector<ViewPlace> Created;   // the place each view was asked for
    int FailCreate = 0;               // CreateView fails
    int KeyCtrl = 0, KeyShift = 0;    // key states the host reports
};
extern FakeViewHost Fake;

void InstallFakeViewHost(void);
HostWindow FakeHandle(int32_t n);
FakeWindow* FakeOf(HostWindow window);
// Client width and height of a fake view.
int32_t FakeClientWidth(HostWindow window);
int32_t FakeClientHeight(HostWindow window);

// Images and layered images for the views to show.
ImageRecord* MakeViewImage(int32_t width, int32_t height, const char* name);
ImageRecord* MakeLayeredImage(const char* name, int32_t layers);
ImageRecord* LayerOf(ImageRecord* master, int32_t row);
// An image in the image list whose pixel (x, y) is (x, y, 0, 255).
ImageRecord* MakeListedImage(int32_t width, int32_t height, const char* name);

// A clean view state, allocated tables and the fake host, with "Unsaved Image" and "Small
// Image 1:1 Load" on, KeepAspect off and "PosView" at its start value unless a test sets them.
class ViewTest : public QvTest {
protected:
    void SetUp() override;
    void TearDown() override;
};
