#pragma once
#include <QByteArray>
#include <QString>

#include <atomic>

class CommonUtils;
class QObject;
class SettingBatch;
namespace platform {
class Event;
}

// What the production loop (automation/) uses of a model page. The loop runs on its own thread and
// may call every operation from there; the page does its widget work on the GUI thread.
class IAutomationPage {
public:
    // Printers passed and failed on this page in this program run (what the panel shows). The
    // day's counts are not a page's: they are the day log's (CDayLog::CountPrinter).
    struct Counts {
        std::atomic<int> runSuccess{0};
        std::atomic<int> runFailure{0};
    };

    // The panel and the page controls a run reads, taken once on the GUI thread when it starts.
    struct Inputs {
        bool usb = false, net = false, com = false, lpt = false; // kind boxes 1290, 1291, 1292, 1293
        bool printTest = false, clearCounters = false, selfTest = false; // item boxes 1305, 1294, 1295
        QString count;                 // the count text (m_strCount)
        QString ip;                    // the target address 1217 as "%d.%d.%d.%d"
        bool ipBlank = true;           // 1217 has no field filled
    };

    // The PC-side serial parameters ("打印机当前串口"), read at every serial open of a run: the
    // panel does not lock them, so a change applies from the next open.
    struct PcSerial {
        QString baud, dataBits;   // texts of the selected items of 1001 and 1003
        int parity = 0, flow = 0; // indexes of 1002 and 1004
    };

    // Serial numbers handed out one per printer from outside state (a workbook, a counter file),
    // which the run consults at fixed points; all calls come from the run's thread.
    class SerialNumbers {
    public:
        virtual ~SerialNumbers() = default;
        // When the run starts. False ends the run, with `line` for the list and the day log.
        virtual bool Open(QString& line) = 0;
        // At each pass while the printer still needs its settings: a number is left for it.
        virtual bool HasNext() = 0;
        // Before the batch is prepared: the current number, made the page's serial-number text.
        // False ends the run, with `line`.
        virtual bool ReadCurrent(QString& serial, QString& line) = 0;
        // Before the first byte of the batch that carries the current number is written: the number
        // is counted as used where the count is kept. False (it could not be counted) ends the
        // run before anything is sent, with `line`.
        virtual bool Reserve(QString& line) = 0;
        // After a reserved number's batch went out, or may have (accepted, written part way, a
        // write or a reply window whose end was not seen): the number stays used and the next one
        // becomes current.
        virtual void Consume() = 0;
        // After a reserved number that no printer can have (nothing of its batch was written, or
        // the printer refused the batch): the count goes back one and the same number is current
        // again. False when the count cannot be given back: the number then stays used, the next
        // one is current, and `line` says so.
        virtual bool GiveBack(QString& line) = 0;
        // In the end sequence, before the panel is given back.
        virtual void Close() = 0;
    };

    // How the settings step found the page's batch.
    enum class Settings {
        Ready,       // built: send it
        Refused,     // the input checks refused it; their text has been shown and closed
        BuildFailed, // an item did not fit or the page's build failed: nothing to send
    };

    virtual ~IAutomationPage() = default;

    // The page's port object; the loop opens and closes it itself.
    virtual CommonUtils& AutomationPort() = 0;

    // The setting batch a Set of the page would send now: the controls as they stand, the page's
    // input checks (ValidateSettingInputs) and its BuildSettings. False when nothing may be sent:
    // `message` then says why (the checks' messages, or why the build failed).
    virtual bool PrepareSettingBatch(SettingBatch& batch, QString& message) = 0;
    // The same for the production loop, for a port of kind `portKind` (PortType: the one the run
    // opens for the printer, whatever the page's port combo shows): a refusal of the checks is
    // shown in the page's box, as the page's Set shows it, and the call returns once the operator
    // has closed it.
    virtual Settings PrepareAutomationSettings(int portKind, SettingBatch& batch, QString& message) = 0;

    // Makes `path` (a Windows path) the page's current bitmap, checks it with the page's bitmap
    // check and builds its download into NV `slot` (1B 09, the NV bitmap item, 1B 15) into `batch`.
    // False when nothing may be sent; with `showBox` the reason is shown in the page's box and the
    // call returns once the operator has closed it.
    virtual bool PrepareBitmapDownload(const QString& path, int slot, QByteArray& batch, bool showBox) = 0;

    // Controls of the page as they stand now (read on the GUI thread): a box's tick, whether a
    // control is enabled, an edit's text.
    virtual bool IsAutomationChecked(int id) = 0;
    virtual bool IsAutomationEnabled(int id) = 0;
    virtual QString AutomationText(int id) = 0;
    // A combo's selected index (-1: none, or no such combo).
    virtual int AutomationIndex(int id) = 0;
    // On the open port, from the run's thread: the page's own test bitmap downloaded and printed
    // (a page without one: nothing). The port stays open.
    virtual void PrintTestBitmap() = 0;
    // The picture label's test file (a Windows path) becomes the page's current bitmap file, and
    // `name` the name it has in the printer and the one the page's own print puts; from the run's
    // thread. A page without named bitmap files: nothing.
    virtual void UseTestPicture(const QString& path, const QString& name)
    {
        (void)path;
        (void)name;
    }
    // The page's current bitmap passes the page's bitmap check (no box; the reason stays in the
    // page's message text).
    virtual bool CheckCurrentBitmap() = 0;
    // The download of the page's current bitmap into the slot selected now, built whole (1B 09, the
    // NV bitmap item, 1B 15). False, with `why`, when it cannot be built.
    virtual bool PrepareCurrentBitmapDownload(QByteArray& batch, QString& why) = 0;
    // The job mode of the page's worker for the run: no wait box, the result text as a status line.
    virtual void SetAutomationJob(bool on) = 0;
    // Starts the page's worker in that mode on the open port: it writes `download`, closes the
    // port and then sets `done`. Returns at once.
    virtual void StartBitmapJob(const QByteArray& download, platform::Event* done) = 0;
    // Waits until the worker started last has ended; true when its download completed. `text` is
    // its result text.
    virtual bool EndBitmapJob(QString& text) = 0;

    // The object that owns the ports the loop opens (the page).
    virtual QObject* AutomationOwner() = 0;
    virtual Inputs ReadAutomationInputs() = 0;
    virtual PcSerial ReadAutomationPcSerial() = 0;

    // The page's network cores: they read or write the printer's web page and return their result
    // text (strings 183-186); they show no result box.
    virtual QString GetNetParams() = 0;
    virtual QString SetNetParams() = 0;

    // The automation Enter flag, set by the page when the operator releases the Enter key.
    virtual int EnterPressed() const = 0;
    virtual void ClearEnterPressed() = 0;

    virtual Counts& AutomationCounts() = 0;

    // The automation panel.
    virtual void EnableAutomationUi(bool running) = 0;
    // Adds a line to the status list; with onlyWhenNew, only when the list's last line differs.
    virtual void AddAutomationLine(const QString& line, bool onlyWhenNew) = 0;
    virtual void ClearAutomationList() = 0;
    virtual void SetAutomationProgress(int position) = 0;
    virtual void SelectLastAutomationLine() = 0;
    // 1321 "成功%d台" / 1322 "失败%d台".
    virtual void ShowSuccessCount(int count) = 0;
    virtual void ShowFailureCount(int count) = 0;

    // The page's serial-number source for the run (none on most pages).
    virtual SerialNumbers* AutomationSerialNumbers() { return nullptr; }
};
