#pragma once
#include "comm/CommonUtils.h"
#include "comm/SettingBatch.h"
#include "core/IAutomationPage.h"
#include "core/IModelPage.h"
#include "pages/frame/PageTable.h"
#include "pages/frame/PageState.h"
#include "platform/RunStop.h"

#include <QByteArray>
#include <QDate>
#include <QPixmap>
#include <QString>
#include <QWidget>

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <functional>
#include <memory>
#include <map>
#include <thread>
#include <vector>

class CDialog_Wait;
class CIpAddressCtrl;
class CPageCombo;
class QAbstractButton;
class QDateEdit;
class QGridLayout;
class QHBoxLayout;
class QLabel;
class QLineEdit;
class QListWidget;
class QProgressBar;
class QTableWidget;
namespace platform {
class Event;
}

// The model-page frame: what every settings page of every family shares. A page class derives
// from it, declares its controls and defaults in a PageTable and writes, in plain C++, its input
// checks (ValidateSettingInputs), its batch (BuildSettings) and what its defaults compute
// (ModelDefaults). The frame builds the widgets and the layout from the tables, runs the port panel,
// the Set flow with its worker and wait box, the chosen and changed lists with the red colouring,
// Default Settings, the Bluetooth switch, the bitmap panel, the print test and device buttons, the
// network-parameters panel and the automation panel's widgets.
//
// Threads: widgets are touched on the GUI thread only. A Set takes a snapshot of the controls
// (TakeSnapshot), checks it and builds the whole batch before the port is opened; the worker only
// sends, closes the port and asks the GUI thread (queued calls) to drive and close the wait box. The
// result box is shown on the GUI thread after the wait box has closed. The worker thread is owned by
// the page and joined, at the latest by its destructor.
class CModelPage : public QWidget, public IModelPage, public IAutomationPage {
    Q_OBJECT
public:
    // What ValidateSettingInputs found.
    struct InputCheck {
        QString collected; // shown, and stopping the operation, only while m_bSkipValidation is 0
        QString always;    // shown, and stopping the operation, whatever the flag says
    };

    // Timers of the Set flow.
    enum : int { kTimerFirstTick = 0, kTimerProgress = 1, kTimerCloseWait = 2 };
    static constexpr int kProgressPeriodMs = 500;
    static constexpr int kResultDelayMs = 100;

    // `table` must outlive the page (a page passes its static table).
    explicit CModelPage(const frame::PageTable& table, QWidget* parent = nullptr);
    ~CModelPage() override;

    const frame::PageTable& Table() const { return m_table; }
    const frame::FrameIds& Ids() const { return m_table.ids; }

    // Creates the page's window: builds the controls of its tables and runs OnInitDialog, once.
    // The main window does it when the page is first needed (EnsureCreated); tests call it directly.
    void Create();
    bool IsCreated() const { return m_bCreated; }
    void EnsureCreated() override { Create(); }

    // --- Placement of the groups (CModelPage_Build.cpp) ---
    // The table gives a wide placement (GroupRow::wide) besides the stacked one.
    bool HasWidePlacement() const;
    bool IsWidePlacement() const { return m_bWide; }
    // The wide placement where it fits `room` (the page's size that needs no scroll bar across),
    // else the stacked one with its groups shared out for the room (ShareOutColumns). The groups
    // move between the columns as they are: values, enabled states and the focus stay. True when
    // the placement changed (and with it the size hint).
    bool PlaceForRoom(const QSize& room) override;

    // --- Controls by id (null when the page has no such control or it is of another kind) ---
    QWidget* GetDlgItem(int id) const;
    CPageCombo* ComboCtrl(int id) const;
    QLineEdit* EditCtrl(int id) const;
    QAbstractButton* ButtonCtrl(int id) const;
    CIpAddressCtrl* IpCtrl(int id) const;
    QDateEdit* DateCtrl(int id) const;
    QListWidget* ListCtrl(int id) const;
    QProgressBar* ProgressCtrl(int id) const;
    QLabel* StaticCtrl(int id) const;
    QTableWidget* ReportCtrl(int id) const;
    QLabel* LabelOf(int id) const; // the label in front of the control
    const frame::ControlRow* RowOf(int id) const;
    std::vector<int> ControlIds() const;

    int IndexOf(int id) const; // item index of a combo (-1: none or no combo)
    bool IsChecked(int id) const;
    // Enables or disables a control; a control whose operation is not built stays disabled.
    void EnableControl(int id, bool enable);
    // Shows or hides a control together with its label.
    void ShowControl(int id, bool show);
    // Selects an item as a program does: no handler runs.
    void SetIndex(int id, int index);
    void SetCheck(int id, bool checked);
    // Sets an edit's, static's or IP control's text as a program does: no handler runs.
    void SetWindowText(int id, const QString& text);
    // Limits an edit to `chars` characters (0: no limit); a longer text it holds is cut.
    void LimitText(int id, int chars);

