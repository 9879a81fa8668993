#pragma once
#include "pages/portable_label_k/CDialog_PortableK60.h"

#include <QByteArray>

// The settings page of the portable receipt/label printers K71, K79 and K95 (template 290, Chinese
// only). The model chooser 1025 shows one of two control sets: the K71 set (paper type per width,
// e-ink display line, black-mark settings, label width) or the K79/K95 set (print mode with a paper
// width per mode, start position, vector font, the provisioning rows). Only the chosen model's set
// goes into the batch; a hidden set keeps its selections. The work modes preset the offset, and a
// label test prints a stored CPCL sample. USB printers only.
class CDialog_PortableK71 : public CModelPage {
    Q_OBJECT
public:
    static constexpr int IDD = 290;

    // The models of the chooser 1025, in its order.
    enum ModelIndex { K71 = 0, K79 = 1, K95 = 2 };
    static const CDialog_PortableK60::Model kModels[3];

    // Controls of this page beyond the K series'.
    static constexpr int kEinkSwitch = 1018;
    static constexpr int kEinkRow = 1039, kEinkX = 1040, kEinkY = 1051, kEinkContent = 1052;
    static constexpr int kPrintMode = 1026;         // K79/K95: "标准模式" | "标签模式"
    static constexpr int kStandardWidth = 1056;     // paper width in the standard mode
    static constexpr int kLabelWidth = 1057;        // paper width in the label mode
    static constexpr int kLabelTest = 1209;
    // Groups that follow the model.
    static constexpr int kPaperTypeGroup = 1199;
    static constexpr int kEinkGroup = 1352;
    static constexpr int kFontUpgradeGroup = 1365;
    // The sample labels of the label test: a CPCL waybill as text (K71, K79) and a CPCL label with
    // compressed graphics that holds zero bytes (K95).
    static constexpr int kTxtLabel = 299;
    static constexpr int kBinaryLabel = 300;
    // The e-ink display shows two lines (row 0 and 1) of at most 25 bytes.
    static constexpr int kEinkMaxRow = 1;
    static constexpr int kEinkMaxContentBytes = 25;
    // The fonts' item bytes are those of the "（雅黑）" font table.
    static constexpr int kFontModelType = 24;

    static const frame::PageTable kTable;

    CDialog_PortableK71();

    // The e-ink group 1352: the switch 1018 and the row, X, Y and content edits it enables.
    static frame::GroupRow EinkGroup();

    // The offset item (index of 1050) that the work mode `workMode` (index of 1049) presets;
    // 0 ("不设置") for a mode without a preset.
    static int WorkModeOffset(int workMode);
    // The work mode 1049 as the operator chose it, on any K page with the work mode, its note 1335
    // and the offset 1050: the note shown while a mode is chosen, the mode's offset preset put into
    // 1050 without marking it (the batch reads the combo itself).
    static void OnSelchangeWorkMode(CModelPage& page);

    // The program's resource "TXT" `id`: true with its bytes (code page 936 text) up to the first
    // zero byte in `text`; false when it exists but cannot be loaded; true with `text` untouched
    // when there is none.
    virtual bool LoadTxtResource(int id, QByteArray& text);
    // The program's resource "BINARY" `id`: as LoadTxtResource, with every byte.
    virtual bool LoadBinaryResource(int id, QByteArray& data);

    // Bluetooth name 1-20, PIN 1-10, manufacturer 1-16, model name 1-16, class 6 bytes; while the
    // e-ink line is set: its row 0 or 1, X and Y given, content 1-25 bytes.
    InputCheck ValidateSettingInputs(const PageState& s) const override;
    // 1B 09, the common items and the chosen model's set in the wire order (the auto power-off after
    // its pause), 1B 15.
    bool BuildSettings(const PageState& s, SettingBatch& batch, QString& message) const override;
    // The model's control set shown (and relabelled), then the frame's defaults reload.
    void OnSelchangeModel() override;
    // K79/K95: the paper width of the chosen print mode enabled, the other disabled; "不设置"
    // disables both and puts them on "不设置".
    void OnSelchangePrintMode();
    // The stored sample label of the selected model sent in one write on the selected port.
    void OnLabelPrintTest();

    // --- The provisioning tools of K79 and K95 ---
    // The timer that shows the font upgrade's progress in the wait box.
    static constexpr int kTimerFontProgress = 3;
    static constexpr int kFontPath = 1349, kFontBrowse = 1347, kFontUpgrade = 1366;
    static constexpr int kSerialNumber = 1367, kSerialPlus = 1212, kSerialMinus = 1368;
    static constexpr int kAutoIncrement = 1297, kAutoDecrement = 1298, kSetSerialNumber = 1332;
    static constexpr int kAssetNumber = 1373, kSetAssetNumber = 1203;
    // A serial number one up or one down on its last four characters (fewer in a shorter text),
    // each stepped as a digit: a carry past "9" (a borrow past "0") moves one character left. When
    // all of them roll over, a longer text keeps the characters before them (A19999 -> A10000,
    // A10000 -> A19999); a text of no more than four characters gets "1" in front going up
    // (99 -> 100) and stays all "0" going down.
    static QString Incremented(const QString& number);
    static QString Decremented(const QString& number);
    // "十" and "一": the number in 1367 stepped in place.
    void IncrementSerialNumber();
    void DecrementSerialNumber();
    // "递增" and "递减" exclude each other: a click on one clears the other.
    void OnCheckAutoIncrement();
    void OnCheckAutoDecrement();
    // "浏览": the font file chosen into the read-only 1349; a cancel changes nothing.
    void OnBrowseFontFile();
    // "升级": the selected port opened, the font file sent by FontUpgradeWorker behind the wait
    // box (job kind 0, its percent on timer 3), the result shown once the box has closed.
    void OnUpgradeFont();
    static int FontUpgradeWorker(CModelPage* page);
    // "序列号设置": the serial number written (1B 1D), then stepped as the ticked box says, after a
    // failed write too, so that the next press writes the next printer's number.
    void OnSetSerialNumber();
    // "设置" of the asset number (K79): the asset number written (1B 2E), not stepped.
    void OnSetAssetNumber();
    void OnTimer(int id) override;

    QString m_strFontPath; // set by the browse button only

protected:
    bool OnInitDialog() override;
    void InitOrDefault(int init) override;
    // Language by the system locale, the manufacturer by edition and model, the model name by model.
    void ModelDefaults(bool withDefaults) override;
    // The Bluetooth name by model; K95 leaves the name and PIN switches on "不设置".
    void BtBlockDefaults(bool withDefaults) override;
    void OnPageCommand(int id) override;

private:
    int SelectedModel() const;
    // Shows the control set of the selected model and hides the other.
    void ShowModelSet();
    // The paper widths 1056/1057 as the print mode 1026 stands.
    void ApplyPrintMode();
};
