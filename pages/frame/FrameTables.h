#pragma once
#include "pages/frame/PageTable.h"

#include <vector>

// The control tables of the frame's panels as the reference page has them (template 286), with
// the English captions and items of template 153 where it has them: the port panel, the
// network-parameters group, the device buttons, the bitmap panel and the automation panel. A page
// puts them into its own PageTable; a family with other ids or captions writes its own groups
// instead.
namespace frame {

GroupRow PortTypeGroup(int place);      // "端口": port combo 1000
GroupRow TargetIpGroup(int place);      // "IP地址": IP control 1217
// The PC serial group and the network-parameters group take the same place (slot kPortParamsSlot).
constexpr int kPortParamsSlot = 1;
GroupRow PcSerialGroup(int place);      // 1197 "打印机当前串口": 1001-1004
GroupRow NetParamsGroup(int place);     // 1240 "网口参数设置"
GroupRow DeviceButtonsGroup(int place); // print test, self-test, counter clear, hex/file send
GroupRow BitmapGroup(int place);        // "位图操作"
// "自动化调试" and "自动化状态" in the bottom row, progress bar 1260 in the footer.
std::vector<GroupRow> AutomationPanel();
// `groups` followed by the automation panel.
std::vector<GroupRow> WithAutomationPanel(std::vector<GroupRow> groups);

} // namespace frame