    // --- Report lists (CModelPage_Report.cpp): filled and cleared as a program does, no handler runs ---
    // Inserts a row of texts (column by column) at `row`, at the end when fewer rows exist; returns
    // the row it went to (-1: no such list).
    int InsertReportRow(int id, int row, const QStringList& texts);
    int ReportRowCount(int id) const;
    QString ReportText(int id, int row, int column) const;
    void ClearReport(int id);

    // The controls as they stand (GUI thread), with the kind of the selected port entry.
    PageState TakeSnapshot() const;

    // --- Life cycle and port panel ---
    virtual bool OnInitDialog();
    void InitPortCombo(int refresh);
    // The port names of the kinds the page offers, from the shared caches (listed first when
    // `refresh` or while a cache is not listed yet).
    QStringList ListPortNames(bool refresh);
    void OnDropdownPortType();
    // Shows and enables the parameter groups of the selected entry's kind. A page whose groups
    // stay in place (always shown) enables and disables their controls in its own.
    virtual void OnSelchangePortType();
    void ShowPortParams(bool showSerial, bool enableSerial, bool showNet, bool enableNet);
    // Hides or shows a group box of the table, by its id, with every control in it.
    void ShowGroup(int groupId, bool show);
    // For a page whose PC serial group has no network group to take turns with: the PC serial
    // combos and the printer's baud rate enabled for a COM entry only, its details also only while
    // a baud rate is chosen; nothing is shown or hidden.
    void EnableSerialParamsForCom();
    // For a page whose network controls stay in place: the target address, the MAC edits, the
    // printer's addresses and the panel's buttons enabled for the NET entry only.
    void EnableNetParamsForNet();
    // Widens the drop-down list of a combo whose table gives a drop-down width (OnDropdownCodePage).
    void OnDropdownSetWidth(int id);
    // One entry of the port combo as it was listed.
    struct PortEntry {
        int kind = PORT_NONE; // PortType; PORT_NONE for the "No available ports!" line
        QString text;         // what the combo shows: "COM3", "LPT1", "USB1", "NET"
        QString device;       // what the port opens: the LPT name, the USB device path
        int comNumber = 0;    // the number of a COM entry
    };
    // Kind (PortType) of the entry selected in the port combo, by its index alone: with no port
    // listed the index reads the "No available ports!" line as NET.
    int SelectedPortKind() const;
    // The entry selected in the port combo (null: none).
    const PortEntry* SelectedPortEntry() const;
    // Opens the selected port through the page's port object, or through another port object of
    // the page; on failure shows why and returns false.
    bool OpenSelectedPort();
    bool OpenSelectedPort(CommonUtils& port);

    // --- Set flow ---
    void OnSetSettings();
    // The Set of the page's settings: the batch from the controls (BuildBatchFromControls with
    // `needChoice`: whether a Set with nothing chosen is refused), the selected port opened, the
    // worker sending it (job kind 1) behind the wait box, the result in a box. OnSetSettings is it
    // with the refusal; a page's own Set buttons may go without.
    void SendSettingsFromControls(bool needChoice);
    // The Set's batch from the controls (GUI thread): the snapshot, the input checks (their
    // collected messages only while the bypass flag is clear), with `needChoice` the refusal of a
    // Set that has nothing to send, then BuildSettings. False, with the text for the operator in
    // `message`, when the batch is not to be sent.
    // `refused` (when given) tells a refusal of the input checks from a failed build.
    // `built` (when given) receives the snapshot the batch was built from.
    bool BuildBatchFromControls(SettingBatch& batch, QString& message, bool needChoice, bool* refused = nullptr,
                                PageState* built = nullptr);
    // The same from the snapshot `s`.
    bool BuildBatchFromState(const PageState& s, SettingBatch& batch, QString& message, bool needChoice,
                             bool* refused = nullptr);
    virtual InputCheck ValidateSettingInputs(const PageState& s) const = 0;
    // Appends 1B 09, the page's items in its wire order and 1B 15 to `batch`. False, with `message`
    // (or the batch's failureText()) saying why, when an item does not fit or a check of the page's
    // own fails; nothing of that batch is then sent.
    virtual bool BuildSettings(const PageState& s, SettingBatch& batch, QString& message) const = 0;
    // 1 = send the batch prepared in m_jobBatch, 0 = send it as a bitmap download.
    virtual void StartWorker(int kind);
    static int WorkerThreadProc(CModelPage* page);
    virtual void SettingsWorker();
    virtual void OnTimer(int id);
    void SetTimer(int id, int elapseMs);
    void KillTimer(int id);
    bool IsWorkerRunning() const { return m_worker.joinable(); }
    // The step the Set's worker runs on the open port before it sends the batch, with the snapshot
    // the batch was built from (default: none). False ends the Set with "set failed!" and nothing
    // more is sent.
    virtual bool SettingsPrelude(const PageState& s);

