#pragma once
#include "pages/pos/CDialog_PosQ6.h"

// The settings page of the 80 mm thermal receipt printer POSG4 (template 254, English and
// Chinese): POSQ6's settings with ticket detection, take-paper sensitivity and encoding after the
// black mark, DHCP on 1024 and the MAC mode on 1023, its own speed and buzzer lists, and a
// production test and a cutter test in place of the self-test. Port panel, print test, counter
// clear and stored-bitmap print are those POSQ9 runs (POSQ6's); the network panel reports in boxes,
// and the automation panel has neither the parallel kind, the delay nor the download box.
class CDialog_PosG4 : public CDialog_PosQ6 {
    Q_OBJECT
public:
    static constexpr int IDD = 254;
    static const frame::PageTable kTable;
    static constexpr int kProductionTest = 1204;
    static constexpr int kCutterTest = 1205;

    CDialog_PosG4();

    // 1B 09 and POSQ6's items up to the black mark, ticket detection 1020, take-paper sensitivity
    // 1021, encoding 1022 (1B 52 n), DHCP 1024, then POSQ6's items from the direction on, 1B 15.
    bool BuildSettings(const PageState& s, SettingBatch& batch, QString& message) const override;

    // "生产测试": 1D 67 34 00 alone; "设置完成！" or "设置失败！" in the page's box.
    void OnProductionTest();
    // "切刀测试": fifty cuts 1D 56 42 60 (200 bytes) in one write; the same result box.
    void OnCutterTest();

protected:
    void OnPageCommand(int id) override;
};
