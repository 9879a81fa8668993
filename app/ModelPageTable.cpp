/*
 * Holds the two static tables that drive the main window's model tree. ModelPageMembers lists each
 * page object with its template id and a factory. ModelTree and ProductionTree list tree entries
 * whose pageClass strings name rows of that list. The only link between the two is the class-name
 * string, so a misspelt pageClass still compiles; as written, every pageClass in both trees
 * matches a className row here. TreeLabel::Text turns an entry's label into display text, taking
 * Str and Series labels from the string table and Fixed labels from their UTF-8 literal. The trees
 * are built once and handed out by reference, while the member list is rebuilt on each call.
 */
#include "app/ModelPageTable.h"

#include "pages/all_in_one/CDialog_J41_NEW.h"
#include "pages/all_in_one/CDialog_J46.h"
#include "pages/all_in_one/CDialog_J46F.h"
#include "pages/all_in_one/CDialog_J49.h"
#include "pages/micro/CDialog_MicroOEM4417.h"
#include "pages/micro/CDialog_MicroV16.h"
#include "pages/micro/CDialog_MicroV22.h"
#include "pages/micro/CDialog_MicroV38.h"
#include "pages/micro/CDialog_MicroV49.h"
#include "pages/micro/CDialog_MicroV60_V64.h"
#include "pages/micro/CDialog_MicroV70.h"
#include "pages/micro/CDialog_MicroV74.h"
#include "pages/micro/CDialog_MicroV81_V83.h"
#include "pages/micro/CDialog_MicroV93.h"
#include "pages/micro/CDialog_MicroV95.h"
#include "pages/portable_label_h/CDialog_HotTransferG25.h"
#include "pages/portable_label_h/CDialog_HotTransferG25BT.h"
#include "pages/portable_label_h/CDialog_HotTransferG25W.h"
#include "pages/portable_label_h/CDialog_PortableH08.h"
#include "pages/portable_label_h/CDialog_PortableH13BT.h"
#include "pages/portable_label_h/CDialog_PortableH13W.h"
#include "pages/portable_label_h/CDialog_PortableH26.h"
#include "pages/portable_label_h/CDialog_PortableH34.h"
#include "pages/portable_label_h/CDialog_PortableH45.h"
#include "pages/portable_label_h/CDialog_PortableH55.h"
#include "pages/portable_label_h/CDialog_PortableH61.h"
#include "pages/portable_label_h/CDialog_PortableK44.h"
#include "pages/portable_label_k/CDialog_PortableF66.h"
#include "pages/portable_label_k/CDialog_PortableK14.h"
#include "pages/portable_label_k/CDialog_PortableK37.h"
#include "pages/portable_label_k/CDialog_PortableK38.h"
#include "pages/portable_label_k/CDialog_PortableK49.h"
#include "pages/portable_label_k/CDialog_PortableK52.h"
#include "pages/portable_label_k/CDialog_PortableK60.h"
#include "pages/portable_label_k/CDialog_PortableK71.h"
#include "pages/portable_label_k/CDialog_PortableK83.h"
#include "pages/portable_label_k/CDialog_PortableK85.h"
#include "pages/portable_label_k/CDialog_PortableK86.h"
#include "pages/portable_receipt/CDialog_Common.h"
#include "pages/portable_receipt/CDialog_PortableF12.h"
#include "pages/portable_receipt/CDialog_PortableF23.h"
#include "pages/portable_receipt/CDialog_PortableF23i.h"
#include "pages/portable_receipt/CDialog_PortableF31.h"
#include "pages/portable_receipt/CDialog_PortableF64.h"
#include "pages/portable_receipt/CDialog_PortableF70.h"
#include "pages/pos/CDialog_POSE4.h"
#include "pages/pos/CDialog_PosA1IV.h"
#include "pages/pos/CDialog_PosA1V.h"
#include "pages/pos/CDialog_PosA4.h"
#include "pages/pos/CDialog_PosA63G.h"
#include "pages/pos/CDialog_PosA8.h"
#include "pages/pos/CDialog_PosB5.h"
#include "pages/pos/CDialog_PosC1.h"
#include "pages/pos/CDialog_PosF3.h"
#include "pages/pos/CDialog_PosG1.h"
#include "pages/pos/CDialog_PosG4.h"
#include "pages/pos/CDialog_PosQ6.h"
#include "pages/pos/CDialog_PosQ7.h"
#include "pages/pos/CDialog_PosQ9.h"
#include "pages/pos/CDialog_ZB14.h"
#include "pages/pos/CDialog_ZB36.h"
#include "pages/tools/CDialog_Special.h"
#include "pages/tools/CDialog_TestSet.h"
#include "pages/tools/CDialog_WiFi.h"
#include "platform/StringTable.h"
#include "res/StringIds.h"

