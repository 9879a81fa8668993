#include "automation/AutomationForm.h"

namespace automation {

const AutomationForm& ReferenceForm()
{
    static const AutomationForm form;
    return form;
}

const AutomationForm& NoNetworkForm()
{
    static const AutomationForm form = [] {
        AutomationForm f;
        f.networkPort = false;
        f.netParams = false;
        return f;
    }();
    return form;
}

const AutomationForm& GForm()
{
    static const AutomationForm form = [] {
        AutomationForm f;
        f.settingsPauseMs = 5000;
        f.armPauseMs = 8000;
        f.removalWaitMs = 15000;
        f.removalPollMs = 1000;
        f.lptSettingsPauseMs = 4000;
        f.afterCutMs = 2000;
        f.widthType = 6; // 48 columns: 24 glyphs or 48 letters, then CR LF
        f.enterPrompt = QStringLiteral("请按回车键");
        f.settingsBanner = QStringLiteral("-------------------设置成功！-------------------\n\n\n\n\n\n");
        f.kindBanner = QStringLiteral("------------------开始%1口调试-----------------\n\n\n\n\n\n");
        f.successBanner = QStringLiteral("----------------打印测试成功----------------\n\n");
        return f;
    }();
    return form;
}

} // namespace automation
