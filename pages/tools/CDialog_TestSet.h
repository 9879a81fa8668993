#pragma once
#include "pages/frame/CModelPage.h"

#include <QByteArray>

// The test-mode page (template 206, English and Chinese): it puts a printer into one of its
// working modes (normal operation or a built-in endurance or sensor test) and prints an all-black
// page on 58 mm or 80 mm paper. It has the frame's port panel and nothing else of it: no settings,
// no worker, no wait box; every operation opens the port, runs on the GUI thread and closes it.
class CDialog_TestSet : public CModelPage {
    Q_OBJECT
public:
    static constexpr int IDD = 206;
    static const frame::PageTable kTable;

    static constexpr int kTestMode = 1005;
    static constexpr int kSetTestMode = 1202;
    static constexpr int kAllBlack58 = 1203;
    static constexpr int kAllBlack80 = 1204;
    // The all-black scripts: hex texts of the TXT resources.
    static constexpr int kAllBlackScript58 = 230;
    static constexpr int kAllBlackScript80 = 231;

    CDialog_TestSet();

    bool OnInitDialog() override;
    InputCheck ValidateSettingInputs(const PageState&) const override { return {}; }
    bool BuildSettings(const PageState&, SettingBatch&, QString&) const override { return false; }

    // Set is enabled only while a test mode is chosen.
    void OnSelchangeTestMode();
    // 1B 09 1B 0A n 1B 15 with n the test mode's index - 1 (the modes of each template's list).
    void OnSetTestMode();
    // The all-black script `resource` in one write.
    void OnSendTestPage(int resource);

    // The text of the last loaded script.
    QByteArray m_strScript;
    // The script's write may take long (10 s, 3 s on a parallel port).
    int m_nScriptReplyType = REPLY_LONG_WRITE;

protected:
    void OnPageCommand(int id) override;
};
