/*
 * Builds the page's table from POSE4's and adjusts it per model. The table starts from POSE4's
 * with the cloud group, drops control 1063 and rewrites the volume, print width, paper width,
 * model combo and voice rows. OnSelchangeModel fills the language and speed lists and shows or
 * hides the printing options and volume by the combo's index, then calls CModelPage's handler by
 * name. LoadModelLists sets each model's defaults and what it shows. The voice choice enables the
 * volume, and the volume goes on the wire in place of the take-paper items.
 */
#include "pages/pos/CDialog_PosF3.h"

#include "comm/SettingBatch.h"
#include "pages/frame/FrameItems.h"
#include "pages/frame/FrameTables.h"

using namespace frame;

namespace {

constexpr int kModel = CDialog_POSE4::kModelCombo;
constexpr int kLanguage = 1010;
constexpr int kSpeed = 1037;
constexpr int kPrintWidth = 1017;
constexpr int kPaperWidth = 1023;
constexpr int kPaperNearEnd = 1025;
constexpr int kVoice = 1026;
constexpr int kDhcp = 1020;
constexpr int kVolume = 1062;
constexpr int kModelText = 1028;

// The models without the printing options (print width, paper width, paper near-end, voice, DHCP).
constexpr int kPlainModel = 2;
constexpr int kPrintOptions[] = {kPaperWidth, kPrintWidth, kPaperNearEnd, kVoice, kDhcp};

constexpr const char* kModels[] = {"POSF3US/POSF5US",   "POSF3E/POSF5E", "POSF3USd/POSF5USd",
                                   "POSF3UEd/POSF5UEd", "POSF6UEd/POSF8UEd", "POSE7UEdvt",
                                   "POSE7UBTMM",        "POSE7UEd",          "POSE7Ed"};
// The speeds of the models 0 and 1; the others have POSE4's.
constexpr const char* kFastSpeeds[] = {"150mm/s", "200mm/s", "220mm/s", "250mm/s"};
constexpr const char* kVolumes[] = {"不设置", "0", "1", "2", "3", "4", "5", "6", "7", "8",
                                    "9", "10", "11", "12", "13", "14", "15"};
constexpr int kVolumeTen = 11; // "10"

// The texts a model loads with Default Settings checked.
struct ModelTexts {
    const char* model;
    const char* btName;
};
// Models 0-1 share one text pair, 2-3 the "d" pair, 4 the POSF6/POSF8 pair, and every other index
// the POSE7 pair; for example, model 3 gives "POSF3d/POSF5d".
ModelTexts TextsOf(int model)
{
    if (model <= 1)
        return {"POSF3/POSF5", "POSF3 BT Printer"};
    if (model <= 3)
        return {"POSF3d/POSF5d", "POSF3 BT Printer"};
    if (model == 4)
        return {"POSF6/POSF8", "POSF6/8 BT Printer"};
    return {"POSE7", "POSE7 BT Printer"};
}

PageTable PosF3Table()
{
    PageTable t = CDialog_POSE4::Pose4Table(CDialog_PosF3::IDD, {.cloudGroup = true});
    // 1062 is the volume here, and there is no take-paper sensitivity.
    std::vector<GroupRow> g = WithoutControls(std::move(t.groups), {1063});
    // The volume row is replaced whole. It stays hidden until OnSelchangeModel shows it on the
    // voice model.
    g = WithControlChanged(std::move(g), kVolume, [](ControlRow& c) {
        c = Setting(kVolume, "音量:", Items(kVolumes), 0, 0).LabelId(1370).With(Hidden);
    });
    // The new item is appended after the template's items, so it takes the next index.
    g = WithControlChanged(std::move(g), kPrintWidth, [](ControlRow& c) { c.items.push_back("48mm/384Dot"); });
    // Shown by InitOrDefault on the models that have it.
    g = WithControlChanged(std::move(g), kPaperWidth, [](ControlRow& c) { c.flags |= Hidden; });
    g = WithControlChanged(std::move(g), kModel, [](ControlRow& c) {
        c.items = Items(kModels);
        // The combo is made visible and enabled.
        c.flags &= ~unsigned(Hidden | Disabled);
    });
    // The voice unlocks the volume (OnSelchangeVoice).
    g = WithControlChanged(std::move(g), kVoice, [](ControlRow& c) { c.on = On::Page; });
    t.groups = std::move(g);
    return t;
}

} // namespace