    // --- The page's job thread (CModelPage_Job.cpp) ---
    // A page operation that runs off the GUI thread without the wait box (a print test that waits
    // for the printer's status, an exchange, a scan). One job at a time. The job reaches widgets
    // and boxes only through RunForJob; every wait of it (sleeps, events, port reads and writes)
    // ends once the job is stopped.
    struct PageJob {
        std::function<void()> run;      // on the job thread
        std::function<void()> finished; // on the GUI thread after `run`; not while the page is going
        // The job does not use the page's port object, which stays free for the page's own
        // operations; otherwise it holds it and OpenSelectedPort refuses until the job ends.
        bool leavesPortFree = false;
        // The port object whose waiting send a stop releases (null: the page's, unless the job
        // leaves it free).
        CommonUtils* port = nullptr;
        // What RefusedWhileJobHoldsPort shows while the job holds the port (empty: string 9055, the
        // run's text). A page's print test or exchange names itself (sid::PageTestRunning).
        QString refusal;
    };
    // False (nothing started) while a job runs.
    bool StartJob(PageJob job);
    bool IsJobRunning() const { return m_bJobRunning.load(); }
    // Stops the job and joins its thread: its waits end, a send it waits on is released, its calls
    // to the GUI thread do nothing. The destructor calls it; a page whose job uses members of its
    // own calls it in its own destructor.
    void StopJob();
    // For the job: runs `fn` on the GUI thread and waits for it; false (not run) while the page
    // is going.
    bool RunForJob(const std::function<void()>& fn);
    // For the job: OpenSelectedPort on the GUI thread (its boxes included), past the refusal its
    // own hold of the port makes.
    bool JobOpenSelectedPort();
    // While a job holds the port object the page's own port operations are refused with the
    // run's box; true when refused.
    bool RefusedWhileJobHoldsPort();

    // --- Bitmap panel, print test and device buttons (CModelPage_Device.cpp) ---
    // The page's bitmap check (width and height limits, two colours); its message is shown when
    // asked and there is one.
    virtual bool CheckBitmapForDownload(const QString& path, bool showMessage);
    virtual void OnBitmapPosChange();
    virtual void OnBrowseBitmap();
    // After a browse chose a file, its check and preview done whatever their outcome (default:
    // nothing): a page that derives more from the chosen path.
    virtual void OnBitmapBrowsed(const QString& path);
    // Shows the bitmap in the preview scaled to fit it and keeps it as the current slot's bitmap, or
    // (not valid) clears a preview that is shown and forgets the slot's bitmap.
    // A page that keeps its download button disabled, or forgets more than the frame, extends it.
    virtual void ShowBitmapPreview(const QString& path, bool valid);
    // Downloads the bitmap chosen for the selected slot into that slot.
    virtual void OnDownloadBitmap();
    // 1B 09, the NV bitmap item of the file for `slot`, 1B 15. False, with `why` for the operator,
    // when the item cannot be built or does not fit the download buffer.
    bool BuildBitmapDownload(const QString& path, int slot, QByteArray& batch, QString& why);
    virtual void OnPrintNvBitmap();
    // Runs the table's print test (RunPrintTest).
    virtual void OnPrintTest();
    // The print test as `recipe` has it: the count check, the interface test while its box is
    // checked, else the selected port opened, the signal-line check, the width test, the pages, the
    // port closed. Write failures are not reported.
    void RunPrintTest(const frame::PrintTestRecipe& recipe);
    // The production line's interface test, whichever port entry is selected: the "Print Test OK"
    // receipt on the first USB entry's device, on the COM port numbered by the selected entry's text
    // after its first 3 characters (the PC serial parameters 1001-1004), and at the address of 1217
    // port 9100, each leg opened and closed on its own. A leg that does not open shows string 185
    // (the USB leg only when `reportUsbFailure`); `pauseMs` passes between the legs.
    void RunInterfaceTest(bool reportUsbFailure, int pauseMs = 0);
    // The width type of the width test for a paper-width item ("80mm" 6, ...); 1 for any other text.
    static int WidthTypeForPaper(const QString& item);
    // The width type the recipe's width test prints with, as the page's controls stand.
    int PrintTestWidthType(const frame::PrintTestRecipe& recipe) const;
    virtual void OnPrintSelfTest();
    virtual void OnClearPaperDistance();
    // Resets the printer's feed and cutter counters: 224 when the printer took it, else 226.
    void OnClearMaintenanceCounters();
    // A fixed command on the selected port, on the GUI thread: open, send (reply type 0, error text
    // 192), close; then the string `okStringId` or `failStringId` in the page's box (0: no box).
    // True when the printer took it.
    bool SendFixedCommand(const QByteArray& bytes, int okStringId = 0, int failStringId = 0);
    // Bytes on the selected port, on the GUI thread: open, one write (reply type 0, no reply
    // awaited), close; the send's text goes to `reply`. Nothing is reported.
    void SendPlainCommand(const QByteArray& bytes, QString* reply);
    // The impact printers' paper path: GS FF to the next form's print start, marked by its text;
    // the closing text, then GS V 66 0 to the cutting (tear-off) position.
    void OnFeedToPrintStart();
    void OnFeedToCutPosition();
    // The code-table button (On::DownloadCodeTable) runs the character-table editor of the family
    // that offers one, through the opener that family registers: the editor opens this page's
    // selected port and sends through its port object. Nothing happens while none is registered.
    virtual void OnDownloadCodeTable();
    using CodeTableOpener = void (*)(CModelPage& owner);
    static void SetCodeTableOpener(CodeTableOpener opener);
    virtual void OnBrowseSendFile();
    virtual void OnSendFile();
    static int SendFileWorker(CModelPage* page);

