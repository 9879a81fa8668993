#include "pages/all_in_one/CDialog_J46F.h"

// Defaults with Default Settings checked that differ from J49's; the label values are plain
// numbers, read in whatever unit the unit switch shows at the Set.
const CDialog_J49::Variant CDialog_J46F::kVariant{
    .templateId = IDD,
    .traceClass = "CDialog_J46F",
    .modelName = "KX-J46F",
    .speeds = {"100mm/s", "150mm/s", "180mm/s", "200mm/"},
    .speedDefault = 1, // "100mm/s"
    .serialNumber = false,
    .defaults =
        {
            // The continuous-paper sensitivity has no default of its own here: "不设置", nothing sent.
            {1012, 0},
            {1014, 5},             // "TSPL指令集"
            {1019, 2},             // "开"
            {1022, 1},             // "下黑标"
            {1024, 1},             // "关闭"
            {1025, 1},             // "低"
            {kPaperType, 3},       // "标签纸", which gives the mark width "24"
            {kMarkWidthSwitch, 1},
            {1042, 5},             // "5"
            {1048, 2},             // "打印后走到撕纸位置"
            {kCopiesSwitch, 1},
            {kStartSwitch, 1},
            {kGapSwitch, 1},
            {kWidthSwitch, 1},
            {kHeightSwitch, 1},
            {kReferenceSwitch, 1},
            {kDetectSwitch, 1},
        },
    .texts =
        {
            {kCopies, "1"},
            {kStart, "248"},
            {kGap, "24"},
            {kWidth, "576"},
            {kHeight, "320"},
            {kReferenceX, "0"},
            {kReferenceY, "0"},
            {kDetect, "120"},
        },
};

const frame::PageTable CDialog_J46F::kTable = J49Table(kVariant);

CDialog_J46F::CDialog_J46F()
    : CDialog_J49(kTable, kVariant)
{
}