// A page class joins the tree by replacing `nullptr` in its row of ModelPageMembers() with
// MakePage<TheClass> (and including its header); nothing else changes here.

QString TreeLabel::Text() const
{
    // The series case has to be tested before the plain string-id case, or a Series label would
    // fall into the next branch and show its format unfilled. Example: Series("POSB2") carries
    // sid::Series and "POSB2"; with the format "%s Series" the replace gives "POSB2 Series".
    if (stringId != 0 && series) {
        QString format = platform::LoadStringId(stringId);
        // "%s" is swapped as plain text rather than through a printf-style call, so the model name
        // goes in verbatim, every "%s" in the format is replaced, and any other percent sequence
        // stays literal.
        return format.replace(QLatin1String("%s"), QString::fromUtf8(series));
    }
    // A Str label (id set, no series) shows the loaded string unchanged.
    if (stringId != 0)
        return platform::LoadStringId(stringId);
    // Only Fixed labels reach here; decoding as UTF-8 is what makes literals such as "一体机" and
    // "特殊版本" display correctly.
    return QString::fromUtf8(text);
}

// Builds a new vector on each call, so each caller gets its own copies of the factories. The
// templateId column is passed through as given; 162 is the only value used twice, by the two
// CDialog_PosC1 rows. That is also the only className appearing twice, so a lookup by name must
// not assume names are unique.
std::vector<PageMember> ModelPageMembers()
{
    // MakePage<T> converts to a PageFactory, while nullptr yields an empty std::function; calling
    // an empty one throws std::bad_function_call, so the factory has to be tested before use.
    return {
        {"CDialog_Common", 158, MakePage<CDialog_Common>}, // never listed in the tree
        {"CDialog_Special", 176, MakePage<CDialog_Special>},
        {"CDialog_PosA1V", 156, MakePage<CDialog_PosA1V>},
        {"CDialog_PosA4", 199, MakePage<CDialog_PosA4>},
        {"CDialog_PosB5", 150, MakePage<CDialog_PosB5>},
        {"CDialog_PosQ6", 196, MakePage<CDialog_PosQ6>},
        {"CDialog_PosG1", 184, MakePage<CDialog_PosG1>},
        {"CDialog_PosG4", 254, MakePage<CDialog_PosG4>},
        {"CDialog_PosA1IV", 153, MakePage<CDialog_PosA1IV>},
        {"CDialog_PosA8", 286, MakePage<CDialog_PosA8>},
        {"CDialog_PosA63G", 265, MakePage<CDialog_PosA63G>}, // never listed in the tree
        {"CDialog_PosC1", 162, MakePage<CDialog_PosC1>}, // the listed one
        {"CDialog_PosC1", 162, nullptr}, // a second object, never listed
        {"CDialog_PortableH08", 256, MakePage<CDialog_PortableH08>},
        {"CDialog_PortableH26", 280, MakePage<CDialog_PortableH26>},
        {"CDialog_PortableH34", 294, MakePage<CDialog_PortableH34>},
        {"CDialog_PortableH45", 285, MakePage<CDialog_PortableH45>},
        {"CDialog_PortableK44", 287, MakePage<CDialog_PortableK44>},
        {"CDialog_ZB14", 288, MakePage<CDialog_ZB14>},
        {"CDialog_ZB36", 289, MakePage<CDialog_ZB36>},
        {"CDialog_PortableK49", 292, MakePage<CDialog_PortableK49>},
        {"CDialog_PortableH13BT", 271, MakePage<CDialog_PortableH13BT>},
        {"CDialog_PortableH13W", 272, MakePage<CDialog_PortableH13W>},
        {"CDialog_PortableH55", 258, MakePage<CDialog_PortableH55>},
        {"CDialog_PortableH61", 283, MakePage<CDialog_PortableH61>},
        {"CDialog_TestSet", 206, MakePage<CDialog_TestSet>},
        {"CDialog_WiFi", 198, MakePage<CDialog_WiFi>},
        {"CDialog_PosQ7", 259, MakePage<CDialog_PosQ7>},
        {"CDialog_J46", 263, MakePage<CDialog_J46>}, // never listed in the tree
        {"CDialog_J46F", 276, MakePage<CDialog_J46F>}, // never listed in the tree
        {"CDialog_PosF3", 275, MakePage<CDialog_PosF3>},
        {"CDialog_POSE4", 291, MakePage<CDialog_POSE4>},
        {"CDialog_J41_NEW", 277, MakePage<CDialog_J41_NEW>}, // never listed in the tree
        {"CDialog_J49", 281, MakePage<CDialog_J49>},
        {"CDialog_HotTransferG25", 264, MakePage<CDialog_HotTransferG25>}, // never listed in the tree
        {"CDialog_HotTransferG25BT", 273, MakePage<CDialog_HotTransferG25BT>}, // never listed in the tree
        {"CDialog_HotTransferG25W", 270, MakePage<CDialog_HotTransferG25W>}, // never listed in the tree
        {"CDialog_PosQ9", 232, MakePage<CDialog_PosQ9>}, // never listed in the tree
        {"CDialog_PortableF31", 157, MakePage<CDialog_PortableF31>},
        {"CDialog_PortableF70", 168, MakePage<CDialog_PortableF70>},
        {"CDialog_PortableF12", 169, MakePage<CDialog_PortableF12>}, // never listed in the tree
        {"CDialog_PortableF23", 170, MakePage<CDialog_PortableF23>},
        {"CDialog_PortableF64", 266, MakePage<CDialog_PortableF64>},
        {"CDialog_PortableF23i", 174, MakePage<CDialog_PortableF23i>},
        {"CDialog_PortableK37", 208, MakePage<CDialog_PortableK37>},
        {"CDialog_PortableK38", 252, MakePage<CDialog_PortableK38>}, // never listed in the tree
        {"CDialog_PortableK52", 279, MakePage<CDialog_PortableK52>}, // never listed in the tree
        {"CDialog_PortableK60", 284, MakePage<CDialog_PortableK60>},
        {"CDialog_PortableK71", 290, MakePage<CDialog_PortableK71>},
        {"CDialog_PortableK83", 255, MakePage<CDialog_PortableK83>},
        {"CDialog_PortableK85", 260, MakePage<CDialog_PortableK85>},
        {"CDialog_PortableK86", 274, MakePage<CDialog_PortableK86>},
        {"CDialog_PortableK14", 257, MakePage<CDialog_PortableK14>},
        {"CDialog_PortableF66", 282, MakePage<CDialog_PortableF66>},
        {"CDialog_MicroV60_V64", 131, MakePage<CDialog_MicroV60_V64>},
        {"CDialog_MicroV49", 212, MakePage<CDialog_MicroV49>},
        {"CDialog_MicroV38", 197, MakePage<CDialog_MicroV38>},
        {"CDialog_MicroV70", 173, MakePage<CDialog_MicroV70>},
        {"CDialog_MicroV74", 172, MakePage<CDialog_MicroV74>},
        {"CDialog_MicroV81_V83", 253, MakePage<CDialog_MicroV81_V83>},
        {"CDialog_MicroV16", 181, MakePage<CDialog_MicroV16>}, // never listed in the tree
        {"CDialog_MicroV22", 182, MakePage<CDialog_MicroV22>},
        {"CDialog_MicroV95", 267, MakePage<CDialog_MicroV95>},
        {"CDialog_MicroV93", 268, MakePage<CDialog_MicroV93>},
        {"CDialog_MicroOEM4417", 293, MakePage<CDialog_MicroOEM4417>},
    };
}

