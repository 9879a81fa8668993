#pragma once
#include "pages/pos/CDialog_PosQ6.h"

// The settings page of the 80 mm receipt printers POSQ7 and POSF2 (template 259, Chinese only):
// the POSQ6 page with ticket detection, cutter maker and paper width more, a buzzer of two values,
// the parallel base address kept hidden, bitmaps of at most 384 dots, the self-test on 1209 and a
// panel that writes the printer's serial number and steps it for the next printer.
class CDialog_PosQ7 : public CDialog_PosQ6 {
    Q_OBJECT
public:
    static constexpr int IDD = 259;
    static const frame::PageTable kTable;
    // The serial-number panel.
    static constexpr int kSerialNumber = 2150;
    static constexpr int kPlus = 1212;
    static constexpr int kMinus = 1204;
    static constexpr int kStepUp = 1297;   // "递增": step up after each write
    static constexpr int kStepDown = 1298; // "递减": step down after each write
    static constexpr int kWrite = 1332;

    CDialog_PosQ7();

    // One more: from the last character on, a "9" becomes "0" and the step carries to the one
    // before; any other character becomes the next one and the step ends. A carry out of the
    // first character puts "1" in front (999 -> 1000, A9 -> B0).
    static QString Incremented(const QString& number);
    // One less: a "0" becomes "9" and the step carries; any other character becomes the one
    // before. A carry out of the first character leaves every character "0" (100 -> 099,
    // 000 -> 000).
    static QString Decremented(const QString& number);
    // The edit's number stepped up or down (the "十" and "一" buttons).
    void IncrementSerialNumber();
    void DecrementSerialNumber();
    // "递增" and "递减" exclude each other: a click on one unchecks the other.
    void OnCheckSerialIncrement();
    void OnCheckSerialDecrement();
    // On the GUI thread: opens the selected port, writes 1B 09, the serial number item and 1B 15,
    // shows string 103 or 104, closes the port, then steps the number as the boxes ask (after a
    // failed write too). An empty number shows "序列号不能为空！" and sends nothing.
    void OnSetSerialNumber();

    QString m_strSerialNumber;

protected:
    // Ticket detection 1021, cutter maker 1022 (1B 6C n, the page's own bytes) and paper width
    // 1023, after the factory date.
    void AppendPageItems(const PageState& s, SettingBatch& batch) const override;
    void OnPageCommand(int id) override;
};
