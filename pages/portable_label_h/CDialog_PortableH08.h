#pragma once
#include "pages/frame/CModelPage.h"
#include "pages/frame/FrameTables.h"
#include "pages/portable_label_h/HSeriesItems.h"

#include <initializer_list>
#include <utility>
#include <vector>

// The settings page of the H08 portable printer (template 256, Chinese only), which prints
// receipts (ESC/POS) or labels (TSPL) as its print mode says, and the base of the H26/H29 page.
// The model kind 1040 ("标签", "票据") chooses the defaults and the print test: the label kind
// the label geometry and the paper type of the label mode, the receipt kind the paper-near-end
// and paper-taken sensors. COM, LPT, USB and NET with the network group, the Bluetooth block with
// the module choice always loaded with the defaults, a TSPL test label and a receipt test on the
// GUI thread, the counter reset and the label pages' automation panel.
class CDialog_PortableH08 : public CModelPage {
    Q_OBJECT
public:
    static constexpr int IDD = 256;
    static const frame::PageTable kTable;

    // Controls of the page's own.
    static constexpr int kPrintTest = 1208;
    static constexpr int kClearCounters = 1202;  // "清走纸距离" (production edition)
    static constexpr int kLabelWidth = 1062;     // "标签横向宽度:" (1B 4C)
    static constexpr int kReceiptPaper = 1059;   // paper of the receipt mode
    static constexpr int kLabelPaper = 1060;     // paper of the label mode
    static constexpr int kThirdPaper = 1061;     // hidden: a third mode's paper the printer has not
    static constexpr int kSensors[] = {1021, 1022, 1023, 1024}; // paper near end and paper taken

    // The label test: CLS, the picture, three lines of `letters` "a" + CR LF in the font
    // CommonUtils::SendTsplText's `letterFont` names, three of 17 "思" + CR LF in "TSS24.BF2", all
    // at x 8 from y 200 in steps of 40, then PRINT 1.
    struct LabelTest {
        const char* picture; // Windows path
        int letters;
        int letterFont;
    };
    static const LabelTest kLabelTest;

    CDialog_PortableH08();

    // Manufacturer 1-16 bytes, model 1-16, Bluetooth name 1-20, PIN 1-10, class exactly 6.
    InputCheck ValidateSettingInputs(const PageState& s) const override;
    // 1B 09, the chosen items in the page's wire order (the paper types and the print mode only
    // while a print mode is chosen), 1B 15.
    bool BuildSettings(const PageState& s, SettingBatch& batch, QString& message) const override;
    // First call: the receipt kind before the defaults. Every call: the print mode's paper combos
    // enabled by the mode.
    void InitOrDefault(int init) override;
    // The sensors enabled for the receipt kind only; the kind's defaults while Default Settings is
    // checked; the kind's picture (none) on the main window.
    void OnSelchangeModel() override;
    // Receipt kind: the frame's test (signal-line check, 32 columns, the pages with cut, feed and
    // drawer). Label kind: one label whatever the count, after the signal-line check over COM and
    // LPT. Both on the GUI thread.
    void OnPrintTest() override;

    // What the H26/H29 page states beside H08's table: H08Variant() in the source has H08's.
    struct Variant {
        int templateId = IDD;
        unsigned ports = frame::PortsAll;
        const char* modelName = nullptr; // 1028 with Default Settings
        const char* btName = nullptr;
        hseries::LabelDefaults label{};
        // The rows of "打印机设置", the setting combos (each with its handler and flags).
        std::vector<std::vector<frame::ControlRow>> settings{};
        frame::AutomationPanelOptions panel{};
        const automation::AutomationForm& (*automationForm)() = nullptr;
        // Groups before the port panel.
        std::vector<frame::GroupRow> leading{};
        // Flags added to controls of the shared groups.
        std::vector<std::pair<int, unsigned>> changed{};
    };
    // The page's table: the model kind beside the port combo, the port, network, bitmap and serial
    // panels, the settings, the Bluetooth block with the module ("I482E" with Default Settings),
    // maker, model and date with the label geometry, the buttons with the hidden test controls,
    // the print test of the receipt kind, the automation panel. Callable during static
    // initialisation (a page's kTable).
    static frame::PageTable HTable(const Variant& variant);
    // A setting row the H08 and H26 templates have alike: 1010, 1011, 1013, 1015, 1016, 1019,
    // 1036, 1018, 1214, 1029, and the combos that get a default but are never sent (1014, 1017,
    // 1025) or neither (1026); an empty row for any other id. Not hidden: a page hides what its
    // template hides.
    static frame::ControlRow SharedRow(int id);

protected:
    CDialog_PortableH08(const frame::PageTable& table, const LabelTest& labelTest);
    // A combo's default item with Default Settings checked.
    struct IndexDefault {
        int id;
        int index;
    };
    // Language by the system locale, no manufacturer in the neutral edition, the cut offset "0";
    // the receipt kind: the print mode "票据模式(ESCPOS)", the label switches on "不设置" with the
    // operator's texts kept, and `receiptDefaults`.
    void KindDefaults(bool withDefaults, std::initializer_list<IndexDefault> receiptDefaults);
    void ModelDefaults(bool withDefaults) override;
    void OnPageCommand(int id) override;
    bool ReceiptKind() const;
    // 1B 09, the printer's serial parameters (COM only), language 1010 and font 1011.
    void AppendHead(const PageState& s, SettingBatch& batch) const;
    // The cutter 1029, the Bluetooth items and module, manufacturer, model and date, the start
    // position, the label geometry, 1B 15.
    void AppendTail(const PageState& s, SettingBatch& batch) const;
    // The label test of `m_labelTest` on the open port.
    void SendLabelTest();

private:
    // The paper combos by the print mode 1216: 1059 for the receipt mode, 1060 for the label
    // mode, 1061 never.
    void EnablePaperByPrintMode();

    const LabelTest& m_labelTest;
};
