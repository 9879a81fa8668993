#pragma once
#include "automation/WorkbookSerialNumbers.h"
#include "pages/frame/CTsplFilePage.h"
#include "pages/portable_label_h/HSeriesItems.h"

#include <QString>

#include <array>
#include <vector>

// The settings page of the H61 portable label printer (template 283, Chinese only): the label
// settings and a group of printer items of its own, a serial number, the printer's clock, the
// current instruction set that decides whether bitmaps go into numbered slots (the receipt sets)
// or named files (TSPL), the printer's file store and the label pages' automation panel. The port
// panel shows the port combo alone: COM always opens at 9600, NONE, 8, NONE and NET means the
// hidden address control's target, port 9100.
class CDialog_PortableH61 : public frame::CTsplFilePage {
    Q_OBJECT
public:
    static constexpr int IDD = 283;
    static const frame::PageTable kTable;

    // Controls of the page's own.
    static constexpr int kCommandSet = 1040;        // the language the page talks ("当前指令集:"), never sent
    static constexpr int kCommandSetSetting = 1014; // the printer's instruction set (1B 18 n)
    static constexpr int kStartAutomation = 2124;   // "开始": the run with serial numbers from a workbook
    static constexpr int kSetClock = 2128;          // "RTC设定"
    static constexpr int kIgnoreAutoSpl = 2129;     // "忽略auto.spl"
    static constexpr int kSerialSwitch = 1046, kSerialNumber = 1059;
    static constexpr int kMarkOffsetSwitch = hseries::kMarkOffsetSwitch, kMarkOffset = hseries::kMarkOffset;
    static constexpr int kSlotLabel = hseries::kSlotLabel;
    static constexpr int kPaperWidthTest = hseries::kPaperWidthTest;
    static constexpr int kSelfTestPage = 1210;
    static constexpr int kCalibration = 1212;
    // The label scripts' buttons and their text scripts.
    static constexpr int kLabelTest30mm = 1207, kLabelTest110mm = 1205, kPlainTest110mm = 1206;
    static constexpr int kScript30mm = 285, kScript110mm = 286, kScriptPlain110mm = 287;
    static constexpr int kSensors[] = {1021, 1022, 1023, 1024};
    // The file controls of the bitmap panel: download name 1292, "to FLASH" 1291, print name 2149,
    // "移动" 1204, "FILES" 2123, delete name 2150, "删除" 2116, "FLASH" 1290.
    static constexpr std::array<int, 8> kFileControls = hseries::kFileControls;
    // The file store's medium and format combos ("FLASH", "RAM"; "标准格式化", "快速格式化").
    static constexpr int kDownloadMedium = 1006, kFormatMedium = 1007, kCapacityMedium = 1008, kFormatMode = 1009;
    static constexpr int kQueryMedium = 1041;
    // The file store's controls: the file to download (1035, browse 1265, download 1327), format
    // 2119, the capacity (total 1038, free 1039, query 2125), the file to query or delete (name
    // 1042, answer 1060, query 2126, delete 2127).
    static constexpr int kStoreFileName = 1035, kStoreBrowse = 1265, kStoreDownload = 1327, kFormatStore = 2119;
    static constexpr int kTotalCapacity = 1038, kFreeCapacity = 1039, kQueryCapacity = 2125;
    static constexpr int kQueryName = 1042, kQueryAnswer = 1060, kQueryFile = 2126, kDeleteStoreFile = 2127;
    // The download's name holds 1-12 bytes; the query's and the delete's at most 252.
    static constexpr int kMaxStoreDownloadName = 12;
    static constexpr int kMaxStoreName = 252;

    // The items of 1040 and 1014 (after "不设置" on 1014).
    enum CommandSet { EscPos = 0, Kxmp = 1, Other = 2, Cpcl = 3, Tspl = 4 };