namespace {

using P = TreePlace;

// stringId 0 sends Text() to the literal branch; the pointer is kept, not copied, which works
// because only string literals are passed.
TreeLabel Fixed(const char* text)
{
    return {0, text, nullptr};
}
// Only a string id, so Text() loads that string unchanged.
TreeLabel Str(int id)
{
    return {id, nullptr, nullptr};
}
// Pairs sid::Series with the model name so that Text() fills its "%s".
TreeLabel Series(const char* model)
{
    return {sid::Series, nullptr, model};
}

} // namespace

// Built once on the first call through a function-local static, whose initialisation is
// thread-safe since C++11, and returned by reference, so callers may keep the reference for the
// life of the program. Each root or node row comes before the rows naming it as parent; for
// example, NodeH13 sits under RootPos ahead of its "BT" and "WiFi" items. Labels are not unique
// ("WiFi" is a root, that root's item and an H13 item), so only the place or pageClass tells
// entries apart.
const std::vector<TreeEntry>& ModelTree()
{
    // Labels do not have to match class names: Series("POSB2") opens CDialog_PosB5, "QV-K42" opens
    // CDialog_PortableK44 and "F53/F57/F59" opens CDialog_PortableF70, so the pageClass column
    // alone decides which page an item shows.
    static const std::vector<TreeEntry> tree = {
        {P::RootPos, P::None, Str(sid::PosPrinter), nullptr},
        {P::None, P::RootPos, Fixed("POSA1IV/POSA6/POSA7"), "CDialog_PosA1IV"},
        {P::None, P::RootPos, Fixed("POSA8"), "CDialog_PosA8"},
        {P::None, P::RootPos, Fixed("POSA4"), "CDialog_PosA4"},
        {P::None, P::RootPos, Fixed("POSA1V"), "CDialog_PosA1V"},
        {P::None, P::RootPos, Series("POSB2"), "CDialog_PosB5"},
        {P::None, P::RootPos, Fixed("POSC1/POSC3"), "CDialog_PosC1"},
        {P::None, P::RootPos, Fixed("POSQ2IV/POSQ2V/POSQ2VI/POSQ28"), "CDialog_PosQ6"},
        {P::None, P::RootPos, Fixed("POSQ7/POSF2"), "CDialog_PosQ7"},
        {P::None, P::RootPos, Fixed("POSE7/POSF3/POSF5/POSF6/POSF8系列"), "CDialog_PosF3"},
        {P::None, P::RootPos, Fixed("POSE4"), "CDialog_POSE4"},
        {P::None, P::RootPos, Fixed("POSG1"), "CDialog_PosG1"},
        {P::None, P::RootPos, Fixed("POSG4"), "CDialog_PosG4"},
        {P::None, P::RootPos, Fixed("H08"), "CDialog_PortableH08"},
        {P::None, P::RootPos, Fixed("H55/H58/H63"), "CDialog_PortableH55"},
        {P::None, P::RootPos, Fixed("H61"), "CDialog_PortableH61"},
        {P::NodeH13, P::RootPos, Fixed("H13"), nullptr},
        {P::None, P::NodeH13, Fixed("BT"), "CDialog_PortableH13BT"},
        {P::None, P::NodeH13, Fixed("WiFi"), "CDialog_PortableH13W"},
        {P::None, P::RootPos, Fixed("H26/H29"), "CDialog_PortableH26"},
        {P::None, P::RootPos, Fixed("H34"), "CDialog_PortableH34"},
        {P::None, P::RootPos, Fixed("H45/H47"), "CDialog_PortableH45"},
        {P::RootCustomer, P::None, Str(sid::Braxen), nullptr},
        {P::None, P::RootCustomer, Fixed("QV-K42"), "CDialog_PortableK44"},
        {P::None, P::RootCustomer, Fixed("QV-Z62"), "CDialog_ZB14"},
        {P::None, P::RootCustomer, Fixed("QV-Z68"), "CDialog_ZB36"},
        {P::None, P::RootCustomer, Fixed("QV-K47"), "CDialog_PortableK49"},
        {P::RootMicro, P::None, Str(sid::MicroPrinter), nullptr},
        {P::None, P::RootMicro, Fixed("V60/V64/V27/V33/V41/V44/V53A"), "CDialog_MicroV60_V64"},
        {P::None, P::RootMicro, Fixed("V49"), "CDialog_MicroV49"},
        {P::None, P::RootMicro, Fixed("V38"), "CDialog_MicroV38"},
        {P::None, P::RootMicro, Fixed("V22"), "CDialog_MicroV22"},
        {P::None, P::RootMicro, Fixed("V70"), "CDialog_MicroV70"},
        {P::None, P::RootMicro, Fixed("V74/V76"), "CDialog_MicroV74"},
        {P::None, P::RootMicro, Series("V81"), "CDialog_MicroV81_V83"},
        {P::None, P::RootMicro, Fixed("V95"), "CDialog_MicroV95"},
        {P::None, P::RootMicro, Fixed("V93"), "CDialog_MicroV93"},
        {P::None, P::RootMicro, Fixed("OEM4417"), "CDialog_MicroOEM4417"},
        {P::RootPortable, P::None, Str(sid::PortablePrinter), nullptr},
        {P::None, P::RootPortable, Fixed("F53/F57/F59"), "CDialog_PortableF70"},
        {P::None, P::RootPortable, Fixed("F23"), "CDialog_PortableF23"},
        {P::None, P::RootPortable, Fixed("F23i"), "CDialog_PortableF23i"},
        {P::None, P::RootPortable, Fixed("F31/F36"), "CDialog_PortableF31"},
        {P::None, P::RootPortable, Fixed("F64"), "CDialog_PortableF64"},
        {P::None, P::RootPortable, Fixed("F66"), "CDialog_PortableF66"},
        {P::None, P::RootPortable, Fixed("K14"), "CDialog_PortableK14"},
        {P::None, P::RootPortable, Fixed("K37"), "CDialog_PortableK37"},
        {P::None, P::RootPortable, Fixed("K60/K603"), "CDialog_PortableK60"},
        {P::None, P::RootPortable, Fixed("K71/K79/K95"), "CDialog_PortableK71"},
        {P::None, P::RootPortable, Fixed("K83"), "CDialog_PortableK83"},
        {P::None, P::RootPortable, Fixed("K85"), "CDialog_PortableK85"},
        {P::None, P::RootPortable, Fixed("K86"), "CDialog_PortableK86"},
        {P::RootAllInOne, P::None, Fixed("一体机"), nullptr},
        {P::None, P::RootAllInOne, Fixed("J49"), "CDialog_J49"},
        {P::RootWiFi, P::None, Fixed("WiFi"), nullptr},
        {P::None, P::RootWiFi, Fixed("WiFi"), "CDialog_WiFi"},
    };
    return tree;
}

// Has its own root RootProduction, which ModelTree does not use, so these rows add to the tree
// without touching any ModelTree entry.
const std::vector<TreeEntry>& ProductionTree()
{
    // Mixes a fixed literal ("特殊版本") with a string-table label (sid::TestSet) under the same root.
    static const std::vector<TreeEntry> tree = {
        {P::RootProduction, P::None, Str(sid::OtherSet), nullptr},
        {P::None, P::RootProduction, Fixed("特殊版本"), "CDialog_Special"},
        {P::None, P::RootProduction, Str(sid::TestSet), "CDialog_TestSet"},
    };
    return tree;
}
