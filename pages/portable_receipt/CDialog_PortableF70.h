#pragma once
#include "pages/frame/CModelPage.h"

#include <QString>

// The settings page of the portable receipt printers F70, F48, F53, F57 and F59 (template 168,
// English and Chinese), over COM and USB. The printers come in two board revisions, chosen with
// the main window's radios "N-517" and "C-926" (g_nBoardVersion) while this page is shown:
// - C-926 (1) takes the framed batch 1B 09 ... 1B 15 with model type 0, the five-language list
//   1010 and the four-font list 1011, the code page after the density;
// - N-517 (0) takes the items bare (the operator has put the printer into setting mode by hand,
//   and its answer is what tells that the setting went in) with model type 12: the three-language
//   list 1012 in FS forms, the two-font list 1014, the Bluetooth items as AT texts and the code
//   page last.
// The lists of both revisions stand in the same place; only the revision's own is shown, sent and
// marked in red. Bitmap downloads keep the envelope on both revisions.
class CDialog_PortableF70 : public CModelPage {
    Q_OBJECT
public:
    static constexpr int IDD = 168;
    static const frame::PageTable kTable;

    // The model list (not sent): the default model text, the Bluetooth name, the self-test button
    // and the model picture follow it.
    static constexpr int kModel = 1036;
    // Language and font of each revision.
    static constexpr int kLanguage = 1010, kLanguageN517 = 1012;
    static constexpr int kFont = 1011, kFontN517 = 1014;
    static constexpr int kCodePage = 1015;
    static constexpr int kBlackMarkSensor = 1020;
    static constexpr int kAutoShutdown = 1054;
    // Serial number (switch, edit) and the create date (switch, picker) beside the factory date.
    static constexpr int kSerialSwitch = 1018, kSerialNumber = 1039;
    static constexpr int kCreateDateSwitch = 1017, kCreateDate = 1294;
    static constexpr int kFactoryDateSwitch = 1048, kFactoryDate = 1275;
    static constexpr int kSelfTest = 2116;
    static constexpr int kCount = 1076;
    // The wait before the auto power-off item: the printer is still busy with the items before it.
    static constexpr int kShutdownPauseMs = 3000;

    CDialog_PortableF70();

    // Bluetooth name 1-20 bytes, PIN 1-10, class exactly 6, manufacturer and model 1-16 bytes,
    // each only while its switch is on "设置".
    InputCheck ValidateSettingInputs(const PageState& s) const override;
    // The batch of the board revision that holds at this call (see the class comment).
    bool BuildSettings(const PageState& s, SettingBatch& batch, QString& message) const override;
    // The frame's creation with the handlers of the revision lists.
    bool OnInitDialog() override;
    // The PC serial combos and 1005 for a COM entry only, its details once a baud rate is chosen.
    void OnSelchangePortType() override;
    // The frame's defaults; at the first call the model "F70"; the self-test disabled on "F70",
    // "F48" and "F53".
    void InitOrDefault(int init) override;
    // The self-test for "F57" only, the model's defaults with Default Settings checked, its picture.
    void OnSelchangeModel() override;
    // The radios changed g_nBoardVersion: the new revision's lists take the positions of the old
    // ones, which go back to "不设置" and are hidden.
    void OnHardwareVersionChanged() override;

    // The model chosen in the list ("F70" .. "F59"; the English list has the first two).
    QString ModelText() const;

protected:
    // The language by the system locale (1010, and 1012 the same), the neutral edition's
    // manufacturer, the model text by the model list.
    void ModelDefaults(bool withDefaults) override;
    // The Bluetooth name by the model ("F57 BT Printer").
    void BtBlockDefaults(bool withDefaults) override;

private:
    // The operator's choice in a revision list: marked, in red only while the list is the
    // revision's own; the language 1010 also enables the code page for "English".
    void OnSelchangeRevisionList(int id);
    // Puts `to` on the position `from` holds ("不设置" when `to` has no such position), shows
    // `to`, hides `from` and puts it on "不设置".
    void SwapRevisionList(int from, int to);
};