    // --- Operations the label pages share (CModelPage_LabelTest.cpp) ---
    // The test on a parcel-locker customer's label paper (button 1209): the selected port opened,
    // received-data notifications muted (g_bMuteReceiveNotify) for the exchange, the status query
    // 10 04 01; a printer that answers exactly the one byte 12 gets the waybill sample, again
    // 1000 ms later, and 4000 ms later the box script; any other answer, or none, prints nothing
    // and shows string 249. The mute flag is lowered and the port closed on every way out.
    void OnCustomerLabelTest();
    // A step of the cut-offset spin (UDN_DELTAPOS): the number in edit 1058 (0 without one) goes
    // 0.5 up for the up arrow (-1) and 0.5 down for the down arrow (+1) and is written back with one
    // decimal; any other step changes nothing.
    void OnDeltaposOffsetSpin(int delta);
    // The paper-near-end and paper-taken sensor test (button 1203): GS ( I with the test's digits,
    // outside any setting envelope, as a fixed command; string 103 or 104.
    void OnSensorTest();
    static constexpr int kCutOffsetEdit = 1058;
    // The picture label test of the TSPL label pages on the open port: the test bitmap
    // C:\Temp\TestH6x.bmp becomes the panel's bitmap (its check, preview and OnBitmapBrowsed, so
    // the page sets the names it derives from it) and goes to RAM as "TestH6x.bmp" (nothing when
    // the file is missing), then CLS, five lines of 33 "思" and six of 66 "a" in TSS24.BF2 (each
    // text ending in CR LF), PUTBMP 0,440 of the file and PRINT 1,1. Write failures are not
    // reported; the port stays open.
    void SendTsplPictureTest();
    // The waybill sample (a CPCL label held as a resource of the program) and the box script.
    static QByteArray WaybillSample();
    static QByteArray BoxScript();

    // --- Network-parameters panel (CModelPage_Net.cpp) ---
    // Each operation has a core that returns its result text and shows no result box (the
    // automation calls it from its own thread), and the button's handler that shows the text.
    // Reads the printer's web page into the MAC edits and the address controls: string 184, or 183
    // when the printer gave no page. With a MAC-mode combo the MAC edits are emptied first; without
    // one (FrameIds::macMode 0) only the empty edits take the printer's octets.
    QString GetNetParams() override;
    void OnGetNetParams();
    // Fills the MAC edits as the MAC mode asks and posts the settings: string 186, or 185 when the
    // printer did not take them; an empty text when the MAC was refused (its box has been shown).
    // Without a MAC-mode combo the edits are posted as they stand.
    QString SetNetParams() override;
    void OnSetNetParams();
    // "生成随机MAC" (On::RandomMac): a random MAC (written to the day log) into the MAC edits that
    // are empty; a typed prefix stays.
    void OnRandomMac();
    // The result text m_strText of the panel's buttons: in the page's box, or as a line in the
    // automation list when the table says so.
    void ReportNetResult();

