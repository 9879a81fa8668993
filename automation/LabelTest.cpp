// The label pages' print test on one kind: the receipt test, the page's TSPL label or the picture
// label, the extras on the first kind.
#include "automation/LabelTest.h"

#include "automation/AutomationForm.h"
#include "automation/CAutomationRun.h"
#include "comm/CommonUtils.h"
#include "comm/TsplSamples.h"
#include "parsers/DecimalText.h"
#include "platform/Clock.h"
#include "platform/DebugTrace.h"

namespace automation {
namespace {

using Label = AutomationForm::Label;

const QByteArray kSelfTestLine("SELFTEST\r\n");
// The picture label's file, downloaded into the printer's memory under its name.
const QString kPicturePath = QStringLiteral(R"(C:\Temp\Test100.bmp)");
const QString kPictureName = QStringLiteral("Test100.bmp");

const char* KindName(bool usb, bool net, bool com)
{
    return usb ? "USB" : net ? "NET" : com ? "COM" : "LPT";
}

// The receipt test on the open port: the kind's banner (none on the parallel port), then with the
// print-test box the lines, the pages and the success banner, whose write decides.
bool ReceiptTest(CAutomationRun& run, bool lpt, const char* kind, bool first, int count)
{
    const AutomationForm::Tests& form = run.Form().tests;
    CommonUtils& port = run.Port();
    QString reply;
    bool result = !lpt && run.WriteOnly(form.kindBanner.arg(QLatin1String(kind)), &reply);
    if (!run.Inputs().printTest)
        return result;
    run.Add(QStringLiteral("打印测试"));
    port.PrintWidthTest(run.TestWidthType(), form.glyphLines, form.letterLines);
    port.PrintTestPages(form.pageCut, form.pageFeedTail, form.pageDrawerKick, first ? count : 1);
    result = run.WriteOnly(form.successBanner, &reply);
    platform::Clock::SleepMs(form.afterSuccessMs);
    return result;
}

// C:\Temp\Test100.bmp becomes the page's picture and goes into the printer's memory (its outcome
// is not looked at); the label's lines, PUTBMP of the file and PRINT; the last line decides.
bool PictureLabel(CAutomationRun& run, bool lpt, const char* kind)
{
    const Label& form = run.Form().label;
    CommonUtils& port = run.Port();
    run.Page().UseTestPicture(kPicturePath, kPictureName);
    port.SendTsplDownload(0, kPicturePath, kPictureName, &port.m_reply);
    platform::Clock::SleepMs(1000);
    port.SendTsplCls();
    if (!lpt)
        port.SendTsplText(0, 0, 1, form.pictureKindLine.arg(QLatin1String(kind)));
    SendTsplTestLines(port, 40);
    port.SendTsplPutBmp(kPictureName, 1);
    port.SendTsplPrint();
    return port.SendTsplText(0, 700, 1, form.pictureSuccessLine) == 1;
}

// The page's label on the open port, chosen by the label combo; the pause after it.
bool PageLabel(CAutomationRun& run, bool lpt, const char* kind)
{
    const Label& form = run.Form().label;
    CommonUtils& port = run.Port();
    Label::Kind label = form.labels.empty() ? Label::Kind::Text : form.labels.front();
    if (form.labelCombo != 0 && !form.labels.empty()) {
        const int index = run.Page().AutomationIndex(form.labelCombo);
        label = index >= 0 && index < static_cast<int>(form.labels.size()) ? form.labels[static_cast<size_t>(index)]
                                                                           : form.labels.back();
    }
    bool result = false;
    switch (label) {
    case Label::Kind::Text:
        result = SendTsplTestLabel(port, form.text);
        break;
    case Label::Kind::Sample40x30:
    case Label::Kind::Sample76x130: {
        port.SendTsplCls();
        // The stored job in one write.
        const QByteArray sample = label == Label::Kind::Sample40x30 ? TsplSample40x30() : TsplSample76x130();
        result = !sample.isEmpty() && port.SendData(sample, REPLY_WRITE_ONLY, 0, &port.m_reply, 0, 0, 0);
        break;
    }
    case Label::Kind::Picture:
        result = PictureLabel(run, lpt, kind);
        break;
    }
    platform::Clock::SleepMs(form.labelPauseMs);
    return result;
}

// The extras of the first kind; `result` as they leave it.
bool Extras(CAutomationRun& run, const std::vector<Label::Extra>& extras, bool result)
{
    const IAutomationPage::Inputs& in = run.Inputs();
    CommonUtils& port = run.Port();
    for (Label::Extra extra : extras) {
        switch (extra) {
        case Label::Extra::SelfTestLine:
            if (in.selfTest) {
                run.Add(QStringLiteral("打印自检页"));
                port.SendData(kSelfTestLine, REPLY_LONG_WRITE, 0, &port.m_reply, 0, 0, 0);
            }
            break;
        case Label::Extra::SelfTestText:
            if (in.selfTest) {
                run.Add(QStringLiteral("打印自检页"));
                result = port.SendSelfTestText();
            }
            break;
        case Label::Extra::SelfTest:
            run.PrintTestSelf();
            break;
        case Label::Extra::CounterReset:
            if (in.clearCounters)
                result = run.ClearWalkPaperAndCutterNum();
            break;
        }
    }
    return result;
}

} // namespace

void SendTsplTestLines(CommonUtils& port, int y)
{
    // The CR LF inside the quotes is what the printers have always been sent.
    const QString glyphs = QString(33, QChar(u'思')) + QStringLiteral("\r\n");
    const QString letters = QString(66, QLatin1Char('a')) + QStringLiteral("\r\n");
    for (int i = 0; i < 5; ++i, y += 40)
        port.SendTsplText(0, y, 1, glyphs);
    for (int i = 0; i < 6; ++i, y += 40)
        port.SendTsplText(0, y, 1, letters);
}

bool SendTsplTestLabel(CommonUtils& port, const TsplTestLabel& label)
{
    // Each piece goes out whatever became of the one before: the printed label shows the result.
    const auto write = [&port](const char* text, int replyType) {
        return port.SendData(QByteArray(text), replyType, 0, &port.m_reply, 0, 0, 0);
    };
    if (label.size && *label.size)
        write(label.size, REPLY_WRITE_ONLY);
    port.SendTsplCls();
    if (label.picture)
        port.SendTsplBitmap(QString::fromLatin1(label.picture));
    for (const TsplText& t : label.texts)
        port.SendTsplText(t.x, t.y, 1, QString::fromUtf8(t.text));
    return label.closing ? write(label.closing, label.closingReplyType) : true;
}

bool LabelPortTest(CAutomationRun& run, bool usb, bool net, bool com, bool lpt, bool first)
{
    const AutomationForm& form = run.Form();
    if (!run.AutoDetectPorts(usb, net, com, lpt))
        return false;
    const int count = parsers::LeadingDecimal(run.Inputs().count.toStdString());
    const int mode = run.Page().AutomationIndex(form.label.modeCombo);
    const Label::Test test = mode >= 0 && mode < static_cast<int>(form.label.modes.size())
        ? form.label.modes[static_cast<size_t>(mode)]
        : Label::Test::None;
    bool result = false;
    if (test != Label::Test::None) {
        if (!run.AutoOpenPort(usb, net, com, lpt))
            return false;
        const char* kind = KindName(usb, net, com);
        const bool receipt = test == Label::Test::Receipt;
        result = receipt ? ReceiptTest(run, lpt, kind, first, count) : PageLabel(run, lpt, kind);
        if (first) {
            result = Extras(run, receipt ? form.label.receiptExtras : form.label.labelExtras, result);
            platform::Clock::SleepMs(static_cast<int64_t>(count) * form.tests.perPageMs + form.tests.firstKindPauseMs);
        }
    }
    // Without a test nothing is sent, not even the extras: the kind fails with nothing printed.
    run.Port().ClosePort();
    platform::Clock::SleepMs(form.tests.afterPortTestMs);
    if (form.label.endTrace)
        DebugTrace("%s", form.label.endTrace);
    return result;
}

} // namespace automation
