#pragma once
#include "pages/frame/CModelPage.h"

// The settings page of the V81 series (template 253, English and Chinese): panel-mount thermal
// receipt printers of 72 mm print width with a cutter and black-mark, paper-near-end, paper-taken
// and paper-jam sensors, V90/V91 with a label mode. Ten models share the page; the model chosen in
// 1040 decides the speed and paper-taken lists, the third print width, which controls are shown,
// the PC baud rate and nearly every default. Over COM, LPT, USB and NET (the address in 1217 is
// the printer's default and cannot be changed here); no Bluetooth and no network parameters.
class CDialog_MicroV81_V83 : public CModelPage {
    Q_OBJECT
public:
    static constexpr int IDD = 253;
    static const frame::PageTable kTable;
    static constexpr int kModelType = 24;

    // Controls of the page's own.
    static constexpr int kModel = 1040;
    static constexpr int kMode = 1061;           // "普通模式" / "兼容模式" (V88/V92: the bitmap panel)
    static constexpr int kSpeed = 1037;
    static constexpr int kTakeSensor = 1023;
    static constexpr int kPrintWidth = 1017;
    static constexpr int kFont = 1011;
    static constexpr int kBlackMarkLevel = 1020; // "低" / "中" / "高"
    static constexpr int kBlackMarkValue = 1059; // "0" to "32", in 1020's place
    static constexpr int kBlackMarkSide = 1026;
    static constexpr int kCutter = 1029;
    static constexpr int kCompatible = 1215;
    static constexpr int kStartSwitch = 1049, kStartPosition = 1053;
    static constexpr int kOffsetSwitch = 1057, kOffset = 1058;
    static constexpr int kOffsetSpin = 1289;
    static constexpr int kPrintMode = 1060;
    static constexpr int kClearButton = 1202;
    static constexpr int kLabelTestButton = 1209;
    static constexpr int kCount = 1076;

    // The models in the combo's order.
    enum Model { V81, V83, V84, V86, V87_V89, V88_V92, V90_V91, V83MF, V84MF, V86MF, kModelCount };

    CDialog_MicroV81_V83();

    // Manufacturer 1-16 bytes (135) and model 1-16 bytes (136), each while its switch is on "设置".
    InputCheck ValidateSettingInputs(const PageState& s) const override;
    // 1B 09, the chosen items in the page's wire order (the model in 1040 decides which black-mark
    // sensitivity goes out and whether the print mode does), 1B 15.
    bool BuildSettings(const PageState& s, SettingBatch& batch, QString& message) const override;
    // First call: V83 and the hidden mode combo "兼容模式" are chosen before the defaults. Every
    // call: the font list again, the model's defaults, the shown state of the model's controls.
    void InitOrDefault(int init) override;
    // The model's lists, PC baud, shown controls, bitmap buttons; its defaults while Default
    // Settings is checked; its picture on the main window.
    void OnSelchangeModel() override;
    // The frame's, with the address control kept disabled.
    void OnSelchangePortType() override;
    // The feed and cutter counters (the 12-byte reset, no setting envelope): 224 or 226.
    void OnClearPaperDistance() override;
    // V88/V92 only: "兼容模式" greys Browse, Download and Print, "普通模式" enables them.
    void OnSelchangeMode();

    // The selected model (V83 when the combo has none).
    Model SelectedModel() const;
    static Model ModelOf(int index);

protected:
    void ModelDefaults(bool withDefaults) override;
    void OnPageCommand(int id) override;

private:
    void RebuildFontList();
    // Shows the controls the model has and hides the others; with `all` also the black-mark pair,
    // the mode combo and the label-test button, which only a model change switches.
    void ApplyModelVisibility(bool all);
    void UpdateBitmapButtons();
};
