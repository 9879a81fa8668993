#pragma once
#include "pages/frame/CModelPage.h"
#include "pages/portable_label_h/HSeriesItems.h"

// The settings page of the H34 portable label printer (template 294, Chinese only): the reference
// page of the H series. A label printer on COM, LPT, USB and NET with the network group, the label
// geometry in dots, a work mode, the printer's Bluetooth module, a TSPL test label run as the
// page's job, the factory reset and the label pages' automation panel. The model kind 1040 stays
// hidden on "标签".
class CDialog_PortableH34 : public CModelPage {
    Q_OBJECT
public:
    static constexpr int IDD = 294;
    static const frame::PageTable kTable;

    // Controls of the page's own.
    static constexpr int kWorkMode = 1077;       // "通用模式" / "茗小栈模式" (1B 91 n)
    static constexpr int kRestoreFactory = 1202; // "恢复出厂设置" (production edition)
    static constexpr int kPrintTest = 1208;

    // The page's test label, which the production run prints too: 40 by 30 mm, the picture
    // C:\Temp\TestH34.bmp, two lines, the drawer pulse and PRINT.
    static const hseries::TsplTestLabel& kTestLabel;

    CDialog_PortableH34();
    ~CDialog_PortableH34() override;

    // Manufacturer 1-16 bytes, model 1-16, Bluetooth name 1-20, PIN 1-10, class exactly 6.
    InputCheck ValidateSettingInputs(const PageState& s) const override;
    // 1B 09, the chosen items in the page's wire order, 1B 15.
    bool BuildSettings(const PageState& s, SettingBatch& batch, QString& message) const override;
    // The frame's switch of the block; the module 1063 enabled and disabled with it.
    void OnSelchangeBtSwitch() override;
    // The frame's preview; the download button stays hidden and disabled: the page prints stored
    // slots and downloads none.
    void ShowBitmapPreview(const QString& path, bool valid) override;
    // The test label as the page's job: the count checked first, only 1208 disabled until the job
    // ends; the port opened, the signal-line check on COM and LPT, one label whatever the count.
    void OnPrintTest() override;
    // 1B 09 1B 92 FF (no closing 1B 15) on the GUI thread: string 284 or 285.
    void OnRestoreFactorySettings();

protected:
    // Language by the system locale, no manufacturer in the neutral edition.
    void ModelDefaults(bool withDefaults) override;
    void OnPageCommand(int id) override;

private:
    void PrintTestJob();
};
