/*
 * Defines the preset AutomationForm that each page's automatic run follows, as function-local
 * statics built on first call and returned by const reference. Simple forms use designated
 * initializers, leaving each unnamed field at its default member initializer. Derived forms copy
 * another preset inside an immediately invoked lambda and change a few fields. A change to a base
 * such as GForm, K60Form or LabelBase therefore reaches every form built from it. The file-local
 * builders return by value or edit a form in place and are not cached.
 */
#include "automation/AutomationForm.h"

namespace automation {

const AutomationForm& ReferenceForm()
{
    // Value-initialised: every field keeps the default from AutomationForm's declaration.
    static const AutomationForm form{};
    return form;
}

const AutomationForm& NoNetworkForm()
{
    // Designated initializers must follow the members' declaration order, so a field added here
    // has to keep that order or the code fails to compile.
    static const AutomationForm form{
        .detection = {.networkPort = false},
        .settings = {.netParams = false},
    };
    return form;
}

const AutomationForm& GForm()
{
    // Only the settings, tests and removal groups are named; detection and download keep their
    // defaults. The %1 in kindBanner is left for QString::arg.
    static const AutomationForm form{
        .settings = {
            .pauseMs = 5000,
            .lptPauseMs = 4000,
            .banner = QStringLiteral("-------------------设置成功！-------------------\n\n\n\n\n\n"),
        },
        .tests = {
            .armPauseMs = 8000,
            .kindBanner = QStringLiteral("------------------开始%1口调试-----------------\n\n\n\n\n\n"),
            .widthType = 6, // 48 columns: 24 glyphs or 48 letters, then CR LF
            .successBanner = QStringLiteral("----------------打印测试成功----------------\n\n"),
            .afterSuccessMs = 2000,
        },
        .removal = {.enterPrompt = QStringLiteral("请按回车键"), .waitMs = 15000, .pollMs = 1000},
    };
    return form;
}

const AutomationForm& PosB5Form()
{
    // The bitmap path is a raw string so its backslashes stay literal. Both byte arrays give their
    // length explicitly because they contain \x00 bytes; QByteArray(const char*) alone would stop
    // at the first NUL.
    static const AutomationForm form{
        .start = {.countRequired = false},
        .settings = {
            .rejectedBatchBitmap = QStringLiteral(R"(C:\Temp\Test76.bmp)"),
            .lptPauseMs = 4000,
            .banner = QStringLiteral("---------------设置成功！---------------\n\n"),
        },
        .tests = {
            .kindBanner = QStringLiteral("--------------开始%1口调试-------------\n\n"),
            .widthType = 5, // 40 columns: 20 glyphs or 40 letters, then CR LF; no logo
            .logoCommand = QByteArray("\x1C\x50\x00", 3), // FS p 0: NV bitmap 0
            // GS V 66 0 (cut), 1D 69 20, ESC p 0 and ESC p 1 (both drawer pulses), a line feed.
            .pagesPacket = QByteArray("\x1D\x56\x42\x00\x1D\x69\x20\x1B\x70\x00\x32\x32\x1B\x70\x01\x32\x32\x0A", 18),
            .successBanner = QStringLiteral("------------打印测试成功------------\n"),
            .afterSuccessMs = 2000,
            .clearCountersLine = QStringLiteral("清走纸距离"),
            .perPageMs = 0,
            .firstKindPauseMs = 1000,
            .stageMarker = QStringLiteral("----POSB5--------"),
        },
        .removal = {.enterPrompt = QStringLiteral("请按回车键"), .waitMs = 15000, .pollMs = 1000},
    };
    return form;
}

const AutomationForm& PosC1Form()
{
    static const AutomationForm form = [] {
        // Copies GForm's static, built on GForm's own first call, then changes four fields; the
        // result is stored once in this function's static.
        AutomationForm f = GForm();
        f.detection.networkPort = false;
        f.settings.pauseMs = 0;
        f.settings.netParams = false;
        f.tests.armPauseMs = 2000;
        return f;
    }();
    return form;
}

namespace {

// What the bitmap-download pages share: the G form's settings banner and test data, the 4000 ms
// with the parallel kind, 1000 ms removal polls.
AutomationForm BitmapDownloadBase()
{
    // Returns a fresh copy each call, so PosE4 and PosQ9 each change their own version. PosQ9
    // undoes the 700 and 1000 ms after-page waits and the zero removal wait set here.
    AutomationForm f = GForm();
    f.settings.pauseMs = 0;
    f.tests.armPauseMs = 2000;
    f.tests.afterPagesPerPageMs = 700;
    f.tests.afterPagesMs = 1000;
    f.removal.waitMs = 0;
    return f;
}

} // namespace

const AutomationForm& PosE4Form()
{
    static const AutomationForm form = [] {
        AutomationForm f = BitmapDownloadBase();
        // 1072 is both locked at the start and used as the removal delay edit. PosQ6 replaces it
        // with 2149 in both places, so the two must change together.
        f.start.lockedControls = {1324, 1072};
        f.download.mode = AutomationForm::Download::Mode::PageWorker;
        f.download.gate = true;
        f.download.pauseMs = 2000;
        f.removal.delayEdit = 1072;
        return f;
    }();
    return form;
}

const AutomationForm& PosQ6Form()
{
    static const AutomationForm form = [] {
        // Built from PosE4, so it inherits the PageWorker mode, the download gate and
        // BitmapDownloadBase's timings.
        AutomationForm f = PosE4Form();
        f.start.lockedControls = {1324, 2149};
        f.download.pauseMs = 3000;
        f.download.openRetry = true;
        f.removal.delayEdit = 2149;
        return f;
    }();
    return form;
}

const AutomationForm& PosQ7Form()
{
    static const AutomationForm form = [] {
        AutomationForm f = PosQ6Form();
        f.detection.comOpenLogLine = QStringLiteral("开COM口：%1, isopen = %2\n");
        f.detection.closeAfterPaperCheck = true;
        f.settings.logLine = QStringLiteral("******SetCommands");
        f.settings.detectFirst = true;
        f.settings.leadBanner = QStringLiteral("----------------开始设置基本功能----------------\n\n\n\n\n\n");
        f.settings.acceptedMs = 3000;
        // Empties GForm's settings banner; this form's text comes from leadBanner.
        f.settings.banner.clear();
        f.download.first = true;
        f.download.detectFirst = true;
        // Zeroes the 3000 ms download pause inherited from PosQ6.
        f.download.pauseMs = 0;
        f.tests.perPageMs = 0;
        f.tests.usbCloseWaitMs = 3000;
        f.tests.afterPortTestMs = 5000;
        return f;
    }();
    return form;
}

const AutomationForm& PosQ9Form()
{
    static const AutomationForm form = [] {
        AutomationForm f = BitmapDownloadBase();
        f.download.mode = AutomationForm::Download::Mode::RunThread;
        f.download.always = true;
        f.download.checkAlways = true;
        f.download.afterMs = 500;
        // Undoes BitmapDownloadBase's 700/1000 ms after-page waits, and the next line restores the
        // 15000 ms removal wait it zeroed.
        f.tests.afterPagesPerPageMs = 0;
        f.tests.afterPagesMs = 0;
        f.removal.waitMs = 15000;
        return f;
    }();
    return form;
}

const AutomationForm& K60Form()
{
    // Only waitMs is named in removal, so enterPrompt and pollMs keep their defaults, unlike in
    // GForm. afterSelfTest gives its length so the array is exactly one byte.
    static const AutomationForm form{
        .detection = {.networkPort = false},
        .settings = {
            .pauseMs = 3000,
            .netParams = false,
            .acceptedMs = 3000,
            .banner = QStringLiteral("-------------------设置成功！-------------------\n\n\n\n\n\n"),
        },
        .tests = {
            .kindBanner = QStringLiteral("-----------------开始%1口调试------------------\n\n\n\n\n\n"),
            .widthType = 6, // 48 columns: 24 glyphs or 48 letters, then CR LF; the logo
            .successBanner = QStringLiteral("----------------打印测试成功----------------\n\n"),
            .cutAfterSuccess = false,
            .afterSelfTest = QByteArray("\x0C", 1),
        },
        .removal = {.waitMs = 15000},
    };
    return form;
}

const AutomationForm& K14Form()
{
    static const AutomationForm form = [] {
        AutomationForm f = K60Form();
        f.settings.pauseMs = 0;
        f.settings.banner = QStringLiteral("-----------设置成功！-----------\n\n\n\n\n\n");
        f.tests.armPauseMs = 0;
        f.tests.kindBanner = QStringLiteral("----------开始%1口调试---------\n\n\n\n\n\n");
        f.tests.widthType = 1; // 32 columns
        f.tests.pageFeedTail = false;
        f.tests.pageDrawerKick = false;
        f.tests.successBanner = QStringLiteral("--------打印测试成功--------\n\n");
        // Cleared, so unlike K60 nothing extra is sent after the self test.
        f.tests.afterSelfTest.clear();
        return f;
    }();
    return form;
}

const AutomationForm& K83Form()
{
    static const AutomationForm form = [] {
        AutomationForm f = K60Form();
        f.detection.paperCheckReplyType = 21;
        f.settings.pauseMs = 5000;
        f.settings.banner =
            QStringLiteral("---------------------------设置成功！----------------------------\n\n\n\n\n\n");
        f.tests.kindBanner =
            QStringLiteral("-------------------------开始%1口调试-----------------------\n\n\n\n\n\n");
        // By the paper width: 112 mm 68 columns, 100 mm 64, 80 mm 48, 58 and 44 mm (or none) 32.
        f.tests.widthType = 1;
        f.tests.widthCombo = 1304;
        // Indexed by combo 1304's selection, one value per width in the comment above; for
        // example, index 2 (80 mm) gives type 6, 48 columns.
        f.tests.widthTypeByIndex = {8, 9, 6, 1, 1};
        f.tests.successBanner =
            QStringLiteral("--------------------------打印测试成功---------------------------\n\n");
        f.tests.afterSuccessMs = 1000;
        f.tests.afterSelfTest.clear();
        f.tests.afterSelfTestMs = 5000;
        f.tests.perPageMs = 0;
        return f;
    }();
    return form;
}

const AutomationForm& K85Form()
{
    static const AutomationForm form = [] {
        AutomationForm f = K83Form();
        // Resets K83's reply type 21 to 0. Below, K60's afterSelfTest byte that K83 cleared is
        // restored; calling K60Form there is cheap since its static already exists through K83.
        f.detection.paperCheckReplyType = 0;
        f.tests.armPauseMs = 0;
        // 112 mm 68 columns, 100 mm 66, 80 mm 48, 58 mm (or none) 32.
        f.tests.widthTypeByIndex = {8, 7, 6, 1};
        f.tests.afterSuccessMs = 0;
        f.tests.afterSelfTest = K60Form().tests.afterSelfTest;
        f.tests.afterSelfTestMs = 0;
        f.tests.perPageMs = 500;
        return f;
    }();
    return form;
}

const AutomationForm& K86Form()
{
    static const AutomationForm form = [] {
        AutomationForm f = K85Form();
        f.tests.widthType = 8; // 68 columns, whatever the page shows
        f.tests.widthCombo = 0;
        // With no combo and an empty list, only widthType 8 is left to apply.
        f.tests.widthTypeByIndex.clear();
        return f;
    }();
    return form;
}

namespace {

// The F-series banners of the kinds other than USB.
AutomationForm::Tests::KindBanners FSeriesKindBanners(const QString& usb)
{
    // Only the USB banner varies between callers; F12 and F70 pass an empty QString for it.
    return {
        .usb = usb,
        .net = QStringLiteral("---------------------N E T---------------------\n\n\n\n\n\n"),
        .com = QStringLiteral("---------------------C O M---------------------\n\n\n\n\n\n"),
        .lpt = QStringLiteral("---------------------L P T---------------------\n\n\n\n\n\n"),
    };
}

} // namespace

const AutomationForm& F12Form()
{
    static const AutomationForm form = [] {
        AutomationForm f = K14Form();
        f.start.countRequired = false;
        // Takes the banner a default AutomationForm starts with, undoing K14's shorter one.
        f.settings.banner = AutomationForm{}.settings.banner; // 37 bytes
        f.tests.kindBanners = FSeriesKindBanners({});
        f.tests.widthType = 2; // 42 bytes a line: 20 glyphs or 40 letters, then CR LF; no logo
        f.tests.glyphLines = 3;
        f.tests.letterLines = 3;
        f.tests.testPages = false;
        f.tests.processIdCheck = false;
        f.tests.perPageMs = 0;
        return f;
    }();
    return form;
}

const AutomationForm& F23Form()
{
    static const AutomationForm form = [] {
        AutomationForm f = F12Form();
        // F23 is F12 plus a bitmap page test and a clear of the feed counter alone.
        f.tests.pageTestBitmap = true;
        f.tests.clearFeedCounterOnly = true;
        return f;
    }();
    return form;
}

const AutomationForm& F31Form()
{
    static const AutomationForm form = [] {
        // Derived from K60 rather than K14, so it keeps widthType 6, the page feed tail and the
        // drawer kick that K14 turns off.
        AutomationForm f = K60Form();
        f.settings.pauseMs = 0;
        f.tests.armPauseMs = 0;
        f.tests.kindBanners =
            FSeriesKindBanners(QStringLiteral("------------------开始USB口调试------------------\n\n\n\n\n\n"));
        f.tests.afterPagesMs = 2000;
        f.tests.afterSelfTest.clear();
        return f;
    }();
    return form;
}

const AutomationForm& F70Form()
{
    static const AutomationForm form = [] {
        // Shares F12's banners but keeps K14's count requirement, 32-column width, test pages,
        // process-id check and per-page wait, all of which F12 changes.
        AutomationForm f = K14Form();
        f.settings.banner = AutomationForm{}.settings.banner; // 37 bytes
        f.tests.kindBanners = FSeriesKindBanners({});
        return f;
    }();
    return form;
}

namespace {

using Test = AutomationForm::Label::Test;
using Kind = AutomationForm::Label::Kind;
using Extra = AutomationForm::Label::Extra;

// What the label pages share: the settings sent without a pause or banner, their web page read and
// written first with the network kind; the test of each kind by the print-mode combo ("标签",
// "票据"), its receipt test in lines of 16 glyphs with 36-byte banners and no completion query or
// cut; the removal wait of the G form.
AutomationForm LabelBase()
{
    // Starts from the default form, not GForm, so only the fields set below differ from the
    // defaults.
    AutomationForm f;
    f.start.lockedControls = {1040};
    f.settings.lptPauseMs = 0;
    f.settings.acceptedMs = 100;
    f.settings.banner.clear();
    // Stores a pointer to LabelPortTest, so the label pages' port test goes through that function.
    f.tests.portTest = &LabelPortTest;
    f.tests.kindBanner = QStringLiteral("-----------开始%1口调试-----------\n");
    f.tests.widthType = 1; // 32 columns: 16 glyphs or 32 letters, then CR LF; the logo
    f.tests.processIdCheck = false;
    f.tests.successBanner = QStringLiteral("-----------打印测试成功-----------\n\n");
    f.tests.cutAfterSuccess = false;
    f.tests.afterSuccessMs = 2000;
    f.tests.clearCountersLine = QStringLiteral("清走纸距离");
    // One entry per print-mode combo item, in combo order; H61 widens the list to five.
    f.label.modes = {Test::Label, Test::Receipt};
    // Assigning a braced list replaces the whole removal struct, so any removal field not named
    // here returns to its default.
    f.removal = {.enterPrompt = QStringLiteral("请按回车键"), .waitMs = 15000, .pollMs = 1000};
    return f;
}

// The operator's bitmap downloaded by the run thread while 1324 was ticked at the start.
void WithBitmapStep(AutomationForm& f)
{
    // Edits the form in place; H45 and H26 call it after building their base so these three fields
    // take effect.
    f.download.mode = AutomationForm::Download::Mode::RunThread;
    f.download.doneLine = true;
    f.download.afterMs = 500;
}

// The text label of H08 and H26: the picture, three lines of 34 letters, three of 17 glyphs, the
// success line and PRINT 1 (a reply looked for).
TsplTestLabel H08Label(const char* picture)
{
    const char* letters = "aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa\r\n";
    const char* glyphs = "思思思思思思思思思思思思思思思思思\r\n";
    // The texts point at string literals with static storage, so the returned label may outlive
    // this call.
    return {
        .picture = picture,
        .texts = {{8, 200, letters}, {8, 240, letters}, {8, 280, letters}, {8, 320, glyphs}, {8, 360, glyphs},
                  {8, 400, glyphs}, {0, 440, "-----------打印测试成功-----------\r\n"}},
        .closing = "PRINT 1\r\n",
        .closingReplyType = 0,
    };
}

} // namespace

const AutomationForm& H34Form()
{
    static const AutomationForm form = [] {
        AutomationForm f = LabelBase();
        f.label.labels = {Kind::Text};
        f.label.text = {
            .size = "SIZE 40mm,30mm\r\n",
            .picture = R"(C:\Temp\TestH34.bmp)",
            .texts = {{8, 170, "aaaaaaaaaaaaaaaaaaaaaaaaa\r\n"}, {8, 200, "思思思思思思思思思思思思\r\n"}},
            .closing = "\nCASHDRAWER 0,10,0\r\nPRINT 1\r\n",
        };
        f.label.receiptExtras = {Extra::SelfTestLine};
        f.label.labelExtras = {Extra::SelfTestLine};
        return f;
    }();
    return form;
}

const AutomationForm& H45Form()
{
    static const AutomationForm form = [] {
        AutomationForm f = LabelBase();
        f.detection.paperOutUnlessOneByte = true;
        f.detection.paperOutPauseMs = 100;
        WithBitmapStep(f);
        f.tests.widthType = 6; // 48 columns: 24 glyphs or 48 letters
        f.label.labelCombo = 1020;
        f.label.labels = {Kind::Sample40x30, Kind::Sample76x130};
        f.label.receiptExtras = {Extra::CounterReset, Extra::SelfTest};
        f.label.labelExtras = {Extra::SelfTestText};
        f.label.endTrace = "*****Automations end*****\r\n";
        return f;
    }();
    return form;
}

const AutomationForm& H08Form()
{
    static const AutomationForm form = [] {
        AutomationForm f = LabelBase();
        f.label.labels = {Kind::Text};
        f.label.text = H08Label(R"(C:\Temp\TestH08.bmp)");
        f.label.receiptExtras = {Extra::CounterReset};
        f.label.labelExtras = {Extra::CounterReset};
        return f;
    }();
    return form;
}

const AutomationForm& H55Form()
{
    static const AutomationForm form = [] {
        AutomationForm f = LabelBase();
        f.tests.kindBanner =
            QStringLiteral("-------------------------开始%1口调试-----------------------\n\n\n\n\n\n");
        // By the paper width: 100 mm 33 glyphs or 66 letters, 80 mm 24 or 48, 58 mm (or none) 16 or 32.
        f.tests.widthCombo = 1304;
        // By combo 1304's index: 0 gives type 7, 1 gives 6, 2 gives 1; for example, an 80 mm
        // selection prints 24 glyphs or 48 letters a line.
        f.tests.widthTypeByIndex = {7, 6, 1};
        f.tests.successBanner =
            QStringLiteral("--------------------------打印测试成功---------------------------\n\n");
        f.tests.perPageMs = 0;
        f.tests.firstKindPauseMs = 5000;
        f.label.labelCombo = 1265;
        f.label.labels = {Kind::Picture, Kind::Sample40x30};
        // The picture lines repeat the banner text, ending in CR LF instead of the blank lines.
        f.label.pictureKindLine = QStringLiteral("-------------------------开始%1口调试-----------------------\r\n");
        f.label.pictureSuccessLine =
            QStringLiteral("--------------------------打印测试成功---------------------------\r\n");
        f.label.receiptExtras = {Extra::CounterReset};
        f.label.labelExtras = {Extra::CounterReset};
        return f;
    }();
    return form;
}

const AutomationForm& H61Form()
{
    static const AutomationForm form = [] {
        AutomationForm f = H55Form();
        // "ESC/POS指令集", "KXMP指令集", "其他指令集", "CPCL/CPCLU指令集", "TSPL指令集".
        f.label.modes = {Test::Receipt, Test::Receipt, Test::Receipt, Test::None, Test::Label};
        // labelCombo 0 and the single Picture kind replace H55's combo 1265 and its two kinds.
        f.label.labelCombo = 0;
        f.label.labels = {Kind::Picture};
        return f;
    }();
    return form;
}

const AutomationForm& H26Form()
{
    static const AutomationForm form = [] {
        AutomationForm f = H08Form();
        // Only the picture path differs from H08's label; the bitmap step is then added on top.
        f.label.text = H08Label(R"(C:\Temp\TestH26.bmp)");
        WithBitmapStep(f);
        return f;
    }();
    return form;
}

} // namespace automation
