#include "automation/AutomationForm.h"

namespace automation {

const AutomationForm& ReferenceForm()
{
    static const AutomationForm form{};
    return form;
}

const AutomationForm& NoNetworkForm()
{
    static const AutomationForm form{
        .detection = {.networkPort = false},
        .settings = {.netParams = false},
    };
    return form;
}

const AutomationForm& GForm()
{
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
        f.settings.banner.clear();
        f.download.first = true;
        f.download.detectFirst = true;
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
        f.download.checkAlways = true;
        f.download.afterMs = 500;
        f.tests.afterPagesPerPageMs = 0;
        f.tests.afterPagesMs = 0;
        f.removal.waitMs = 15000;
        return f;
    }();
    return form;
}

const AutomationForm& K60Form()
{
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
        f.tests.widthTypeByIndex.clear();
        return f;
    }();
    return form;
}

namespace {

// The F-series banners of the kinds other than USB.
AutomationForm::Tests::KindBanners FSeriesKindBanners(const QString& usb)
{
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
        f.tests.pageTestBitmap = true;
        f.tests.clearFeedCounterOnly = true;
        return f;
    }();
    return form;
}

const AutomationForm& F31Form()
{
    static const AutomationForm form = [] {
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
        AutomationForm f = K14Form();
        f.settings.banner = AutomationForm{}.settings.banner; // 37 bytes
        f.tests.kindBanners = FSeriesKindBanners({});
        return f;
    }();
    return form;
}

} // namespace automation
