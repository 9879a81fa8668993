#pragma once
#include "pages/portable_label_h/CDialog_PortableH08.h"

// The settings page of the portable label printers H26 and H29 (template 280, Chinese only): the
// H08 page without the NET port, the paper types of the print modes, the landscape label width,
// the black-mark position and sensitivity and the receipt kind's sensors; with the buzzer and the
// print speed shown, the speed in one of two lists by the model variant 1061 (56 mm or 48 mm, not
// a setting), the label paper width and height range-checked whatever the bypass flag, its own
// defaults and its own label test.
class CDialog_PortableH26 : public CDialog_PortableH08 {
    Q_OBJECT
public:
    static constexpr int IDD = 280;
    static const frame::PageTable kTable;
    static const LabelTest kLabelTest;

    static constexpr int kVariantCombo = 1061; // "机型选择：" 56 mm (0) or 48 mm (1)
    static constexpr int kSpeed56 = 1059;      // "打印速度(56mm):"
    static constexpr int kSpeed48 = 1037;      // "打印速度(48mm):"

    CDialog_PortableH26();

    // H08's checks (collected), then the label sizes of the selected variant (always shown and
    // stopping): width 240-448 dots on the 56 mm variant (267), 240-384 on the 48 mm one (266),
    // height 160-520 (268), each while its switch is on "设置".
    InputCheck ValidateSettingInputs(const PageState& s) const override;
    // 1B 09, the chosen items in the page's wire order, 1B 15.
    bool BuildSettings(const PageState& s, SettingBatch& batch, QString& message) const override;
    // First call: the receipt kind and the 56 mm variant before the defaults. Every call ends with
    // the variant's speeds.
    void InitOrDefault(int init) override;

protected:
    // Language by the system locale, no manufacturer in the neutral edition, the cut offset "0";
    // the receipt kind's print mode and label switches.
    void ModelDefaults(bool withDefaults) override;
    void OnPageCommand(int id) override;

private:
    // The speed list of the selected variant enabled with its default (by Default Settings), the
    // other one on "不设置", its default "不设置", disabled. No chosen or changed list is touched.
    void OnSelchangeModelVariant();
};
