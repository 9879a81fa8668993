#pragma once
#include <cstddef>

// Item lists that the K-series label pages share (K60, K37, K71, K49, ...), held once. Each list
// is what follows the "不设置" item on the pages that have one (frame::WithNotSet); item i of a
// list sends the number i. Constant arrays, so that page tables built from them during static
// initialisation can be made in any order.
namespace kseries {

// CPCL compatibility (1B 91 n): the command dialect of the label printers the printer imitates.
inline constexpr const char* kCpclCompat[] = {"斑马", "迅驰送", "昊通"};

// Work-mode presets (1B A0 n) of the couriers' and shops' label layouts.
inline constexpr const char* kWorkModes[] = {
    "普通模式", "通用快递", "禾川快递", "远岑快递", "国脉邮递", "物流模式", "启衡物流", "朗途速运",
    "岚川快递", "青屿物流", "泓景物流", "禾屿物流", "沐远物流", "曜川快递", "随取提货码", "晨岚物流",
    "派递星",   "邻栈超市", "翎风快递", "岱宁快递", "渡远物流", "小站管家", "随身递",   "万禾模式",
    "印签客",   "千禾联运", "青禾包裹", "随行吴运", "西岭物流", "寄件帮手", "方舟速递",
};
inline constexpr std::size_t kWorkModeCount = sizeof(kWorkModes) / sizeof(kWorkModes[0]);
static_assert(kWorkModeCount == 31);

// Offset steps of 0.5 mm (1B A1 n: 0 = "0.5" .. 19 = "10").
inline constexpr const char* kOffsetSteps[] = {
    "0.5", "1", "1.5", "2", "2.5", "3", "3.5", "4", "4.5", "5",
    "5.5", "6", "6.5", "7", "7.5", "8", "8.5", "9", "9.5", "10",
};
static_assert(sizeof(kOffsetSteps) / sizeof(kOffsetSteps[0]) == 20);

// Paper and black-mark sensor sensitivity: the number shown is the number sent.
inline constexpr const char* kSensitivities[] = {
    "1",  "2",  "3",  "4",  "5",  "6",  "7",  "8",  "9",  "10", "11", "12", "13", "14", "15", "16", "17",
    "18", "19", "20", "21", "22", "23", "24", "25", "26", "27", "28", "29", "30", "31", "32", "33",
};

// Paper type per paper width: index - 1 sent (0 plain, 1 black mark, 2 label paper).
inline constexpr const char* kPaperTypes[] = {"普通纸", "黑标纸", "标签纸"};

} // namespace kseries
