#pragma once
#include "automation/AutomationForm.h"
#include "comm/SettingBatch.h"
#include "core/IAutomationPage.h"
#include "platform/Event.h"

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <map>
#include <optional>

class CommonUtils;
namespace platform {
class RunStop;
}

namespace automation {

// One production run of a page: detect the printer on the ticked kinds, open it, check the paper,
// send the page's settings once, print the tests on every ticked kind, count it, log it, wait for
// the next printer, until `stop` is requested. The page starts StartAutomation on a thread of its
// own and owns that thread and both stops. Every wait of the run ends early on `stop`, except
// once the settings batch may be written (its write, its delay and the reply window run to the
// step's verdict, which is acted on) and inside the print tests: once begun, they and the
// printer's count and log run to their end, and the run ends after them. `abandon` (the page
// going away, `stop` requested with it) ends every wait, those of the print tests and the
// settings step included; tests cut short that way count nothing.
class CAutomationRun {
public:
    // Result codes of the steps.
    enum : int {
        kOk = 101,
        kSetOpenFailed = 102,
        kSetFailed = 104,
        kUsbFailed = 105,
        kNetFailed = 106,
        kComFailed = 107,
        kLptFailed = 108,
        kDownloadFailed = 109, // the bitmap download of the printer failed or did not finish
    };
    static constexpr uint16_t kTcpPort = 9100;

    CAutomationRun(IAutomationPage& page, const AutomationForm& form, platform::RunStop& stop,
                   platform::RunStop& abandon);

    // The thread's body: the start, the passes and the end sequence. Returns 0.
    int StartAutomation();

    // The steps (public so that a form's hook can reuse them).
    bool AutoDetectPorts(bool usb, bool net, bool com, bool lpt);
    bool AutoOpenPort(bool usb, bool net, bool com, bool lpt);
    // The kind of port AutoOpenPort opens for these kinds (PortType; PORT_NONE: none of them).
    static int PortKindToOpen(bool usb, bool net, bool com, bool lpt);
    bool PaperOut();
    int SetCommands();
    int PrintTests(bool usb, bool net, bool com, bool lpt);
    bool AutoPrintTestOnPort(bool usb, bool net, bool com, bool lpt, bool first);
    bool ProcessIdCheck();
    // With the counter box ticked: the form's line and the counter reset; its send's result (false
    // when the box is not ticked).
    bool ClearWalkPaperAndCutterNum();
    void PrintTestSelf();
    // After a rejected batch, on the open port: the form's test bitmap into NV slot 0.
    void DownloadTestBitmap();
    // The width type of a kind's test lines: the form's, or the one of the width combo's selection.
    int TestWidthType();
    // Writes `text` (GBK) with reply type 23, the reply into `reply`.
    bool WriteOnly(const QString& text, QString* reply);
    void Add(const QString& line) { m_page.AddAutomationLine(line, false); }

    // What a form's hook works with: the form, the page, its port and the inputs read at the start.
    const AutomationForm& Form() const { return m_form; }
    IAutomationPage& Page() { return m_page; }
    CommonUtils& Port() { return m_port; }
    const IAutomationPage::Inputs& Inputs() const { return m_in; }
    const QString& PortName() const { return m_strPortName; }
    const QString& MissingKinds() const { return m_strMissingKinds; }

private:
    enum class Pass { Next, End };
    // How a bitmap download ended: done (or given up), failed, or to be tried on the next pass.
    enum class Download { Done, Failed, Retry };
    Pass RunPass();
    // The settings step of a pass and the bitmap step: nothing, or how the pass ends.
    std::optional<Pass> RunSettingsStep();
    std::optional<Pass> RunDownloadStep();
    // The download by the page's worker on the port the run opens, or by the run itself; a failure
    // leaves the text for the list and the day log in `failure`.
    Download DownloadThroughWorker(QString& failure);
    Download DownloadOnRunThread(QString& failure);
    // Counts and logs the printer's result (a failure's text: `failureText`, else the kind's).
    void CountAndLog(int result, const QString& failureText);
    // After the count: the form's pause, then the wait for the printer's removal (after a pass)
    // or its return (after a failure).
    Pass WaitForRemoval(int result);
    bool Stopped() const;
    void AddIfNew(const QString& line) { m_page.AddAutomationLine(line, true); }
    void Progress(int position) { m_page.SetAutomationProgress(position); }
    void AddClockLine(const char* caption);
    void StartNewPrinter();
    // A day-log line marking a stage of a kind's print test (the form's marker and `stage`).
    void MarkTestStage(const char* stage);

    IAutomationPage& m_page;
    CommonUtils& m_port;
    const AutomationForm& m_form;
    platform::RunStop& m_stop;
    platform::RunStop& m_abandon;
    IAutomationPage::Inputs m_in;
    IAutomationPage::SerialNumbers* m_serials = nullptr; // the page's, for this run (none: no serial numbers)

    // Detection.
    std::map<int, QString> m_usbPaths;
    std::map<int, QString> m_comNames;
    int m_nComCount = 0;
    int m_nLptCount = 0;
    int m_nNetCount = 0;
    QString m_strMissingKinds;
    QString m_strPortName;
    QString m_strMessage;
    std::optional<SettingBatch> m_preparedBatch; // the page's batch for this pass's settings step (none: not built)
    // How far the batch of the last SetCommands got.
    enum class BatchFate {
        NotWritten, // not a byte of it: the port did not open, there was none, or the write was
                    // given up before it began or refused by the port with nothing taken
        Refused,    // written, and the printer's reply refused it
        Reached,    // accepted, or it may have reached the printer (any doubt counts so)
    };
    BatchFate m_batchFate = BatchFate::NotWritten;

    // One printer.
    bool m_settingsPending = true;
    bool m_testsArmed = false;
    bool m_takeStartTime = true;
    int64_t m_startTime = 0;
    bool m_downloadTicked = false; // the download box, read when the run starts
    bool m_downloadPending = true;
    bool m_downloadArmed = false;
    platform::Event m_bitmapDone; // set by the page's worker when a download job has ended
};

} // namespace automation
