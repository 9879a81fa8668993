#pragma once
#include "comm/CommonUtils.h"

#include <QString>

#include <array>
#include <map>
#include <memory>

class CIpAddressCtrl;
class QAbstractButton;
class QLineEdit;
class QWidget;

// The network sub-page (template 175, Chinese only): a printer's IP address, subnet mask, gateway
// and MAC by themselves, through the printer's web page. The 76 mm impact page (POSB5) holds one as
// its member for its whole life and never gives it a window: the program never calls Create(), so
// no widget of it exists, and its three buttons are disabled in the layout anyway. It has no
// printer address of its own: every request goes out with an empty address, which the web client
// cannot reach (get 183, set 185, the post silent; the fields stay as they were).
class CDialog_NetSet {
public:
    static constexpr int kTemplateId = 175;
    // The MAC edits in their focus order (one octet of two characters each) and the address
    // controls: IP address, subnet mask, gateway.
    static constexpr std::array<int, 6> kMacEdits{1050, 1051, 1052, 1054, 1055, 1056};
    static constexpr std::array<int, 3> kAddresses{1218, 1219, 1220};

    CDialog_NetSet();
    ~CDialog_NetSet();
    CDialog_NetSet(const CDialog_NetSet&) = delete;
    CDialog_NetSet& operator=(const CDialog_NetSet&) = delete;

    // Builds the sub-page's window (hidden), once. Nothing in the program does; tests and a host
    // that wants to show it do.
    void Create();
    // The window, or null while none has been created.
    QWidget* GetSafeHwnd() const { return m_wnd.get(); }

    // Controls by id (null without a window, or when the id is of another kind).
    QLineEdit* EditCtrl(int id) const;
    CIpAddressCtrl* IpCtrl(int id) const;
    QAbstractButton* ButtonCtrl(int id) const;

    // An operator change of MAC edit `id` (1050-1055; 1056 has no handler): the frame's MAC-edit
    // chain moves on to the next edit when this one holds two characters.
    void OnMacEditChange(int id);
    // 1229 "获取网口参数": the printer's page into the MAC edits (their texts kept where they hold
    // one) and 1218-1220; 184, or 183 when no page came, in the kit's box.
    void OnGetNetParams();
    // 1230 "设置": posts the MAC edits and the three addresses; 186, or 185, in the kit's box.
    void OnSetNetParams();
    // 1231 "生成随机MAC": posts the web page's print test; nothing is shown and no MAC is made.
    void OnPostPrintTest();

    QString m_strMessage; // the text of the last result box
    CommonUtils m_port;   // for its MAC-text operations only: the sub-page never opens a port

private:
    std::array<QLineEdit*, 6> MacEdits() const;
    void ShowResult(int stringId);

    std::unique_ptr<QWidget> m_wnd;
    std::map<int, QWidget*> m_controls;
};
