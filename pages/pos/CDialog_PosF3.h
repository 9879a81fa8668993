#pragma once
#include "pages/pos/CDialog_POSE4.h"

// The page of the 80 mm receipt printer series POSE7, POSF3, POSF5, POSF6 and POSF8 (template 275,
// Chinese only): the POSE4 page with a model combo of nine models that changes the language and
// speed lists, the visible settings and the defaults, a volume for the voice model, the print width
// "48mm/384Dot" and the cloud-print (3G) group in use. It has no take-paper settings.
class CDialog_PosF3 : public CDialog_POSE4 {
    Q_OBJECT
public:
    static constexpr int IDD = 275;
    static const frame::PageTable kTable;
    static constexpr int kVoiceModel = 5; // "POSE7UEdvt": the model with a volume

    CDialog_PosF3();

    // The model's language and speed lists (in the texts of the system locale) and visible
    // settings, both lists on "不设置", then the frame's part: the model's defaults loaded again
    // while Default Settings is checked.
    void OnSelchangeModel() override;
    // The voice marked against its default; the volume enabled only on "开".
    void OnSelchangeVoice();

protected:
    // Until the operator changes the model the template's lists stay. The model's defaults: texts,
    // Bluetooth name, voice, volume and widths, and what the model shows.
    void LoadModelLists() override;
    int FirstModelIndex() const override { return 0; }
    QString DefaultBtName() const override;
    // In place of the take-paper items: on the voice model with the voice on "开", the volume
    // chosen (1B 6B v, v 0-15).
    void AppendTakePaper(const PageState& s, SettingBatch& batch) const override;
    void OnPageCommand(int id) override;
};