    // What the worker's job kind 1 is to do (and what the printer's answers belong to).
    enum class PrinterOp {
        SetSettings = 0,
        DownloadFile = 1,
        FormatStore = 2,
        QueryFile = 3,
        DeleteFile = 4,
        QueryCapacity = 5,
        SetClock = 6,
        IgnoreAutoSpl = 7,
    };

    CDialog_PortableH61();
    ~CDialog_PortableH61() override;

    bool OnInitDialog() override;
    // Nothing: the port's parameters stay what the first InitOrDefault put into the hidden controls.
    void OnSelchangePortType() override;
    // Manufacturer 1-16 bytes, model 1-16, each while its switch is on.
    InputCheck ValidateSettingInputs(const PageState& s) const override;
    // 1B 09, the chosen items in the page's wire order, 1B 15. The serial number comes from the
    // automation's m_strSerialNumber for job kind 0 (none when empty) and from edit 1059 for job
    // kind 1 while 1046 is on.
    bool BuildSettings(const PageState& s, SettingBatch& batch, QString& message) const override;
    // Job kind 1 by m_printerOp (the settings, the clock), job kind 0 by the command language: the
    // slot download for the receipt sets, nothing for CPCL.
    void SettingsWorker() override;
    // Takes the command language for the job (the worker reads no control), then the frame's start.
    void StartWorker(int kind) override;

    // The Set (button 1030): the frame's, as the settings operation of job kind 1.
    void OnSetSettings();
    // Button 2128: the printer's clock to the PC's local time.
    void OnSetPrinterClock();
    // 1014: the sensors 1021-1024 for "ESC/POS指令集" only; with Default Settings ticked every
    // default again (1014 back on "TSPL指令集").
    void OnSelchangeCommandSetSetting();
    // 1040: the sensors, the self-test page button, every control reloaded (OnDefaultSettings
    // whatever 1181 says), the model picture and the bitmap panel's mode.
    void OnSelchangeCommandSet();
    // The file controls shown (TSPL) or hidden; either way 1049 and 1077 are disabled.
    void ShowFileControls(bool show);

    // The frame's browse, then the download name from the chosen file into edit 1292.
    void OnBitmapBrowsed(const QString& path) override;
    // The receipt sets download into the chosen slot; TSPL downloads the browsed bitmap as a named
    // file under the name edit 1292 shows, to FLASH while 1291 is ticked; with CPCL current nothing
    // is opened and string 150 is shown.
    void OnDownloadBitmap() override;
    // FS p of the slot for the receipt sets; TSPL prints the stored bitmap named in 2149 (an empty
    // name: the port opened, the message, the port closed); nothing for CPCL.
    void OnPrintNvBitmap() override;

    // --- The printer's file store (setting mode, job kind 1 behind the wait box) ---
    // Button 1265: a file to download; its name (with extension) into edit 1035.
    void OnFileStoreBrowse();
    // Button 1327: the file of the last browse, under the name 1035 shows (1-12 bytes, else the
    // plain box "文件名长度不合法"), to the medium of 1006; the request is read whole before the
    // port opens (a file that cannot be read: string 272, nothing opened).
    void OnFileStoreDownload();
    // Button 2119: format the medium of 1007 the way 1009 says. No confirmation.
    void OnFileStoreFormat();
    // Button 2126: 1060 emptied, then is the file named in 1042 on the medium of 1041?
    void OnFileStoreQuery();
    // Button 2127: delete the file named in 1042 from the medium of 1041 (1060 keeps its text).
    void OnFileStoreDelete();
    // Button 2125: total and free capacity of the medium of 1008 into 1038 and 1039.
    void OnFileStoreCapacity();
    // Button 2129: delete auto.spl from FLASH so the printer no longer runs it at power-on.
    void OnIgnoreAutoSpl();
    // The printer's answer to a request of the operation m_printerOp names (the last one started,
    // also after it ended): bytes of the port's current opening only.
    void OnPrinterFileReply(const QByteArray& bytes, CommonUtils* port, quint64 session);
    // What an answer to operation `op` puts into which edit (nothing for an answer it does not
    // expect): the capacity from exactly 8 bytes (total, then free, each most significant first),
    // the query's "O"/"E" ("文件存在"/"文件不存在"), the delete's ("删除成功"/"删除失败").
    struct EditText {
        int id;
        QString text;
    };
    static std::vector<EditText> InterpretFileReply(PrinterOp op, const QByteArray& bytes);
    // A capacity in bytes as the edits show it: "%5.2fMB" from 1,048,576 bytes, "%5.2fKB" from 1,024,
    // else "%dB".
    static QString CapacityText(quint32 bytes);

