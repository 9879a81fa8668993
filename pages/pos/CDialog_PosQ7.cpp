/*
 * Builds the POSQ7 page from POSQ6's table with three settings after the cutter, a shorter buzzer
 * list and a 384-dot bitmap limit. Those three settings reach the batch through AppendPageItems,
 * which POSQ6's BuildSettings calls after the factory date. The serial-number panel works as a
 * group: its buttons and boxes come through OnPageCommand. "十" and "一" step the edit's text with
 * Incremented and Decremented. A write sends the number and then steps it for the next printer in
 * the direction the checked box gives.
 */
#include "pages/pos/CDialog_PosQ7.h"

#include "automation/AutomationForm.h"
#include "comm/SettingBatch.h"
#include "pages/frame/FrameTables.h"
#include "platform/StringTable.h"
#include "res/StringIds.h"

#include <QLineEdit>

using namespace frame;

namespace {

constexpr int kReceiptDetect = 1021;
constexpr int kCutterMaker = 1022;
constexpr int kPaperWidth = 1023;

PageTable PosQ7Table()
{
    PageTable t = CDialog_PosQ6::PosQ6Table({
        .templateId = CDialog_PosQ7::IDD,
        .englishTemplate = false,
        .macMode = 1024,
        .afterCutter =
            {
                Setting(kReceiptDetect, "单据检测:", {"不设置", "关", "来单检测开"}, 2, 0),
                Setting(kCutterMaker, "切刀厂家:", {"不设置", "大利", "吉瑞普"}, 2, 0),
                Setting(kPaperWidth, "打印纸宽:", {"不设置", "80票据纸", "58票据纸"}, 1, 0),
            },
        .selfTestRow = {Button(1209, "打印自检", On::PrintSelfTest)},
        .moreDeviceRows =
            {
                {Edit(CDialog_PosQ7::kSerialNumber, "序列号:"), Button(CDialog_PosQ7::kPlus, "十", On::Page),
                 Button(CDialog_PosQ7::kMinus, "一", On::Page)},
                {Check(CDialog_PosQ7::kStepUp, "递增", On::Page), Check(CDialog_PosQ7::kStepDown, "递减", On::Page),
                 Button(CDialog_PosQ7::kWrite, "序列号设置", On::Page)},
            },
        .lptBaseShown = false,
        .automationForm = &automation::PosQ7Form,
    });
    // Only the Chinese items change; this template is not English, so itemsEn is not used.
    t.groups = WithControlChanged(std::move(t.groups), 1018,
                                  [](ControlRow& c) { c.items = {"不设置", "禁止", "错误允许"}; });
    // Replaces POSQ6's 576-dot limit.
    t.bitmapMaxWidth = 384;
    return t;
}

} // namespace

const PageTable CDialog_PosQ7::kTable = PosQ7Table();

CDialog_PosQ7::CDialog_PosQ7()
    : CDialog_PosQ6(kTable)
{
}

void CDialog_PosQ7::AppendPageItems(const PageState& s, SettingBatch& b) const
{
    // Index 0 sends nothing; the other indexes send index - 1.
    if (const int v = s.index(kReceiptDetect); v > 0)
        b.AddSettingReceiptDetect(v - 1);
    if (const int v = s.index(kCutterMaker); v > 0)
        b.Raw({0x1B, 0x6C, static_cast<uint8_t>(v - 1)});
    if (const int v = s.index(kPaperWidth); v > 0)
        b.AddSettingPaperWidthMode(v == 1 ? 0 : 2); // "80票据纸" 0, "58票据纸" 2
}

// --- The serial-number panel ---

QString CDialog_PosQ7::Incremented(const QString& number)
{
    QString n = number;
    // Walks from the last character. For example "19" turns its '9' into '0', then its '1' into
    // '2', giving "20".
    for (qsizetype i = n.size() - 1; i >= 0; --i) {
        if (n[i] != QLatin1Char('9')) {
            n[i] = QChar(n[i].unicode() + 1);
            return n;
        }
        n[i] = QLatin1Char('0');
    }
    // Reached only when every character was '9'. An empty string skips the loop and stays empty,
    // with no "1" put in front.
    return n.isEmpty() ? n : QLatin1Char('1') + n;
}

QString CDialog_PosQ7::Decremented(const QString& number)
{
    QString n = number;
    // For example "100" becomes "099", with two borrows before the '1' turns to '0'.
    for (qsizetype i = n.size() - 1; i >= 0; --i) {
        if (n[i] != QLatin1Char('0')) {
            n[i] = QChar(n[i].unicode() - 1);
            return n;
        }
        n[i] = QLatin1Char('9');
    }
    // Nothing below zero: the number stays all zeros.
    return QString(n.size(), QLatin1Char('0'));
}

void CDialog_PosQ7::IncrementSerialNumber()
{
    // With no edit the text is empty, and stepping an empty string gives an empty string.
    const QLineEdit* edit = EditCtrl(kSerialNumber);
    m_strSerialNumber = Incremented(edit ? edit->text() : QString());
    SetWindowText(kSerialNumber, m_strSerialNumber);
}

void CDialog_PosQ7::DecrementSerialNumber()
{
    const QLineEdit* edit = EditCtrl(kSerialNumber);
    m_strSerialNumber = Decremented(edit ? edit->text() : QString());
    SetWindowText(kSerialNumber, m_strSerialNumber);
}

void CDialog_PosQ7::OnCheckSerialIncrement()
{
    // Unchecks the other box, so at most one step direction is set after a click.
    SetCheck(kStepDown, false);
}

void CDialog_PosQ7::OnCheckSerialDecrement()
{
    SetCheck(kStepUp, false);
}

void CDialog_PosQ7::OnSetSerialNumber()
{
    // When this reports failure, for instance on an empty number, nothing below runs and the
    // number is not stepped.
    if (!WriteIdentityText(kSerialNumber, platform::LoadStringId(sid::SerialNumberEmpty),
                           &SettingBatch::AddSettingSerialNumber))
        return;
    // Keeps the number that was just written before any step changes the edit.
    m_strSerialNumber = EditCtrl(kSerialNumber)->text();
    // The next printer's number, whether this one took it or not.
    if (IsChecked(kStepUp))
        IncrementSerialNumber();
    if (IsChecked(kStepDown))
        DecrementSerialNumber();
}

void CDialog_PosQ7::OnPageCommand(int id)
{
    switch (id) {
    // Id 1204 is handled here as "一", so it never reaches POSQ6's handler; this page's self-test
    // is on 1209 instead.
    case kPlus: IncrementSerialNumber(); break;
    case kMinus: DecrementSerialNumber(); break;
    case kStepUp: OnCheckSerialIncrement(); break;
    case kStepDown: OnCheckSerialDecrement(); break;
    case kWrite: OnSetSerialNumber(); break;
    default: CDialog_PosQ6::OnPageCommand(id); break;
    }
}
