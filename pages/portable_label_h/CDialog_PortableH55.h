#pragma once
#include "pages/frame/CTsplFilePage.h"
#include "pages/portable_label_h/HSeriesItems.h"

#include <QString>

// The settings page of the H55, H58 and H63 portable printers (template 258, Chinese only), which
// print labels or receipts: the model kind 1040 ("标签" / "票据") chooses the defaults, the bitmap
// panel (named files in the printer's file store for labels, numbered slots for receipts) and the
// print test. The H61 printer's label settings and printer items, DHCP, the network group, the
// Bluetooth block that always takes its defaults, a charging-circuit test, the counter reset and
// the label pages' automation panel.
class CDialog_PortableH55 : public frame::CTsplFilePage {
    Q_OBJECT
public:
    static constexpr int IDD = 258;
    static const frame::PageTable kTable;

    // Controls of the page's own.
    static constexpr int kPrintTest = 1208;
    static constexpr int kClearCounters = 1202; // "清走纸距离" (production edition)
    static constexpr int kChargingTest = 1205;  // "J58一键测试充电电路"
    static constexpr int kTestLabel = 1265;     // "默认" / "40mm x 30mm": the label kind's test
    static constexpr int kDhcp = 1329;
    static constexpr int kSensors[] = {1021, 1022, 1023, 1024}; // paper near end and paper taken
    // The test picture of the label kind's "默认" test and the name it keeps in the printer.
    static constexpr const char* kTestPictureName = "TestH6x.bmp";

    CDialog_PortableH55();

    // The frame's start-up; the bitmap panel in the label kind's arrangement (no slot combo).
    bool OnInitDialog() override;
    // Manufacturer 1-16 bytes, model 1-16, Bluetooth name 1-20, PIN 1-10, class exactly 6.
    InputCheck ValidateSettingInputs(const PageState& s) const override;
    // 1B 09, the chosen items in the page's wire order, 1B 15.
    bool BuildSettings(const PageState& s, SettingBatch& batch, QString& message) const override;
    // The first call puts the kind on "标签"; every call leaves the paper combos enabled by the
    // print mode and the test combos 1265 and 1304 on their first items.
    void InitOrDefault(int init) override;
    // 1040: the sensors for "票据" only, every control reloaded (Default Settings whatever 1181
    // says), the kind's picture (none) and the bitmap panel's arrangement.
    void OnSelchangePrinterKind();
    // 1216: the paper combo of the chosen mode enabled.
    void OnSelchangePrintMode();
    // The eight file controls shown or hidden; either way 1049 and 1077 are disabled.
    void ShowFileControls(int show);
    // The frame's browse, then the download name from the chosen file into edit 1292.
    void OnBitmapBrowsed(const QString& path) override;
    // "标签": the bitmap as a named file under the name edit 1292 shows, to FLASH with 1291 ticked
    // (the request read whole before the port opens); "票据": the frame's slot download.
    void OnDownloadBitmap() override;
    // Job kind 0 of "标签": the prepared DOWNLOAD request in one write; otherwise the frame's.
    void SettingsWorker() override;
    // "标签": the stored bitmap of edit 2149 printed (an empty name does nothing); "票据": FS p of
    // the slot.
    void OnPrintNvBitmap() override;
    // Button 1205: initialise, then GS ( A with m = 2; string 282 or 283; the port closed.
    void OnChargingCircuitTest();
    // Button 1208. "票据": the width test by 1304 and the test pages. "标签" (the count given but
    // not used): "默认" the picture label on the test file, "40mm x 30mm" the stored label.
    void OnPrintTest() override;
    bool IsLabelKind() const;

protected:
    // Language by the system locale, no manufacturer in the neutral edition, the cut offset "0";
    // the receipt kind: the receipt print mode and papers, start position and mark offset off,
    // the label texts empty, no gap search at power-on.
    void ModelDefaults(bool withDefaults) override;
    void OnPageCommand(int id) override;

private:
    // The slot combo for "票据", the file controls for "标签".
    void ShowBitmapMode();
    // The named-file download the worker sends (empty: the worker runs the frame's job).
    QByteArray m_downloadRequest;
};
