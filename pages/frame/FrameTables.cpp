#include "pages/frame/FrameTables.h"

namespace frame {

GroupRow PortTypeGroup(int place)
{
    return {0, "端口", nullptr, place, {{Combo(1000, "类型:", {}, On::PortType)}}, {}};
}

GroupRow TargetIpGroup(int place)
{
    return {0, "IP地址", nullptr, place, {{IpAddress(1217)}}, {}};
}

GroupRow PcSerialGroup(int place)
{
    return {1197,
            "打印机当前串口",
            nullptr,
            place,
            {
                {Combo(1001, "波特率:", {"1200", "2400", "4800", "9600", "19200", "38400", "57600", "115200"})
                     .LabelId(1232)},
                {Combo(1002, "校验:", {"NONE", "ODD", "EVEN"}).LabelId(1233)},
                {Combo(1003, "数据位:", {"7", "8"}).LabelId(1234)},
                // CBN_SELCHANGE of 1004 goes to an empty handler.
                {Combo(1004, "流控制:", {"NONE", "XON/XOFF", "RTS/CTS"}).LabelId(1235)},
            },
            {},
            kPortParamsSlot};
}

GroupRow NetParamsGroup(int place)
{
    const unsigned octet = UpperCase | Centered;
    return {1240,
            "网口参数设置",
            nullptr,
            place,
            {
                {IpAddress(1218, "IP地址:").LabelId(1236)},
                {IpAddress(1219, "子网掩码:").LabelId(1237)},
                {IpAddress(1220, "网关:").LabelId(1238)},
                {Combo(1017, nullptr, {"自动MAC", "留前一项", "留前两项", "留前三项", "自定义"}, On::MacMode)},
                {Edit(1050).With(octet), Static(1241, "-"), Edit(1051).With(octet), Static(1242, "-"),
                 Edit(1052).With(octet), Static(1243, "-"), Edit(1054).With(octet), Static(1244, "-"),
                 Edit(1055).With(octet), Static(1245, "-"), Edit(1056).With(octet)},
                {Button(1229, "获取网口参数", On::GetNetParams).En("Get Praram"),
                 Button(1230, "设置", On::SetNetParams).En("Set")},
            },
            {},
            kPortParamsSlot};
}

GroupRow DeviceButtonsGroup(int place)
{
    return {0,
            nullptr,
            nullptr,
            place,
            {
                {Button(1208, "打印测试", On::PrintTest), Edit(1039, "次数:"),
                 Button(1203, "打印自检", On::PrintSelfTest)},
                {Button(1202, "清走纸距离与切刀次数", On::ClearPaperDistance).En("Clear paper walk And Cut")},
                // EN_CHANGE of 1040 goes to an empty handler.
                {Edit(1040, "十六进制编辑框")},
                {Edit(1049), Button(1209, "选择文件", On::BrowseSendFile), Button(1210, "设置", On::SendFile)},
            },
            {}};
}

GroupRow BitmapGroup(int place)
{
    return {0,
            "位图操作",
            nullptr,
            place,
            {
                {Picture(1034)},
                {Combo(1211, "存储位置:", {"第一张", "第二张", "第三张", "第四张", "第五张", "第六张", "第七张", "第八张"},
                       On::BitmapPos)
                     .En(nullptr, {"1st", "2nd", "3rd", "4th", "5th", "6th", "7th", "8th"})},
                {Button(1031, "浏览", On::BrowseBitmap), Button(1032, "下载", On::DownloadBitmap),
                 Button(1033, "打印", On::PrintNvBitmap)},
            },
            {}};
}

std::vector<GroupRow> AutomationPanel()
{
    GroupRow kinds{0, "通信口", nullptr, 0, {{Check(1290, "U口")}, {Check(1291, "网口")}, {Check(1292, "串口")},
                                             // The parallel kind is hidden in the template and never shown.
                                             {Check(1293, "并口", On::CheckLptPort).With(Hidden)}},
                    {}};
    GroupRow items{0, "自动化项", nullptr, 0, {{Check(1296, "设置").With(Disabled)}, {Check(1305, "打印测试")},
                                               {Check(1294, "清走纸切刀")}, {Check(1295, "打印自检")}},
                    {}};
    GroupRow debug{0,
                    "自动化调试",
                    nullptr,
                    Bottom,
                    {
                        {Button(2123, "开始").With(NotBuilt), Button(2118, "结束").With(NotBuilt),
                         Button(2116, "当日累计").With(NotBuilt)},
                        {Static(1321, "成功0台"), Static(1322, "失败0台")},
                    },
                    {kinds, items}};
    GroupRow status{0, "自动化状态", nullptr, Bottom, {{List(1282)}}, {}};
    GroupRow footer{0, nullptr, nullptr, Footer, {{Progress(1260).Named("自动化调试")}}, {}};
    return {debug, status, footer};
}

std::vector<GroupRow> WithAutomationPanel(std::vector<GroupRow> groups)
{
    for (GroupRow& g : AutomationPanel())
        groups.push_back(std::move(g));
    return groups;
}

} // namespace frame