    // --- Change marking and defaults ---
    void UpdateChangedControlList(QWidget* combo, bool track);
    void MarkSettingChanged(QWidget* control, int defaultIndex, bool track, bool mark = true);
    void OnSelchangeBaudRate();
    // A setting without a "Not Set" item: marked against its default without counting it; its head
    // (`headId`, 0: the printer's baud combo) counts as chosen.
    void OnSelchangeSerialParam(int id, int headId = 0);
    void OnSelchangeLanguage();
    void OnSelchangeSettingCombo(int id);
    void OnSelchangeEnableEdit(int id);
    void OnChangeSettingEdit(int id);
    void OnSelchangeMacMode();
    // An operator change of MAC edit `id` (On::MacEditChange): with two characters in it the focus
    // moves on to the next of FrameIds::macEdits, its text selected (frame::OnMacEditChange).
    void OnMacEditChange(int id);
    // The model combo (On::Model): the frame's part loads the model defaults again while Default
    // Settings is checked; a page that changes lists or visibility with the model extends it.
    virtual void OnSelchangeModel();
    // The picture of the model selected in `comboId` on the main window (nothing without one).
    void UpdateModelPicture(int comboId);
    // The switch of an enable group (On::EnableGroup): enables the group's controls as the switch
    // stands and marks the switch against its model default.
    void OnSelchangeEnableGroup(int switchId);
    // Enables the controls of `group` as its switch stands; an operator change to index 0 also
    // empties their edits when the group says so.
    void ApplyEnableGroup(const frame::EnableGroup& group, bool operatorChange);
    // Marks an operator change of a setting by its role, as the frame's setting handlers mark
    // theirs: after the page's own handler of a setting (On::Page).
    void MarkSetting(const frame::ControlRow& c);
    virtual void OnSelchangeBtSwitch();
    // The Bluetooth block switched off (the four switches on "不设置", the block disabled) or on
    // (the model defaults of its switches and texts with Default Settings checked, the edits
    // enabled by their switches). On: `nameSwitchWith` is the name switch's default with Default
    // Settings checked; with `fillSwitchedOff` the default texts also go into the edits whose
    // switch is on "不设置".
    void SwitchBtBlock(int nameSwitchWith, bool fillSwitchedOff);
    // SwitchBtBlock's "on" half, whatever the Bluetooth switch shows: the defaults of the four
    // switches and three texts into the controls, the switches enabled, each edit as its switch.
    void LoadBtBlockDefaults(int nameSwitchWith, bool fillSwitchedOff);
    // The page's own defaults of the Bluetooth block (a name by model, other switch defaults):
    // SwitchBtBlock calls it with the block's defaults in m_defaults and m_defaultTexts, before it
    // puts them into the controls. `withDefaults` is the Default Settings tick.
    virtual void BtBlockDefaults(bool withDefaults);
    // The Bluetooth PIN that Default Settings writes: the installation's, else the page's.
    QString DefaultBtPin() const;
    // Draws the controls on the changed list in red and the others in their own colours.
    void OnCtlColor();
    virtual void OnDefaultSettings();
    // Loads the model defaults into the controls (init 1: first time, also the port side).
    virtual void InitOrDefault(int init);
    bool IsChosen(int id) const;
    bool IsChanged(int id) const;
    int DefaultIndex(int id) const;
    QString DefaultText(int id) const;
    // Loads the controls into the members (save) or the members into the controls.
    void UpdateData(bool save);

    // --- Automation panel ---
    void ResetAutomationPanel();
    void OnCheckLptPort();
    // Start: a new stop and a new run thread of the page's form (Start is built only on a page
    // whose table names a form). Stop: asks the run to stop; its end sequence unlocks the panel.
    void OnStartAutomation();
    void OnStopAutomation();
    // Starts the run's thread with `body`; throws std::system_error when no thread can be made.
    virtual std::thread StartRunThread(std::function<void()> body);
    // "当日累计": the whole day log in the viewer (modal); usable while a run goes on.
    void OnDailyTotal();
    QString m_strDayLogText; // the text the viewer last showed
    // Stops the run and waits for its thread to end (nothing when none runs). Used before the
    // page or the main window goes; the run's calls to the page then do nothing.
    void StopAutomation();
    bool IsAutomationRunning() const { return m_bAutomationRunning.load(); }
    // While a run is active the page's own port operations are refused with a box; true when refused.
    bool RefusedDuringRun();

