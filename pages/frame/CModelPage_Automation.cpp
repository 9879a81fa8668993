// The automation panel's widgets: reset, lock and unlock, the parallel-port box, and the panel
// operations the production loop calls from its own thread.
#include "pages/frame/CModelPage.h"

#include "pages/frame/CIpAddressCtrl.h"
#include "platform/GuiThread.h"

#include <QAbstractButton>
#include <QLabel>
#include <QListWidget>
#include <QProgressBar>

void CModelPage::ResetAutomationPanel()
{
    const frame::FrameIds& ids = Ids();
    EnableControl(ids.autoStart, true);
    EnableControl(ids.autoStop, false);
    for (int id : ids.autoTickedKinds)
        SetCheck(id, true);
    SetCheck(ids.autoSettingsItem, true);
    for (int id : ids.autoItems)
        SetCheck(id, true);
    SetWindowText(ids.autoSuccessText, QStringLiteral("成功0台"));
    SetWindowText(ids.autoFailureText, QStringLiteral("失败0台"));
    if (QProgressBar* bar = ProgressCtrl(ids.autoProgress)) {
        bar->setRange(0, 100);
        bar->setValue(0);
    }
    if (QListWidget* list = ListCtrl(ids.autoList))
        list->clear();
}

void CModelPage::OnCheckLptPort()
{
    // The parallel kind is always used alone.
    const frame::FrameIds& ids = Ids();
    const bool lpt = IsChecked(ids.autoLpt);
    for (int id : ids.autoKinds) {
        if (lpt)
            SetCheck(id, false);
        EnableControl(id, !lpt);
    }
}

void CModelPage::EnableAutomationUi(bool running)
{
    platform::RunOnGuiThread([this, running] {
        EnsureCreated(); // the panel's controls, whether or not the page was shown
        const frame::FrameIds& ids = Ids();
        EnableControl(ids.autoStart, !running);
        EnableControl(ids.autoStop, running);
        const bool lpt = IsChecked(ids.autoLpt);
        for (int id : ids.autoKinds)
            EnableControl(id, !running && !lpt);
        EnableControl(ids.autoLpt, !running);
        for (int id : ids.autoItems)
            EnableControl(id, !running);
        EnableControl(ids.countEdit, !running);
        EnableControl(ids.targetIp, !running);
        EnableControl(ids.defaultSettings, !running);
    });
}

void CModelPage::AddAutomationLine(const QString& line, bool onlyWhenNew)
{
    platform::RunOnGuiThread([this, &line, onlyWhenNew] {
        EnsureCreated();
        QListWidget* list = ListCtrl(Ids().autoList);
        if (!list)
            return;
        if (onlyWhenNew && list->count() > 0 && list->item(list->count() - 1)->text() == line)
            return;
        list->addItem(line);
    });
}

void CModelPage::ClearAutomationList()
{
    platform::RunOnGuiThread([this] {
        EnsureCreated();
        if (QListWidget* list = ListCtrl(Ids().autoList))
            list->clear();
    });
}

void CModelPage::SetAutomationProgress(int position)
{
    platform::RunOnGuiThread([this, position] {
        EnsureCreated();
        if (QProgressBar* bar = ProgressCtrl(Ids().autoProgress))
            bar->setValue(position);
    });
}
