#include "automation/AutomationForm.h"

namespace automation {

const AutomationForm& ReferenceForm()
{
    static const AutomationForm form;
    return form;
}

const AutomationForm& NoNetworkForm()
{
    static const AutomationForm form = [] {
        AutomationForm f;
        f.networkPort = false;
        f.netParams = false;
        return f;
    }();
    return form;
}

const AutomationForm& GForm()
{
    static const AutomationForm form = [] {
        AutomationForm f;
        f.settingsPauseMs = 5000;
        f.armPauseMs = 8000;
        f.removalWaitMs = 15000;
        f.removalPollMs = 1000;
        f.lptSettingsPauseMs = 4000;
        f.afterCutMs = 2000;
        f.widthType = 6; // 48 columns: 24 glyphs or 48 letters, then CR LF
        f.enterPrompt = QStringLiteral("请按回车键");
        f.settingsBanner = QStringLiteral("-------------------设置成功！-------------------\n\n\n\n\n\n");
        f.kindBanner = QStringLiteral("------------------开始%1口调试-----------------\n\n\n\n\n\n");
        f.successBanner = QStringLiteral("----------------打印测试成功----------------\n\n");
        return f;
    }();
    return form;
}

const AutomationForm& PosB5Form()
{
    static const AutomationForm form = [] {
        AutomationForm f;
        f.countRequired = false;
        f.removalWaitMs = 15000;
        f.removalPollMs = 1000;
        f.lptSettingsPauseMs = 4000;
        f.afterCutMs = 2000;
        f.perPageMs = 0;
        f.firstKindPauseMs = 1000;
        f.widthType = 5; // 40 columns: 20 glyphs or 40 letters, then CR LF; no logo
        f.enterPrompt = QStringLiteral("请按回车键");
        f.clearCountersLine = QStringLiteral("清走纸距离");
        f.testStageMarker = QStringLiteral("----POSB5--------");
        f.logoCommand = QByteArray("\x1C\x50\x00", 3); // FS p 0: NV bitmap 0
        // GS V 66 0 (cut), 1D 69 20, ESC p 0 and ESC p 1 (both drawer pulses), a line feed.
        f.pagesPacket = QByteArray("\x1D\x56\x42\x00\x1D\x69\x20\x1B\x70\x00\x32\x32\x1B\x70\x01\x32\x32\x0A", 18);
        f.rejectedBatchBitmap = QStringLiteral(R"(C:\Temp\Test76.bmp)");
        f.settingsBanner = QStringLiteral("---------------设置成功！---------------\n\n");
        f.kindBanner = QStringLiteral("--------------开始%1口调试-------------\n\n");
        f.successBanner = QStringLiteral("------------打印测试成功------------\n");
        return f;
    }();
    return form;
}

const AutomationForm& PosC1Form()
{
    static const AutomationForm form = [] {
        AutomationForm f = GForm();
        f.settingsPauseMs = 0;
        f.armPauseMs = 2000;
        f.networkPort = false;
        f.netParams = false;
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
    f.settingsPauseMs = 0;
    f.armPauseMs = 2000;
    f.removalWaitMs = 0;
    f.afterPagesPerPageMs = 700;
    f.afterPagesMs = 1000;
    return f;
}

} // namespace

const AutomationForm& PosE4Form()
{
    static const AutomationForm form = [] {
        AutomationForm f = BitmapDownloadBase();
        f.download = AutomationForm::Download::PageWorker;
        f.downloadGate = true;
        f.downloadPauseMs = 2000;
        f.delayEdit = 1072;
        f.lockedControls = {1324, 1072};
        return f;
    }();
    return form;
}

const AutomationForm& PosQ6Form()
{
    static const AutomationForm form = [] {
        AutomationForm f = PosE4Form();
        f.downloadPauseMs = 3000;
        f.downloadOpenRetry = true;
        f.delayEdit = 2149;
        f.lockedControls = {1324, 2149};
        return f;
    }();
    return form;
}

const AutomationForm& PosQ7Form()
{
    static const AutomationForm form = [] {
        AutomationForm f = PosQ6Form();
        f.downloadPauseMs = 0;
        f.downloadFirst = true;
        f.downloadDetectFirst = true;
        f.closeAfterPaperCheck = true;
        f.settingsLogLine = QStringLiteral("******SetCommands");
        f.settingsDetectFirst = true;
        f.settingsLeadBanner = QStringLiteral("----------------开始设置基本功能----------------\n\n\n\n\n\n");
        f.settingsAcceptedMs = 3000;
        f.settingsBanner.clear();
        f.comOpenLogLine = QStringLiteral("开COM口：%1, isopen = %2\n");
        f.perPageMs = 0;
        f.usbCloseWaitMs = 3000;
        f.afterPortTestMs = 5000;
        return f;
    }();
    return form;
}

const AutomationForm& PosQ9Form()
{
    static const AutomationForm form = [] {
        AutomationForm f = BitmapDownloadBase();
        f.download = AutomationForm::Download::RunThread;
        f.bitmapCheckAlways = true;
        f.downloadAfterMs = 500;
        f.removalWaitMs = 15000;
        f.afterPagesPerPageMs = 0;
        f.afterPagesMs = 0;
        return f;
    }();
    return form;
}

} // namespace automation
