// Printing to a real queue: the program prints through Wine's print dialog to "QvTest" of the
// private scheduler that printqueue_check.sh starts, whose backend keeps each job's PostScript.
// Ghostscript renders the page and the picture on it is compared with the printed image: the
// page's size, the picture's place and size, its orientation and its colours.
#include <windows.h>

#include <dlgs.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "core/image.h"
#include "display/views.h"
#include "imagefiles/readers.h"
#include "shell/printplace.h"
#include "shell/win/printing.h"
#include "services/win/appwin.h"
#include "tests/win/dialogscript.h"
#include "tests/win/programrun.h"
#include "tests/win/unixtools.h"

namespace {

const char* const Queue = "QvTest";

struct Rgb {
    int R, G, B;
};

// 200 x 100 in four quarters, so that a turn or a mirror shows: red, green / blue, yellow.
const Rgb Quarters[4] = {{255, 0, 0}, {0, 255, 0}, {0, 0, 255}, {255, 255, 0}};

ImageRecord* QuarterImage(void)
{
    ImageRecord* image = ImageCreate(200, 100, "quarters");
    if (!image || ImageLock(image)) return image;
    snprintf(image->Name, sizeof image->Name, "quarters");
    for (int32_t y = 0; y < 100; y++)
        for (int32_t x = 0; x < 200; x++) {
            const Rgb& c = Quarters[(y >= 50) * 2 + (x >= 100)];
            uint8_t* p = ImagePixel(image, x, y);
            p[0] = (uint8_t)c.R, p[1] = (uint8_t)c.G, p[2] = (uint8_t)c.B, p[3] = 255;
        }
    ImageUnlock(image);
    return image;
}

// What the queue's page is, in printer pixels.
struct PageGeometry {
    int32_t DpiX, DpiY;
    int32_t Width, Height;           // printable
    int32_t PaperWidth, PaperHeight; // physical
    int32_t OffsetX, OffsetY;        // of the printable area on the paper
};

PageGeometry GeometryOf(HDC printer)
{
    return PageGeometry{GetDeviceCaps(printer, LOGPIXELSX),     GetDeviceCaps(printer, LOGPIXELSY),
                        GetDeviceCaps(printer, HORZRES),        GetDeviceCaps(printer, VERTRES),
                        GetDeviceCaps(printer, PHYSICALWIDTH),  GetDeviceCaps(printer, PHYSICALHEIGHT),
                        GetDeviceCaps(printer, PHYSICALOFFSETX), GetDeviceCaps(printer, PHYSICALOFFSETY)};
}

class PrintQueueTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { ASSERT_TRUE(ProgramTestFolderMake("qvprint")); }
    static void TearDownTestSuite() { ProgramTestFolderRemove(); }
    void SetUp() override
    {
        const char* jobs = getenv("QV_PRINT_JOBS");
        if (!jobs || !jobs[0]) GTEST_SKIP() << "runs through printqueue_check.sh, which starts the print scheduler";
        JobsUnix = jobs;
        JobsFolder = programrun::WindowsPath(jobs) + "\\";
        std::string settings = std::string("[LumQv]\nTodPath=") + ProgramTestFolder() + "\\\n";
        ASSERT_TRUE(StartProgramInTestFolder(settings.c_str()));
        PrintPlacementReset();
        Printer = CreateDCA("WINSPOOL", Queue, nullptr, nullptr);
        ASSERT_NE(Printer, nullptr) << "Wine does not list the queue " << Queue;
        Page = GeometryOf(Printer);
    }
    void TearDown() override
    {
        if (Printer) DeleteDC(Printer);
        StopProgramInTestFolder();
    }

    std::set<std::string> Jobs()
    {
        std::set<std::string> names;
        WIN32_FIND_DATAA found;
        HANDLE search = FindFirstFileA((JobsFolder + "job-*.ps").c_str(), &found);
        if (search == INVALID_HANDLE_VALUE) return names;
        do names.insert(found.cFileName);
        while (FindNextFileA(search, &found));
        FindClose(search);
        return names;
    }

