#include "pages/portable_label_k/CDialog_PortableK37.h"

#include "pages/frame/FrameItems.h"
#include "pages/frame/FrameTables.h"
#include "pages/portable_label_k/KSeriesItems.h"

using namespace frame;

namespace {

// K60's table with the English template's labels and items where the K family's rows do not
// have them already. The English template lacks the print test's paper width and count and the
// automation panel: the page keeps them, with their Chinese captions, under either language.
PageTable K37Table()
{
    PageTable table = CDialog_PortableK60::KTable(CDialog_PortableK37::kVariant);
    const std::vector<const char*> notSetSet{"Not Set", "Set"};
    table.groups = WithEnglish(std::move(table.groups),
                               {
                                   {1010, "Language:", {"Not Set", "English", "Simplified Chinese", "BIG5", "GBT 12345", "Shift_JIS"}},
                                   {1015, "Code Page:", WithNotSet(kNotSetEn, kCodePageNames)},
                                   {1011, "Font:", {"Not Set", "12×24", "9×17", "8×16"}},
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
                                   {1202, "Clear Walk Paper Distance"},
                               });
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
