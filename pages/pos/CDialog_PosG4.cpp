/*
 * Builds the POSG4 settings page from POSQ6's table through a Variant, then swaps in its own speed
 * and buzzer lists. Its three rows after the black mark are read back by BuildSettings under the
 * same ids, between the frame's head and DHCP. The production and cutter test buttons reach their
 * handlers through OnPageCommand, and any other id goes on to POSQ6.
 */
#include "pages/pos/CDialog_PosG4.h"

#include "automation/AutomationForm.h"
#include "comm/SettingBatch.h"
#include "pages/frame/FrameItems.h"
#include "pages/frame/FrameTables.h"
#include "res/StringIds.h"

using namespace frame;

namespace {

// The ids of the rows added after the black mark; BuildSettings reads these same ids, so the table
// and the batch must keep to one list.
constexpr int kReceiptDetect = 1020;
constexpr int kTakeSensitivity = 1021;
constexpr int kEncoding = 1022;
constexpr int kDhcp = 1024;
constexpr int kBuzzer = 1018;
constexpr int kSpeed = 1037;

PageTable PosG4Table()
{
    // Fields not named keep the Variant defaults, so englishTemplate stays true and the English
    // labels are applied inside PosQ6Table before the two lists below replace them.
    PageTable t = CDialog_PosQ6::PosQ6Table({
        .templateId = CDialog_PosG4::IDD,
        .model = "POSG4",
        .btName = "POSG4 BT Printer",
        .macMode = 1023,
        .dhcp = kDhcp,
        .afterBlackMark =
            {
                Setting(kReceiptDetect, "单据检测:", {"不设置", "关", "来单检测开", "未取单检测开"}, 1, 0),
                Setting(kTakeSensitivity, "取纸灵敏度:", WithNotSet(kNotSet, kLowMidHigh), 2, 0),
                Setting(kEncoding, "编码方式:", {"不设置", "ANSI", "Unicode", "Unicode Big Endian", "UTF-8"}, 1, 0)
                    .DropWidth(160),
            },
        .selfTestRow = {Button(CDialog_PosG4::kProductionTest, "生产测试", On::Page),
                        Button(CDialog_PosG4::kCutterTest, "切刀测试", On::Page)},
        .panelLpt = false,
        .panelDelay = false,
        .panelDownload = false,
        .automationForm = &automation::GForm,
    });
    // The model's own lists, under both languages (the English template's are POSQ6's, which do
    // not fit this model).
    t.groups = WithControlChanged(std::move(t.groups), kSpeed, [](ControlRow& c) {
        c.items = {"不设置", "180mm/s", "220mm/s", "260mm/s", "300mm/"};
        c.itemsEn = {"Not Set", "180mm/s", "220mm/s", "260mm/s", "300mm/"};
    });
    t.groups = WithControlChanged(std::move(t.groups), kBuzzer, [](ControlRow& c) {
        c.items = {"不设置", "禁止", "错误允许"};
        c.itemsEn = {"Not set", "Prohibited", "Error allowed"};
    });
    // Reading the network parameters is POSE4's and writing them the frame's: both in a box.
    t.netResultsToList = false;
    return t;
}

} // namespace

const PageTable CDialog_PosG4::kTable = PosG4Table();

CDialog_PosG4::CDialog_PosG4()
    : CDialog_PosQ6(kTable)
{
}

bool CDialog_PosG4::BuildSettings(const PageState& s, SettingBatch& b, QString&) const
{
    // Index 0 of each combo is "不设置" and sends nothing; index v sends v - 1, so "来单检测开" at index 2
    // sends 1.
    frame::AppendUpToBlackMark(s, b, m_modelType);
    if (const int v = s.index(kReceiptDetect); v > 0)
        b.AddSettingReceiptDetect(v - 1);
    if (const int v = s.index(kTakeSensitivity); v > 0)
        b.AddSettingTakePaperSensitivity(v - 1);
    if (const int v = s.index(kEncoding); v > 0)
        b.Raw({0x1B, 0x52, static_cast<uint8_t>(v - 1)}); // 0 ANSI ... 3 UTF-8
    AppendDhcp(s, b, kDhcp);
    frame::AppendFromDirection(s, b, m_modelType, Ids());
    // Sent after every item, as POSQ6's batch does.
    b.Raw({0x1B, 0x15});
    return b.ok();
}

void CDialog_PosG4::OnProductionTest()
{
    // A fixed byte string sent on its own, not through the settings batch.
    SendFixedCommand(QByteArray::fromHex("1D673400"), sid::SetCompleted, sid::SetFailed);
}

void CDialog_PosG4::OnCutterTest()
{
    // A batch of its own, so the cut commands go out in one write with nothing else.
    SettingBatch cuts(SettingBatch::kSettingCapacity);
    cuts.AddCutTest50();
    SendFixedCommand(cuts.bytes(), sid::SetCompleted, sid::SetFailed);
}

void CDialog_PosG4::OnPageCommand(int id)
{
    // Ids this page does not own fall through to POSQ6, which keeps its buttons working.
    if (id == kProductionTest)
        OnProductionTest();
    else if (id == kCutterTest)
        OnCutterTest();
    else
        CDialog_PosQ6::OnPageCommand(id);
}