    // The jobs that arrived since `before`, waiting up to a minute for the first of them.
    std::set<std::string> NewJobs(const std::set<std::string>& before)
    {
        std::set<std::string> fresh;
        for (int waited = 0; fresh.empty() && waited < 60000; waited += 50) {
            for (const std::string& name : Jobs())
                if (!before.count(name)) fresh.insert(name);
            if (fresh.empty()) Sleep(50);
        }
        return fresh;
    }

    // The job's first page rendered by Ghostscript at the printer's resolution; null when
    // Ghostscript gave none.
    ImageRecord* Render(const std::string& job)
    {
        std::string png = job.substr(0, job.size() - 3) + ".png";
        char resolution[32];
        snprintf(resolution, sizeof resolution, "%dx%d", (int)Page.DpiX, (int)Page.DpiY);
        std::string said = UnixOutput(InProgramTestFolder(""), "gs -q -dSAFER -dNOPAUSE -dBATCH -sDEVICE=png16m -r" +
                                                                   std::string(resolution) + " -sOutputFile=" + png +
                                                                   " '" + JobsUnix + "/" + job + "' && echo rendered");
        EXPECT_EQ(said, "rendered\n") << job;
        ImageRecord* page = ReadPng(InProgramTestFolder(png.c_str()).c_str());
        if (page && ImageLock(page)) {
            ImageDestroy(page);
            return nullptr;
        }
        return page;
    }

    HDC Printer = nullptr;
    PageGeometry Page = {};
    std::string JobsUnix, JobsFolder;
};

// The box of the page's pixels that are not white.
PrintRect InkBox(const ImageRecord* page)
{
    PrintRect box = {page->Width, page->Height, -1, -1};
    for (int32_t y = 0; y < page->Height; y++) {
        const uint8_t* p = ImagePixel(page, 0, y);
        for (int32_t x = 0; x < page->Width; x++, p += 4) {
            if (p[0] > 200 && p[1] > 200 && p[2] > 200) continue;
            if (x < box.Left) box.Left = x;
            if (y < box.Top) box.Top = y;
            if (x > box.Right) box.Right = x;
            if (y > box.Bottom) box.Bottom = y;
        }
    }
    // Exclusive right and bottom, as the printer's rectangles are.
    box.Right++, box.Bottom++;
    return box;
}

// Checks that the page shows the quarters image filling `want` (page pixels, right and bottom
// exclusive): the ink's box within 2 pixels, each quarter's middle its colour within 16.
void ExpectQuartersAt(const ImageRecord* page, const PrintRect& want, const char* what)
{
    PrintRect ink = InkBox(page);
    EXPECT_NEAR(ink.Left, want.Left, 2) << what;
    EXPECT_NEAR(ink.Top, want.Top, 2) << what;
    EXPECT_NEAR(ink.Right, want.Right, 2) << what;
    EXPECT_NEAR(ink.Bottom, want.Bottom, 2) << what;
    int32_t w = want.Right - want.Left, h = want.Bottom - want.Top;
    for (int q = 0; q < 4; q++) {
        int32_t x = want.Left + w / 4 + (q % 2) * w / 2, y = want.Top + h / 4 + (q / 2) * h / 2;
        if (x < 0 || y < 0 || x >= page->Width || y >= page->Height) {
            ADD_FAILURE() << what << ": quarter " << q << " is off the page";
            continue;
        }
        const uint8_t* p = ImagePixel(page, x, y);
        EXPECT_NEAR(p[0], Quarters[q].R, 16) << what << " quarter " << q;
        EXPECT_NEAR(p[1], Quarters[q].G, 16) << what << " quarter " << q;
        EXPECT_NEAR(p[2], Quarters[q].B, 16) << what << " quarter " << q;
    }
}

