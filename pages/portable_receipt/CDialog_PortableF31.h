#pragma once
#include "pages/frame/CModelPage.h"

// The settings page of the portable receipt printers F31 and F36 (template 157, English and
// Chinese), told apart by the model list 1017: it picks the model name and the Bluetooth name that
// Default Settings writes. Over COM and USB; the printer's serial parameters, language with code
// page, font, paper sensor, print direction, density, instruction set, auto shutdown, black mark
// and its position, the Bluetooth block without a class, manufacturer, model name and factory
// date. The print test prints 48-column lines, the logo (not over COM) and numbered pages. The
// model list, self-test, count and automation panel of the Chinese template are there under
// either language, with their Chinese captions.
class CDialog_PortableF31 : public CModelPage {
    Q_OBJECT
public:
    static constexpr int IDD = 157;
    static constexpr int kModelList = 1017;
    static constexpr int kBlackMarkPosition = 1020;
    static constexpr int kAutoShutdown = 1054;
    static constexpr int kDateSwitch = 1048;
    static constexpr int kCount = 1076;
    static const frame::PageTable kTable;

    CDialog_PortableF31();

    // Manufacturer and model 1-16 bytes, then the Bluetooth name 1-20 and PIN 1-10, each only
    // while its switch is on "设置".
    InputCheck ValidateSettingInputs(const PageState& s) const override;
    // 1B 09, the serial item (COM only), language, font, paper sensor, direction, density,
    // instruction set, code page (while enabled), auto shutdown, black mark, its position, PIN use,
    // manufacturer, model, Bluetooth name, PIN, factory date, 1B 15.
    bool BuildSettings(const PageState& s, SettingBatch& batch, QString& message) const override;
    // A COM entry enables the PC serial combos and 1005, its details once a baud rate is chosen.
    void OnSelchangePortType() override;
    // The model list on "F31" at the first call, then the frame's.
    void InitOrDefault(int init) override;

protected:
    // The Bluetooth name by the model list: "F31 BT Printer" or "F36 BT Printer".
    void BtBlockDefaults(bool withDefaults) override;
    // The language by the system locale, no manufacturer in the neutral edition, the model name
    // by the model list.
    void ModelDefaults(bool withDefaults) override;

private:
    // "F31" or "F36", as the model list stands.
    QString ModelName() const;
};