    // --- IAutomationPage ---
    CommonUtils& AutomationPort() override { return m_port; }
    bool PrepareSettingBatch(SettingBatch& batch, QString& message) override;
    Settings PrepareAutomationSettings(int portKind, SettingBatch& batch, QString& message) override;
    bool PrepareBitmapDownload(const QString& path, int slot, QByteArray& batch, bool showBox) override;
    bool IsAutomationChecked(int id) override;
    bool IsAutomationEnabled(int id) override;
    QString AutomationText(int id) override;
    int AutomationIndex(int id) override;
    // A page without a test bitmap of its own: nothing.
    void PrintTestBitmap() override {}
    bool CheckCurrentBitmap() override;
    bool PrepareCurrentBitmapDownload(QByteArray& batch, QString& why) override;
    void SetAutomationJob(bool on) override { m_bAutomationJob = on; }
    void StartBitmapJob(const QByteArray& download, platform::Event* done) override;
    bool EndBitmapJob(QString& text) override;
    QObject* AutomationOwner() override { return this; }
    Inputs ReadAutomationInputs() override;
    PcSerial ReadAutomationPcSerial() override;
    void SelectLastAutomationLine() override;
    void ShowSuccessCount(int count) override;
    void ShowFailureCount(int count) override;
    int EnterPressed() const override { return m_bEnterPressed.load(); }
    void ClearEnterPressed() override { m_bEnterPressed = 0; }
    Counts& AutomationCounts() override { return m_counts; }
    void EnableAutomationUi(bool running) override;
    void AddAutomationLine(const QString& line, bool onlyWhenNew) override;
    void ClearAutomationList() override;
    void SetAutomationProgress(int position) override;

    // The Enter key on the page or one of its controls, from the
    // application-wide CEnterKeyTracker: the application swallows Enter presses before any
    // window gets them.
    void OnEnterKeyPress();
    virtual void OnEnterKeyRelease();

    // --- Helpers for the pages ---
    // The language item of a system locale: 1 English (1033), 3 Traditional Chinese (1028), else 2.
    static int LanguageIndexForLocale(int lcid);
    // Factory-date code: last digit of the year and the month, "%d0%d" or "%d%d"; "000" for no date.
    static QString FactoryDateText(const QDate& date);
    // Length in code-page-936 bytes (-1: a character that has no GBK form).
    static int AnsiLength(const QString& text);
    // The decimal number at the start of a text, as atoi reads it (parsers::LeadingDecimal).
    static int DecimalValue(const QString& text);
    // Shows a page message with the message-box kit (caption string 141, theApp.m_msgBoxParams).
    int ShowPageMessage(const QString& text);
    // Shows a text in the plain message box with the application's caption.
    int ShowPlainMessage(const QString& text);
    // An open-file filter "text|pattern|...||" as the file dialog takes it ("*.*" is every file).
    static QString FileDialogFilter(const QString& filter);

    // --- State ---
    CommonUtils m_port;
    int m_nPcBaud = 9600;
    int m_nPcDataBits = 7;
    QString m_strMessage;  // validation messages and job results
    QString m_strText;     // scratch for strings loaded by id
    QString m_strEditText; // scratch for the edit-change handlers
    const int m_modelType;
    std::vector<QWidget*> m_changedCtrls; // differ from the model default (Default Settings checked)
    std::vector<QWidget*> m_chosenCtrls;  // put on a value other than index 0 by the operator
    std::map<int, int> m_defaults;          // model default item index per setting combo
    std::map<int, QString> m_defaultTexts;  // model default text per text setting
    int m_nComCount = 0;
    int m_nLptCount = 0;
    int m_nUsbCount = 0;
    std::vector<PortEntry> m_portEntries; // the port combo's entries, item by item
    CDialog_Wait* m_pWaitDlg = nullptr;
    int m_nJobKind = 0;
    QString m_strTestCount;
    std::atomic<int> m_bEnterPressed{0};
    Counts m_counts;
    SettingBatch m_jobBatch; // the batch the worker sends, its pause included (prepared on the GUI thread)
    PageState m_jobState;    // the snapshot m_jobBatch was built from (SettingsPrelude)
    // Job mode of the automation (the bitmap download it runs per printer): StartWorker runs the
    // worker without the wait box and returns at once; the worker puts its result text into the
    // automation list, sets m_hAutomationJobDone (the automation's, per run) and clears the busy
    // flag. OnSetSettings and OnDownloadBitmap, the operator's, clear the flag first.
    std::atomic<bool> m_bAutomationJob{false};
    platform::Event* m_hAutomationJobDone = nullptr;
    // Bitmap panel
    std::map<int, QString> m_bitmapPaths; // slot 0-7 -> the bitmap chosen for it
    QString m_strBitmapPath;              // the bitmap browsed or shown for the current slot
    QPixmap m_hPreview;                   // shown in the preview; null when none is shown
    // Hex and file send
    QString m_strSendFilePath;
    QString m_strHexText;
    QByteArray m_pSendData; // the bytes the send-file worker sends
    int m_nSendLen = 0;

protected:
    // Runs `fn` on the GUI thread for the run thread, unless the page is closing.
    bool RunForAutomation(const std::function<void()>& fn);
    // The test picture `path` (a Windows path) becomes the panel's bitmap as a browse would leave
    // it: its check, preview and OnBitmapBrowsed, so that the page sets the names it derives from
    // it. A file the check refuses is still the picture.
    void TakeTestPicture(const QString& path);
    // The page's defaults beyond the table (locale, edition, ...): adjusts m_defaults and
    // m_defaultTexts, which hold the table's values for `withDefaults` when it is called.
    virtual void ModelDefaults(bool withDefaults);
    // Handler of a control whose table entry says On::Page.
    virtual void OnPageCommand(int id);

