#pragma once
#include "pages/frame/CModelPage.h"
#include "pages/portable_label_h/HSeriesItems.h"

// The settings page of the H45 and H47 portable printers (template 285, Chinese only), which print
// receipts or labels: the H34 page's frame without the network port, with the model kind 1040
// ("标签" / "票据") choosing the defaults, the batch and the tests; paper sensitivity, print
// direction, black mark, print mode, speed, width and first-ticket zero waste; a serial number
// that counts up after every accepted Set; the self-test, sensor calibration and run-mode buttons;
// the two stored TSPL test labels; the counter reset. The QV-K42 page is this page with its own
// default texts (CDialog_PortableK44).
class CDialog_PortableH45 : public CModelPage {
    Q_OBJECT
public:
    static constexpr int IDD = 285;
    static const frame::PageTable kTable;

    // Controls of the page's own.
    static constexpr int kLabelSize = 1020;      // "40mm x 30mm" / "76mm x 130mm": the stored test label
    static constexpr int kPrintWidth = 1061;     // 1B 20 n, sent in the "票据" kind only
    static constexpr int kRunMode = 1062;        // "正式模式" / "测试模式"
    static constexpr int kRunModeButton = 1037;  // "标签模式设置": RUNMODESET
    static constexpr int kClearDistance = 1202;  // "清走纸距离" (production edition)
    static constexpr int kSelfTest = 1204;       // "打印自检页"
    static constexpr int kCalibrate = 1205;      // "传感器校准": GAPDETECT
    static constexpr int kPrintTest = 1208;
    static constexpr int kSerialSwitch = 1021;   // "序列号:"
    static constexpr int kSerial = 2149;         // the serial-number text (1B 1D)
    static constexpr int kCountUp = 1331;        // "自动累加"

    CDialog_PortableH45();

    // The serial number after an accepted Set: a text of more than four characters ending in four
    // digits counts those digits up by one, modulo 10000 ("LOT9999" -> "LOT0000"); any other text
    // stays as it is.
    static QString NextSerialNumber(const QString& text);

    // Two lists that never ask the bypass flag: a serial text of 0 or more than 32 bytes shows the
    // text checks with the serial's message and stops; else a paper width outside 320-576 or a
    // height outside 240-1616 dots (strings 267, 268) shows and stops. The text checks alone
    // (manufacturer, model 1-16, Bluetooth texts) neither show nor stop the Set.
    InputCheck ValidateSettingInputs(const PageState& s) const override;
    // 1B 09, the chosen items in the page's wire order (the print width only in the "票据" kind, the
    // serial number last), 1B 15.
    bool BuildSettings(const PageState& s, SettingBatch& batch, QString& message) const override;
    // The frame's start-up, then the run mode on "正式模式", the label size on "40mm x 30mm" and
    // disabled, the count-up ticked.
    bool OnInitDialog() override;
    // The first call puts the kind on "票据" and enables the controls by kind.
    void InitOrDefault(int init) override;
    // The model kind: the controls by kind, the defaults again while Default Settings is ticked, the
    // main window's model picture.
    void OnSelchangeModel() override;
    // On the GUI thread. "票据": the receipt test of the table. "标签": the count checked, the port
    // opened, the short signal-line check, CLS and the stored label of 1020 in one write.
    void OnPrintTest() override;
    // "SELFTEST\n" ("标签") or the self-test command ("票据") after the signal-line check.
    void OnPrintSelfTest() override;
    // "RECORDCLS\r\n" ("标签") or the feed and cutter counters ("票据"): string 224 or 226.
    void OnClearPaperDistance() override;
    // "GAPDETECT\n" in the "标签" kind; nothing in "票据" (the port is opened, checked and closed).
    void OnCalibrateSensor();
    // "RUNMODESET n\r\n", n 0 for "正式模式", 1 for "测试模式".
    void OnSetLabelMode();
    bool IsLabelKind() const;

protected:
    // A page of this kind with another table (the QV-K42 page).
    explicit CDialog_PortableH45(const frame::PageTable& table);
    // The page's table with its template and default texts.
    static frame::PageTable MakeTable(int templateId, const char* maker, const char* model, const char* btName);
    // Language by the system locale, no manufacturer in the neutral edition, the print mode and
    // the label geometry by kind ("票据": the label switches off and their texts left as they are).
    void ModelDefaults(bool withDefaults) override;
    void OnPageCommand(int id) override;
    // The serial number counted up while 1021 is on "设置" and 1331 is ticked.
    void AfterSettingsAccepted() override;

private:
    void EnableByKind();
    // Opens the selected port and runs the short signal-line check (COM and LPT); false when either
    // failed (the port is closed, the operator told).
    bool OpenAndCheckLines();
};
