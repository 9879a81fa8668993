#pragma once
#include "pages/pos/CDialog_PosA8.h"

#include <vector>

// The settings page of the 80 mm receipt printers POSQ2IV, POSQ2V, POSQ2VI and POSQ28 (template
// 196, English and Chinese). Beside the POS settings it sets print width, DHCP, print speed,
// reprint after paper-out and the cutter; its print test runs the production line's interface test
// (box 1182) or checks the signal lines first (parallel base address 1040, which an LPT entry
// enables for good), it prints the self-test on 1204, clears the feed and cutter counters
// (production edition), downloads bitmaps up to 576 dots wide, and its network panel writes its
// results into the automation list instead of a box (PageTable::netResultsToList).
//
// Pages with POSQ6's settings state their table through Variant (PosQ6Table). A page whose items
// come after the factory date (POSQ7) appends them in AppendPageItems; a page with items elsewhere
// in the order (POSG4) builds its batch from the steps AppendUpToBlackMark, AppendDhcp and
// AppendFromDirection with its own items between them; the steps serve a page on another base
// as well (the first and last are the frame's).
class CDialog_PosQ6 : public CDialog_PosA8 {
    Q_OBJECT
public:
    static constexpr int IDD = 196;
    static const frame::PageTable kTable;
    // The parallel-port base address of the signal-line check, beside the port combo.
    static constexpr int kLptBase = 1040;
    // The automation delay (seconds) of the panel.
    static constexpr int kDelay = 2149;

    CDialog_PosQ6();

    // What a page built on POSQ6's settings states: how it differs from POSQ6. Every field holds
    // POSQ6's value.
    struct Variant {
        int templateId = IDD;
        const char* model = "POSQ2";            // default model text with Default Settings checked
        const char* btName = "KCAL4 OC Yaazfcm"; // Bluetooth name default
        bool englishTemplate = true;            // English labels and items (those of template 196)
        int macMode = 1021;                     // the MAC-mode combo of the network group
        int dhcp = 1020;                        // the DHCP combo ("不设置", "关", "开"; default 0)
        // Setting rows of the page's own: after black mark 1019 and before the DHCP row (POSG4's
        // detection and encoding), and after cutter 1029 (POSQ7's).
        std::vector<frame::ControlRow> afterBlackMark{};
        std::vector<frame::ControlRow> afterCutter{};
        // The row under the print-test row: POSQ6's self-test 1204 (POSQ7: 1209; POSG4: its
        // production and cutter tests). The counter clear 1202 (production edition) follows it.
        std::vector<frame::ControlRow> selfTestRow{frame::Button(1204, "打印自检", frame::On::PrintSelfTest)};
        // Rows under the counter clear (POSQ7's serial-number panel).
        std::vector<std::vector<frame::ControlRow>> moreDeviceRows{};
        bool lptBaseShown = true; // 1040 seen beside the port combo (disabled until an LPT entry)
        // The automation panel: the parallel kind 1293 shown (OnCheckLptPort), the delay 2149
        // and the download box 1324.
        bool panelLpt = true;
        bool panelDelay = true;
        bool panelDownload = true;
        // The production form the page runs (null: Start and Stop not built).
        const automation::AutomationForm& (*automationForm)() = nullptr;
    };
    // The table of a page with POSQ6's settings as `variant` has them. Callable during static
    // initialisation (a page's kTable). Its PC-side serial preset is "9600", "NONE", "8", "NONE".
    static frame::PageTable PosQ6Table(const Variant& variant);
    // POSQ6's print test: the count checked; the interface test with box 1182 (a USB printer that
    // does not open is not reported); else on COM or LPT the signal-line check with the base
    // address of 1040, ten lines of 48 columns, the logo (not over COM), the test pages with cut,
    // feed and drawer kick.
    static frame::PrintTestRecipe PrintTest();

    // POSQ6's batch in steps, for any page with its settings: the head up to black mark 1019 is
    // frame::AppendUpToBlackMark, then this, then frame::AppendFromDirection.
    // DHCP on combo `dhcpId`.
    static void AppendDhcp(const PageState& s, SettingBatch& batch, int dhcpId);

    // The steps above in POSQ6's order, then AppendPageItems, then 1B 15.
    bool BuildSettings(const PageState& s, SettingBatch& batch, QString& message) const override;

    // The frame's, then "15" into the automation delay and "0" into the base address 1040.
    bool OnInitDialog() override;
    // The frame's, with the six MAC edits limited to 2 characters at every call.
    void InitOrDefault(int init) override;
    // The frame's; an LPT entry also enables the base address 1040, which nothing disables again.
    void OnSelchangePortType() override;

protected:
    explicit CDialog_PosQ6(const frame::PageTable& table);
    // The items of a derived page after the factory date, before 1B 15 (POSQ6: none).
    virtual void AppendPageItems(const PageState& s, SettingBatch& batch) const;
};
