#include "pages/portable_label_k/CDialog_PortableK37.h"

#include "pages/frame/FrameItems.h"
#include "pages/frame/FrameTables.h"

using namespace frame;

namespace {

// K60's table with the English template's labels and items. The English template lacks the print
// test's paper width and count and the automation panel: the page keeps them, with their Chinese
// captions, under either language.
PageTable K37Table()
{
    PageTable table = CDialog_PortableK60::KTable(CDialog_PortableK37::kVariant);
    const std::vector<const char*> notSetSet{"Not Set", "Set"};
    const std::vector<const char*> paperTypes{"not set", "Plain paper", "Black mark paper", "Label paper"};
    table.groups = WithEnglish(std::move(table.groups),
                               {
                                   {1010, "Language:", {"Not Set", "English", "Simplified Chinese", "BIG5", "GBT 12345", "Shift_JIS"}},
                                   {1015, "Code Page:", WithNotSet(kNotSetEn, kCodePageNames)},
                                   {1011, "Font:", {"Not Set", "12×24", "9×17", "8×16"}},
                                   {1013, "Print Density:", WithNotSet(kNotSetEn, kLowMidHighEn)},
                                   {1019, "80mm:", paperTypes},
                                   {1022, "58mm:", paperTypes},
                                   {1023, "44mm:", paperTypes},
                                   {1014, "Paper sensor sensitivity:"},
                                   {1017, "Label landscape width:",
                                    {"not set", "576 Dots(72mm)", "704 Dots(88mm)", "960 Dots(120mm)", "1536 Dots(192mm)"}},
                                   {1016, "Black Mark sensor sensitivity:"},
                                   {1020, "Black Mark Position:", {"Not Set", "obverse", "reverse"}},
                                   {1021, "Print Mode:", {"Not Set", "Logistics mode", "Standard mode"}},
                                   {1036, "Print Direction:", {"Not Set", "Forward", "Reverse"}},
                                   {1054, "Auto Shutdown Mode:", {"not set", "never", "10mins", "20mins", "30mins"}},
                                   // The English template's reprint combo, disabled as the Chinese one.
                                   {1012, "rePrint:", {"NoSet", "Prohibited", "Allow"}},
                                   {1042, "Bluetooth Open:", {"on", "off"}},
                                   {1041, "Enable Bluetooth Password:", {"Not Set", "NO", "YES"}},
                                   {1045, "Bluetooth Name:", notSetSet},
                                   {1046, "Bluetooth Password:", notSetSet},
                                   {1047, "Bluetooth Type:", notSetSet},
                                   {1043, "Manufacturer:", notSetSet},
                                   {1044, "Printer Type:", notSetSet},
                                   {1048, "Factory Date:", Items(kSwitchItemsEn)},
                                   {1202, "Clear Walk Paper Distance"},
                               },
                               {{"纸类型", "Paper Type"}});
    return table;
}

} // namespace

const CDialog_PortableK60::Variant CDialog_PortableK37::kVariant{
    .templateId = IDD,
    .englishTemplate = true,
    .models = {{"K37", "KX-K37", "K37 BT Printer"}},
    .labelPresets = false,
    .blackMarkAnd44mm = true,
    .fonts = {"12×24", "9×17", "8×16"},
    .fontModelType = 0,
    .testWidths = {"80mm", "58mm", "44mm"},
};
const PageTable CDialog_PortableK37::kTable = K37Table();

CDialog_PortableK37::CDialog_PortableK37()
    : CDialog_PortableK60(kTable, kVariant)
{
}