// In the print dialog: the queue chosen in the printer list, then OK.
void ChooseQueueAndPrint(HWND dialog, std::string* chosen)
{
    HWND list = GetDlgItem(dialog, cmb4);
    LRESULT at = list ? SendMessageA(list, CB_FINDSTRINGEXACT, (WPARAM)-1, (LPARAM)Queue) : CB_ERR;
    if (at != CB_ERR) {
        SendMessageA(list, CB_SETCURSEL, (WPARAM)at, 0);
        SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(cmb4, CBN_SELCHANGE), (LPARAM)list);
        *chosen = Queue;
    }
    PostMessageA(dialog, WM_COMMAND, IDOK, 0);
}

// A one-page document of that name drawn by draw; false when it could not start.
bool PrintDocument(HDC printer, const char* name, const std::function<void(HDC)>& draw)
{
    DOCINFOA doc = {};
    doc.cbSize = sizeof doc;
    doc.lpszDocName = name;
    if (StartDocA(printer, &doc) <= 0) return false;
    StartPage(printer);
    draw(printer);
    EndPage(printer);
    EndDoc(printer);
    return true;
}

PrintRect Offset(PrintRect r, int32_t dx, int32_t dy)
{
    return PrintRect{r.Left + dx, r.Top + dy, r.Right + dx, r.Bottom + dy};
}

TEST_F(PrintQueueTest, PrintImageStretchesThePictureIntoItsPlaceOnThePage)
{
    ImageRecord* image = QuarterImage();
    ASSERT_NE(image, nullptr);
    ASSERT_EQ(ImageAddAndView(image, 1), 0);
    // The queue is the default printer, whose device string the frame splits.
    HDC standard = DefaultPrinterDC();
    EXPECT_NE(standard, nullptr);
    if (standard) DeleteDC(standard);

    std::set<std::string> before = Jobs();
    std::string chosen;
    ScriptDialogs({{"Print", [&](HWND d) { ChooseQueueAndPrint(d, &chosen); }},
                   {"Set Up Printer Output Region",
                    [](HWND d) {
                        ShotWindow(d, "print-pos");
                        PostMessageA(d, WM_COMMAND, IDOK, 0);
                    },
                    UpFor(ShotsWanted() ? 800 : 0)}});
    SendMessageA(FrameWindow, WM_COMMAND, 40012, 0);
    ExpectScriptDone();
    EXPECT_EQ(chosen, Queue);
    EXPECT_EQ(PrintPosCancelled, 0);

    // The document carries the image's name: a spooler may drop one without a name.
    std::set<std::string> jobs = NewJobs(before);
    ASSERT_EQ(jobs.size(), 1u) << "the queue received no job";
    std::vector<uint8_t> text = ReadFileBytes(JobsFolder + *jobs.begin());
    EXPECT_NE(std::string(text.begin(), text.end()).find("%%Title: quarters"), std::string::npos);
    ImageRecord* page = Render(*jobs.begin());
    ASSERT_NE(page, nullptr);
    EXPECT_NEAR(page->Width, Page.PaperWidth, 2);
    EXPECT_NEAR(page->Height, Page.PaperHeight, 2);
    // Centred at half the printable width, as a start places it.
    PrintRect want = PrintDestination(Page.Width, Page.Height, PrintAspect(200, 100));
    ExpectQuartersAt(page, Offset(want, Page.OffsetX, Page.OffsetY), "stretched");
    ImageDestroy(page);
}