    // --- Pieces of the frame's operations that a page's own operations run ---
    // The count text is given (UpdateData first); else "次数不能为空！" in the plain box.
    bool TestCountGiven();
    // The signal-line check of the recipe on an open COM or LPT port: a failed check shows why,
    // closes the port and ends the test (false); after a check on LPT the port is opened again.
    bool RunSignalLineCheck(const frame::PrintTestRecipe& recipe);
    // Opens the selected port, sends the counter reset `reset` appends and shows 224 or 226.
    void SendCounterReset(bool (SettingBatch::*reset)(int, int));
    // Runs `threadProc` on the page's worker thread behind the modal wait box, then, once the box
    // has closed and the worker has ended, AfterSettingsAccepted (a settings job that succeeded)
    // and the job's result (m_strMessage).
    void RunBehindWaitBox(int (*threadProc)(CModelPage*));
    // Runs `task` (no port, no timers) on the page's worker thread behind the modal wait box, which
    // closes when the task is done. False when the page was destroyed meanwhile: its destruction
    // waits for the task, and the caller must then touch nothing of the page.
    bool RunTaskBehindWaitBox(std::function<void()> task);
    // The worker's first and last steps: the wait box's timers, the first tick and `progressTimer`
    // (unless `progressTimers` is false: the box then shows no progress), and the busy flag; closing
    // the port, stopping `progressTimer` and ending the box.
    void BeginWorkerJob(bool progressTimers = true, int progressTimer = kTimerProgress);
    void EndWorkerJob(int progressTimer = kTimerProgress);
    // The worker's run stop: a body of the page's own that waits installs it on its thread
    // (ScopedRunStop), so that the page's destruction ends those waits too.
    platform::RunStop& WorkerStop() { return m_workerStop; }
    // Ends the worker as the page's destruction does: its waits end, the wait box goes, the thread
    // is joined. A page whose worker body uses members of its own calls it in its destructor.
    void StopWorker();
    // One text item of the printer's identity (a serial or asset number) written on the GUI
    // thread: the selected port opened, the text of edit `editId` (empty: `emptyMessage`, the port
    // closed), 1B 09, the item `append` makes of it, 1B 15 (refused with the batch's failure text
    // when the item cannot be built), the Set's send and reply, string 103 or 104, the port closed.
    // True when the batch went out, whether the printer took it or not.
    bool WriteIdentityText(int editId, const QString& emptyMessage,
                           bool (SettingBatch::*append)(const QString&, int, int));
    // On the GUI thread after a settings job whose batch the printer took, once the worker has
    // ended and before the result box (default: nothing).
    virtual void AfterSettingsAccepted();
    // Whether the last settings job's batch went out and was taken (set by SettingsWorker).
    bool m_bSettingsJobOk = false;
    // UpdateData's exchanges: the count edit and the combos whose index is their default.
    virtual void DoDataExchange(bool save);

    bool event(QEvent* event) override;
    void timerEvent(QTimerEvent* event) override;

private:
    struct Entry {
        const frame::ControlRow* row = nullptr;
        QWidget* widget = nullptr;
        QLabel* label = nullptr;
    };

    // A group in a column, or the shared place of groups that take turns there (slot).
    struct PlacedGroup {
        int declared = 0;             // the table's stacked column
        int stacked = 0;              // the column in each placement (stacked: as shared out)
        int wide = 0;
        QWidget* box = nullptr;       // the group (slot 0)
        QGridLayout* shared = nullptr; // the shared place (a slot)
    };