const PageTable CDialog_PosF3::kTable = PosF3Table();

CDialog_PosF3::CDialog_PosF3()
    : CDialog_POSE4(kTable)
{
}

void CDialog_PosF3::OnSelchangeModel()
{
    const int m = IndexOf(kModel);
    // Models 2 and later take POSE4's speeds, and models 0 and 1 take the fast list. The first
    // argument is false only for the plain model.
    FillModelLists(m != kPlainModel, m >= kPlainModel ? Items(kModelSpeeds) : Items(kFastSpeeds));
    for (int id : kPrintOptions)
        ShowControl(id, m != kPlainModel);
    ShowControl(kVolume, m == kVoiceModel);
    // Model 0 has no DHCP, although it keeps the other printing options.
    if (m == 0)
        ShowControl(kDhcp, false);
    SetIndex(kLanguage, 0);
    SetIndex(kSpeed, 0);
    CModelPage::OnSelchangeModel();
}

void CDialog_PosF3::LoadModelLists()
{
    const int m = IndexOf(kModel);
    const bool c = IsChecked(Ids().defaultSettings);
    const ModelTexts texts = TextsOf(m);

    // Everything is shown first and hidden again per model, so a model reached from the plain one
    // gets its options back.
    for (int id : {kPaperWidth, kPrintWidth, kDhcp})
        ShowControl(id, true);
    ShowControl(kVolume, false);
    if (m == 0)
        ShowControl(kDhcp, false);

    // The print width defaults to item 1 only while Default Settings is checked and the model is
    // not the plain one.
    m_defaults[kPrintWidth] = c && m != kPlainModel ? 1 : 0; // "72mm/576Dot"
    m_defaults[kPaperWidth] = 0;
    // With Default Settings unchecked, the voice default keeps its previous value.
    if (m >= kVoiceModel && c)
        m_defaults[kVoice] = 1; // "关"
    m_defaults[kVolume] = m == kVoiceModel && c ? kVolumeTen : 0;
    m_defaultTexts[kModelText] = c ? Text(texts.model) : QString();
    // Only models 2 and later write the Bluetooth name and the model text straight into their
    // edits.
    if (m >= kPlainModel) {
        SetWindowText(Ids().btName, c ? Text(texts.btName) : QString());
        SetWindowText(kModelText, DefaultText(kModelText));
    }
    if (m == kPlainModel)
        for (int id : {kPaperWidth, kPrintWidth, kDhcp})
            ShowControl(id, false);
    if (m == kVoiceModel)
        ShowControl(kVolume, true);
    // A default load never puts the voice on "开": the volume waits for the operator.
    EnableControl(kVolume, DefaultIndex(kVoice) == 2);
}

QString CDialog_PosF3::DefaultBtName() const
{
    return Text(TextsOf(IndexOf(kModel)).btName);
}

void CDialog_PosF3::OnSelchangeVoice()
{
    EnableControl(kVolume, IndexOf(kVoice) == 2); // "开"
}

void CDialog_PosF3::OnPageCommand(int id)
{
    // Only the voice is handled here; every other id goes to POSE4.
    if (id == kVoice)
        OnSelchangeVoice();
    else
        CDialog_POSE4::OnPageCommand(id);
}

void CDialog_PosF3::AppendTakePaper(const PageState& s, SettingBatch& b) const
{
    // The level is the volume's item index minus one: "10" at index 11 sends 0x0A, and item 0
    // "不设置" sends nothing.
    if (const int v = s.index(kVolume); v > 0 && s.index(kModel) == kVoiceModel && s.index(kVoice) == 2)
        b.Raw({0x1B, 0x6B, static_cast<uint8_t>(v - 1)});
}