    // Button 1208 by 1040: the receipt sets' width test (width by 1304) and test pages, the CPCL
    // test label, or the TSPL picture label test (the count given but not used).
    void OnPrintTest() override;
    // Button 1210: the short signal-line check on COM or LPT, then GS ( A (ESC/POS) or SELFTEST
    // (TSPL); nothing for the other sets.
    void OnPrintSelfTestPage();
    // Button 1212: under TSPL the paper type and gap detection in one write; nothing otherwise.
    void OnLabelCalibration();
    // Buttons 1207, 1205, 1206: the text script `id` loaded (the plain box says when it cannot
    // be) and sent, as it stands (`raw`) or as hexadecimal text.
    void OnResourceLabelTest(int id, bool raw);
    // The loaded script in one write on the selected port; every failure in the plain box.
    void SendResourceScript(bool raw);
    // The program's text script `id` (resource type "TXT").
    virtual bool LoadTxtResource(int id, QByteArray& text);

    // The text of the last text script loaded.
    QByteArray m_strTestScript;

    // The command language 1040 as it stands (CommandSet).
    int CurrentCommandSet() const;

    PrinterOp m_printerOp = PrinterOp::SetSettings;
    // The serial number the automation took for the current printer (BuildSettings, job kind 0).
    QString m_strSerialNumber;
    // The file of the file store's download: its full path and its name with extension.
    QString m_strStorePath;
    QString m_strStoreFileName;

    // Start (2124): job kind 0, the workbook chosen ("导入数据"), its count taken from the counter
    // file and the workbook opened (a box and no run when either fails), then the frame's Start.
    void OnStartExcelAutomation();
    // The run's serial numbers: the rows of the workbook Start opened.
    SerialNumbers* AutomationSerialNumbers() override { return &m_serialNumbers; }

protected:
    // Language by the system locale, no manufacturer in the neutral edition.
    void ModelDefaults(bool withDefaults) override;
    void OnPageCommand(int id) override;

private:
    // The clock batch on the open port: the write's outcome text, empty on success.
    void SetClockJob();
    // A setting-mode operation whose request is ready: m_printerOp set, the port opened, the worker.
    void StartFileStoreJob(PrinterOp op);
    // The worker's part of the setting-mode operations, on the open port; the result in m_strMessage.
    void FileStoreJob();
    // 1B 09, `request`, 1B 15 as three writes: the envelope's with `envelopeAnswer` answer bytes,
    // the request's with its failure text, answer bytes and delay. `last` gets the outcome text of
    // the last write; true when the request's write succeeded.
    bool SettingModeExchange(const QByteArray& request, int requestText, int requestAnswer, int requestDelay,
                             int envelopeAnswer, QString& last);
    // The query's and the delete's request 1B `code` m n name of edit 1042 (empty without a name);
    // false, with the reason shown, for a name that does not fit.
    bool BuildNamedStoreRequest(char code, QByteArray& request);
    // The request the worker writes between 1B 09 and 1B 15 (download, query, delete, capacity),
    // or the named-file download; built on the GUI thread before the port opens.
    QByteArray m_storeRequest;
    int m_jobCommandSet = Tspl; // 1040 when the worker's job began
    automation::WorkbookSerialNumbers m_serialNumbers;
    void ShowBitmapMode();
};
