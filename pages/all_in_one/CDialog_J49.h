#pragma once
#include "pages/frame/CTsplFilePage.h"
#include "pages/frame/PageTable.h"

#include <QByteArray>
#include <QString>

#include <array>
#include <utility>
#include <vector>

// The settings page of the all-in-one terminal J49 (template 281, Chinese only): receipt and label
// settings of a printer that understands four command sets, label values typed in dots or in
// millimetres (the "MM" unit switch), a serial number, an interface test, a print test per command
// set, and a bitmap panel that works with numbered slots for the receipt sets and with the
// printer's named files for TSPL. No network, Bluetooth or automation panel.
//
// A sibling terminal with the same controls builds its page on this class with its own Variant:
// its template, defaults, speed list and trace name, with or without the serial-number row.
class CDialog_J49 : public frame::CTsplFilePage {
    Q_OBJECT
public:
    static constexpr int IDD = 281;
    static constexpr int kModelType = 6;

    // Controls of the page's own.
    static constexpr int kLptEdit = 1040;     // beside the port combo, enabled by an LPT entry
    static constexpr int kCommandSet = 1050;  // the set the printer uses now ("当前指令集:"), never sent
    static constexpr int kInterfaceTest = 1182;
    static constexpr int kUnitMm = 1305;      // "MM": label values in millimetres
    static constexpr std::array<int, 7> kUnitLabels{1306, 1307, 1308, 1309, 1310, 1311, 1313};
    static constexpr int kPaperType = 1041;
    static constexpr int kSlotLabel = 1293;
    static constexpr int kDhcp = 1020;        // shown disabled, never read
    // Switches and their edits.
    static constexpr int kStartSwitch = 1049, kStart = 1053;
    static constexpr int kDetectSwitch = 1073, kDetect = 1074;
    static constexpr int kReferenceSwitch = 1071, kReferenceX = 1072, kReferenceY = 1075;
    static constexpr int kGapSwitch = 1065, kGap = 1066;
    static constexpr int kWidthSwitch = 1067, kWidth = 1068;
    static constexpr int kHeightSwitch = 1069, kHeight = 1070;
    static constexpr int kMarkWidthSwitch = 1039, kMarkWidth = 1058;
    static constexpr int kCopiesSwitch = 1035, kCopies = 1038;
    static constexpr int kSerialSwitch = 1052, kSerialNumber = 1051;
    // The bitmap panel's named-file controls: download name 1292, "to FLASH" 1291, move 1204,
    // list 2123, delete 2116, print name 2151, delete name 2152, "FLASH" 1290.
    static constexpr std::array<int, 8> kFileControls{1292, 1291, 1204, 2123, 2116, 2151, 2152, 1290};
    static constexpr int kDownloadName = 1292, kPrintName = 2151, kDeleteName = 2152;

    // The items of 1050 (and of 1014 after "不设置").
    enum CommandSet { EscPos = 0, Kxmp = 1, Other = 2, Cpcl = 3, Tspl = 4 };

    // What a page built on this one states: how it differs. Every field holds J49's value.
    struct Variant {
        int templateId = IDD;
        const char* traceClass = "CDialog_J49"; // the class name in the developer traces
        const char* modelName = "KX-J49";       // 1028 with Default Settings
        // The print speeds of 1037 after "不设置", and the default item with Default Settings.
        std::vector<const char*> speeds{"100mm/s", "120mm/s", "150mm/s", "175mm/s"};
        int speedDefault = 3;
        bool serialNumber = true; // the serial-number row 1052/1051 (its check and its item)
        // Defaults with Default Settings that differ from J49's: item indexes and texts by id.
        std::vector<std::pair<int, int>> defaults{};
        std::vector<std::pair<int, const char*>> texts{};
    };
    static const Variant kVariant;
    static const frame::PageTable kTable;

    CDialog_J49();
    ~CDialog_J49() override;

    // The table of the page of `variant`; callable during static initialisation.
    static frame::PageTable J49Table(const Variant& variant);

    bool OnInitDialog() override;
    // The trace, then the frame's: the PC serial group shown and enabled for COM only, the
    // printer's serial parameters with it; an LPT entry enables 1040 for good.
    void OnSelchangePortType() override;
    // The frame's, between the traces, then the bitmap panel's mode by 1050.
    void InitOrDefault(int init) override;
    // Manufacturer and model 1-16 bytes, the label values within the paper's limits in the unit
    // shown (collected), and a serial number of 1-32 bytes (stops whatever the bypass flag says,
    // with everything collected before it).
    InputCheck ValidateSettingInputs(const PageState& s) const override;
    // 1B 09, the chosen items in the page's wire order with the label values converted to what the
    // printer takes (dots; the detection length in millimetres), 1B 15.
    bool BuildSettings(const PageState& s, SettingBatch& batch, QString& message) const override;

    // The count given; with 1182 checked the interface test, else by 1050 the CPCL or TSPL test
    // label or the receipt lines and pages.
    void OnPrintTest() override;
    // The receipt sets download into the chosen slot; TSPL downloads the bitmap as the file named
    // in 1292 (into FLASH with 1291 ticked); CPCL has none: string 150, nothing opened.
    void OnDownloadBitmap() override;
    // Job kind 0 with a named-file request prepared: that request; else the frame's job.
    void SettingsWorker() override;
    // FS p of the slot for the receipt sets; the stored file named in 2151 for TSPL; nothing for
    // CPCL.
    void OnPrintNvBitmap() override;
    // The frame's preview; a bitmap that is not valid also loses its download name.
    void ShowBitmapPreview(const QString& path, bool valid) override;
    // The download name from the browsed file, unless the browse's check refused it.
    void OnBitmapBrowsed(const QString& path) override;

    // "MM" (1305): the unit flips, the unit labels follow and the values switched on are rewritten
    // in the new unit (÷8 to millimetres, ×8 to dots).
    void OnToggleUnitMm();
    // Paper type 1041: with Default Settings checked, the mark width by the paper type; "不设置"
    // empties it and switches it off.
    void OnSelchangePaperType();
    // 1050: the named-file controls for TSPL, the slot combo for the other sets.
    void OnSelchangeCommandSet();
    void ShowFileControls(bool show);

    // The command set 1050 as it stands (CommandSet).
    int CurrentCommandSet() const;
    // Whether the label values are typed in millimetres (1305 checked).
    static bool InMillimetres(const PageState& s) { return s.checked(kUnitMm); }

    // 0 while the label values are typed in dots, 1 in millimetres; only 1305 changes it.
    int m_nUnitMm = 0;

protected:
    CDialog_J49(const frame::PageTable& table, const Variant& variant);
    // Language by the system locale, no manufacturer in the neutral edition, the variant's
    // defaults.
    void ModelDefaults(bool withDefaults) override;
    void OnPageCommand(int id) override;

    const Variant& m_variant;

private:
    void Trace(const char* what) const;
    bool m_bLastPreviewValid = false; // the last ShowBitmapPreview's verdict
    QByteArray m_storeRequest;        // the named-file download the worker sends
};