    // Building (CModelPage_Build.cpp)
    void BuildControls();
    // Lays the columns out anew for the placement, with the groups as they are.
    void ArrangeColumns(bool wide);
    // Shares the groups out between the stacked columns so that the columns end close together:
    // the table's reading order (down the first column, then down the next) cut into as many
    // runs as it has columns, the cut that leaves the tallest column shortest, the page no wider
    // than `room` (or than the table's columns make it). The table's own cut on a tie. A page
    // still taller than `room` takes one column more where it fits across.
    void ShareOutColumns(const QSize& room);
    // The room a column group takes: the largest of groups that take turns; empty when hidden.
    QSize PlaceSize(const PlacedGroup& g) const;
    std::vector<int> StackedColumns() const;
    // The column groups in the table's order for the wide placement, down the table's columns for
    // the stacked one.
    std::vector<const PlacedGroup*> InReadingOrder(bool wide) const;
    // The page's Tab order as the operator reads it: down each column, the columns left to right,
    // then the row under the columns and the footers.
    void OrderTabs();
    QWidget* BuildGroup(const frame::GroupRow& group, bool english);
    QWidget* CreateControl(const frame::ControlRow& c, bool english, const QString& fallbackName);
    void ConnectControl(const frame::ControlRow& c, QWidget* widget);
    // A report list's widget and its handler (CModelPage_Report.cpp).
    QWidget* CreateReport(const frame::ControlRow& c);
    void ConnectReport(const frame::ControlRow& c, QTableWidget* report);
    void Dispatch(const frame::ControlRow& c);

    void LoadTableDefaults(bool withDefaults);
    void ApplySettingDefaults(bool withDefaults);
    bool IsBluetoothControl(int id) const;
    bool IsSelectedCom() const;
    // Opens COM `number` on `port` with the PC serial parameters of the port panel (1001-1004).
    bool OpenComWithPanelParams(CommonUtils& port, int number);
    // Opens TCP port 9100 on `port` at the address of the target IP control.
    bool OpenTargetNetPort(CommonUtils& port);
    QWidget* Remove(std::vector<QWidget*>& list, QWidget* w);
    void JoinWorker();
    void ReportJobResult();
    // The end of a job in the automation's mode: its result line, the busy flag, the event.
    void ReportAutomationJobResult();

    const frame::PageTable& m_table;
    std::map<int, Entry> m_controls;
    QHBoxLayout* m_columnRow = nullptr;     // the columns, side by side
    std::vector<PlacedGroup> m_columnGroups; // in the table's order
    std::vector<QWidget*> m_belowColumns;   // the groups of the row under the columns, then the footers
    bool m_bWide = false;
    std::map<int, int> m_timers; // timer id -> Qt timer id
    std::vector<QWidget*> m_redCtrls;
    std::thread m_worker;
    // The worker's run stop: the page's destruction ends the worker's waits (a batch's pause).
    platform::RunStop m_workerStop;
    // The production run: its stop (the operator's), its abandon (the page going away), its
    // thread, and whether it still runs. While closing, the run's calls to the page's widgets do
    // nothing (the page is going).
    std::unique_ptr<platform::RunStop> m_hStopEvent;
    std::unique_ptr<platform::RunStop> m_hAbandonEvent;
    std::thread m_pAutomationThread;
    std::atomic<bool> m_bAutomationRunning{false};
    std::atomic<bool> m_bAutomationClosing{false};
    std::mutex m_runEndLock;
    std::condition_variable m_runEnd;
    // The job thread: its stop, whether it runs, holds the page's port object, is being stopped.
    std::thread m_jobThread;
    std::unique_ptr<platform::RunStop> m_jobStop;
    CommonUtils* m_jobPort = nullptr;
    QString m_jobRefusal; // the running job's PageJob::refusal
    std::atomic<bool> m_bJobRunning{false};
    std::atomic<bool> m_bJobHoldsPort{false};
    std::atomic<bool> m_bJobClosing{false};
    bool m_bJobOpening = false; // the job's own OpenSelectedPort is under way (GUI thread)
    std::mutex m_jobEndLock;
    std::condition_variable m_jobEnd;
    // While `running` holds (the run or the job being stopped): runs the calls queued for the GUI
    // thread, when on it, for such a thread may wait for one of them (CModelPage_Job.cpp).
    static void RunGuiCallsWhile(const std::atomic<bool>& running, std::mutex& lock, std::condition_variable& ended);
    bool m_bCreated = false;
    bool m_bAdopted = false; // the main window has made the page its child
    QDate m_adoptionDate;    // the wall-clock day of that moment
    bool m_bEnterKeyDown = false; // the page saw the Enter key's press
    bool m_bReloadingForModel = false; // OnSelchangeModel is reloading the model defaults
};