TEST_F(PrintQueueTest, APrinterThatCannotStretchGetsThePicturePixelByPixelInTheCorner)
{
    ImageRecord* image = QuarterImage();
    ASSERT_NE(image, nullptr);
    std::set<std::string> before = Jobs();
    // PrintImage's path for a printer without the stretching bit, on the real queue.
    PrintPageMeasure(Printer, image);
    ASSERT_TRUE(PrintDocument(Printer, "pixels", [&](HDC dc) { PrintPlacedImage(dc, image, nullptr, 0); }));
    PrintPixelPlan plan = PrintPixelPlanMake(Page.Width, 200, 100, image->XResNum, image->XResDen, image->YResNum,
                                             image->YResDen);
    ImageDestroy(image);

    std::set<std::string> jobs = NewJobs(before);
    ASSERT_EQ(jobs.size(), 1u) << "the queue received no job";
    ImageRecord* page = Render(*jobs.begin());
    ASSERT_NE(page, nullptr);
    PrintRect want = {0, 0, plan.Width, plan.Rows};
    ExpectQuartersAt(page, Offset(want, Page.OffsetX, Page.OffsetY), "pixel by pixel");
    ImageDestroy(page);
}

TEST_F(PrintQueueTest, HalfPagePrintGoesInBandsFromTheCorner)
{
    ImageRecord* image = QuarterImage();
    ASSERT_NE(image, nullptr);
    ASSERT_EQ(ImageAddAndView(image, 1), 0);
    std::set<std::string> before = Jobs();
    std::string chosen;
    ScriptDialogs({{"Print", [&](HWND d) { ChooseQueueAndPrint(d, &chosen); }}});
    SendMessageA(FrameWindow, WM_COMMAND, 6702, 0);
    ExpectScriptDone();
    EXPECT_EQ(chosen, Queue);
    EXPECT_EQ(PrintJobError, 0);
    EXPECT_EQ(PrintAbortDialog, nullptr);
    EXPECT_TRUE(IsWindowEnabled(FrameWindow));

    std::set<std::string> jobs = NewJobs(before);
    ASSERT_EQ(jobs.size(), 1u) << "the queue received no job";
    ImageRecord* page = Render(*jobs.begin());
    ASSERT_NE(page, nullptr);
    int32_t w, h;
    PrintHalfPageSize(Page.Width, Page.Height, 200, 100, &w, &h);
    PrintRect want = {0, 0, w, h};
    ExpectQuartersAt(page, Offset(want, Page.OffsetX, Page.OffsetY), "half page");
    ImageDestroy(page);
}

TEST_F(PrintQueueTest, CancelInThePrintingDialogAbortsTheJob)
{
    std::set<std::string> before = Jobs();
    ASSERT_EQ(StartPrintJob(Printer, FrameWindow, AppInstance, "Image Print"), 1);
    EXPECT_FALSE(IsWindowEnabled(FrameWindow));
    StartPage(Printer);
    Rectangle(Printer, 100, 100, 600, 600);
    ASSERT_NE(PrintAbortDialog, nullptr);
    SendMessageA(GetDlgItem(PrintAbortDialog, IDCANCEL), BM_CLICK, 0, 0);
    EXPECT_TRUE(IsWindowEnabled(FrameWindow));
    EXPECT_EQ(PrintAbortProc(Printer, 0), FALSE);
    EndPage(Printer);
    EndPrintJob(Printer);

    // A job sent after it arrives alone: the aborted one never reached the queue.
    HDC next = CreateDCA("WINSPOOL", Queue, nullptr, nullptr);
    ASSERT_NE(next, nullptr);
    EXPECT_TRUE(PrintDocument(next, "after the cancelled one", [](HDC dc) { Rectangle(dc, 100, 100, 600, 600); }));
    DeleteDC(next);
    std::set<std::string> jobs = NewJobs(before);
    EXPECT_EQ(jobs.size(), 1u);
    // The backend finishes jobs in their order: a job before this one would be here already.
    std::string only = jobs.empty() ? "" : *jobs.begin();
    std::vector<uint8_t> text = ReadFileBytes(JobsFolder + only);
    std::string body(text.begin(), text.end());
    EXPECT_NE(body.find("after the cancelled one"), std::string::npos) << only;
    PrintUserAbort = 0;
}

}  // namespace
