// The J49 page: its batch (snapshot in, bytes out, the golden transcript), the input checks, the
// unit switch, the paper type, the port panel, its start state and traces, and against fake
// printers behind ptys presented as COM3 and USB1: the Set, NET without an address control, the
// print tests, the interface test, the slot bitmap and the counter reset.
#include "tests/pages/all_in_one/J49Test.h"

#include "tests/support/FakePrinter.h"

#include <QLabel>
#include <QLineEdit>

#include <initializer_list>
#include <string>
#include <utility>

using namespace pagetest;
using testsupport::FakePrinter;

namespace {

// `s` with the label values typed in millimetres.
PageState InMm(PageState s)
{
    // Works on its own copy of the snapshot, so the caller's state keeps its unit. With the unit
    // switch checked, the batch and the input checks read every label text as millimetres.
    s[J49::kUnitMm].checked = true;
    return s;
}

QByteArray Defaults(int lcid, int entry)
{
    // A COM entry gets PORT_COM and any other entry gets PORT_USB, so the serial-parameter and
    // printer-serial items follow the entry passed.
    return DefaultSettingsBatch<J49>({.lcid = lcid, .entry = entry, .portKind = entry == kJ49Com ? PORT_COM : PORT_USB});
}

} // namespace

// --- The batch ---

TEST_F(J49Page, DefaultSettingsGiveTheGoldenBatch)
{
    // The golden transcript is the COM batch under locale 2052. The USB and English expectations
    // below are derived from it by byte edits rather than kept as separate fixtures.
    const QByteArray golden = ReadFixture("j49_default_com_2052.hex");
    EXPECT_EQ(Hex(Defaults(2052, kJ49Com)), Hex(golden));

    // USB: no printer serial item.
    QByteArray usbForm = golden;
    // The only USB difference is the printer serial item, three bytes starting 1B 23. It is cut
    // out at its first occurrence.
    usbForm.remove(usbForm.indexOf(QByteArray::fromHex("1B23BB")), 3);
    EXPECT_EQ(Hex(Defaults(2052, kJ49Usb)), Hex(usbForm));

    // English: the language item says so and the code page goes out after the instruction set.
    QByteArray english = usbForm;
    // Under locale 1033 the language item carries 00 instead of 01.
    english.replace(QByteArray::fromHex("1B1601"), QByteArray::fromHex("1B1600"));
    // A code page item 1B 74 00 is then inserted right after 1B 18 00. Each occurrence of these
    // sequences is rewritten.
    english.replace(QByteArray::fromHex("1B1800"), QByteArray::fromHex("1B1800 1B7400"));
    EXPECT_EQ(Hex(Defaults(1033, kJ49Usb)), Hex(english));
}

TEST_F(J49Page, EachItemCarriesItsValue)
{
    // Default-constructed and const: building a batch from a snapshot needs no created window or
    // port.
    const J49 page; // the batch needs no window
    PageState codePageDisabled = Snapshot(PORT_USB, {{1015, 1}});
    // The combo still holds index 1 but is marked disabled. Its row below expects no bytes, so
    // disabled controls are skipped however they are set.
    codePageDisabled[1015].enabled = false;
    const QString serial32(32, QLatin1Char('7'));
    // The expected serial item is 1B 1D, a length byte 0x20 (32), then the 32 characters as
    // Latin-1.
    const std::string serial32Item = Hex(QByteArray::fromHex("1B1D20") + serial32.toLatin1());
    PageState serial = Snapshot(PORT_USB, {{1052, 1}});
    serial[1051].text = serial32;
    // Each row is a name, a snapshot and the expected hex. Label lengths typed in millimetres go
    // out as dots at eight per mm: start 31 mm is 248 (F8), reference 10 and 20 mm are 80 and 160
    // (0050 00A0), and width 72 mm is 576 (0240). Start keeps only the low byte: 300 is 0x12C,
    // sent as 2C. Detect length goes out in millimetres: 800 dots is 100 (0064), and 15 dots
    // truncates to 1. Width 10000 mm is 80000 dots, 0x13880, sent as 3880. Copies are never
    // scaled.
    ExpectItems(page, {
        {"nothing chosen", Snapshot(PORT_USB, {}), ""},
        {"serial parameters on USB", Snapshot(PORT_USB, {{1005, 4}, {1007, 1}, {1008, 1}}), ""},
        {"serial parameters on COM", Snapshot(PORT_COM, {{1005, 8}, {1006, 2}, {1007, 0}, {1008, 0}, {1009, 0}}),
         "1B2307"},
        {"language 英文 and font 9×17", Snapshot(PORT_USB, {{1010, 1}, {1011, 2}}, {{1011, "9×17"}}), "1B1600 1B2101"},
        {"code page while enabled", Snapshot(PORT_USB, {{1015, 1}}), "1B7400"},
        {"code page disabled by the language", codePageDisabled, ""},
        {"head model 顶尖机芯, black-mark side 上黑标", Snapshot(PORT_USB, {{1021, 1}, {1022, 2}}), "1B7200 1B7301"},
        {"speed 175mm/s", Snapshot(PORT_USB, {{1037, 4}}), "1B1E03"},
        {"cutter 开", Snapshot(PORT_USB, {{1029, 2}}), "1B1910"},
        {"cutter 关", Snapshot(PORT_USB, {{1029, 1}}), "1B1900"},
        {"paper near end 开启 with 高", Snapshot(PORT_USB, {{1024, 2}, {1025, 3}}), "1B5802 1B3501"},
        {"paper type 标签纸", Snapshot(PORT_USB, {{1041, 3}}), "1B4B020202"},
        {"paper type 普通纸", Snapshot(PORT_USB, {{1041, 1}}), "1B4B000000"},
        {"key 打印, cover alarm 关闭, after print 打印后走到撕纸位置", Snapshot(PORT_USB, {{1047, 1}, {1046, 1}, {1048, 2}}),
         "1B7E00 1B7D00 1B7C01"},
        {"label sensitivity 32", Snapshot(PORT_USB, {{1042, 32}}), "1B8020"},
        {"copies 3", Snapshot(PORT_USB, {{1035, 1}}, {{1038, "3"}}), "1B7F03"},
        {"copies 3 in millimetres: never converted", InMm(Snapshot(PORT_USB, {{1035, 1}}, {{1038, "3"}})), "1B7F03"},
        {"start 31 mm", InMm(Snapshot(PORT_USB, {{1049, 1}}, {{1053, "31"}})), "1B4FF8"},
        {"start 300 dots: the low byte", Snapshot(PORT_USB, {{1049, 1}}, {{1053, "300"}}), "1B4F2C"},
        {"detect length 800 dots", Snapshot(PORT_USB, {{1073, 1}}, {{1074, "800"}}), "1B6A0064"},
        {"detect length 100 mm", InMm(Snapshot(PORT_USB, {{1073, 1}}, {{1074, "100"}})), "1B6A0064"},
        {"detect length 15 dots: toward zero", Snapshot(PORT_USB, {{1073, 1}}, {{1074, "15"}}), "1B6A0001"},
        {"reference X 10, Y 20 mm", InMm(Snapshot(PORT_USB, {{1071, 1}}, {{1072, "10"}, {1075, "20"}})),
         "1B69005000A0"},
        {"reference point in dots", Snapshot(PORT_USB, {{1071, 1}}, {{1072, "5"}, {1075, "300"}}), "1B690005012C"},
        {"hidden gap 3 mm, width 72 mm, height 270 mm",
         InMm(Snapshot(PORT_USB, {{1065, 1}, {1067, 1}, {1069, 1}}, {{1066, "3"}, {1068, "72"}, {1070, "270"}})),
         "1B68000018 1B68010240 1B68020870"},
        {"width 10000 mm: the low 16 bits of 80000 dots", InMm(Snapshot(PORT_USB, {{1067, 1}}, {{1068, "10000"}})),
         "1B68013880"},
        {"mark width 3 mm", InMm(Snapshot(PORT_USB, {{1039, 1}}, {{1058, "3"}})), "1B7518"},
        {"mark width 24 dots", Snapshot(PORT_USB, {{1039, 1}}, {{1058, "24"}}), "1B7518"},
        {"serial number of 32 characters", serial, serial32Item.c_str()},
        {"DHCP is never read", Snapshot(PORT_USB, {{1020, 2}}), ""},
    });

    // A manufacturer text its length byte cannot carry fails the build: nothing is sent.
    QString why;
    PageState longMaker = Snapshot(PORT_USB, {{1043, 1}});
    // 256 characters is one more than a single length byte can count, so Build returns no batch
    // and fills `why`.
    longMaker[1027].text = QString(256, QLatin1Char('M'));
    EXPECT_FALSE(Build(page, longMaker, &why));
    EXPECT_FALSE(why.isEmpty());
}

// `collected` holds messages that the bypass flag may let through, and `always` holds messages
// that stop the Set regardless.
TEST_F(J49Page, InputChecksCollectTheLabelLimitsInTheUnitShownAndTheSerialNumberStops)
{
    const J49 page;
    // Thirty-three characters, one past the 32-character serial-number limit.
    const QString s33(33, QLatin1Char('1'));
    struct Case {
        const char* name;
        PageState s;
        QString collected;
        QString always;
    };
    // The width of 577 dots breaks its limit in this case too. The expected strings show that a
    // failing serial number moves the collected width message into `always`, ahead of its own.
    PageState serial33 = Snapshot(PORT_USB, {{1052, 1}, {1067, 1}}, {{1068, "577"}});
    serial33[1051].text = s33;
    PageState serial32 = Snapshot(PORT_USB, {{1052, 1}});
    serial32[1051].text = QString(32, QLatin1Char('1'));
    // Each limit is shown in the current unit, and the pairs agree at eight dots per mm: 72 mm and
    // 576 dots, 270 mm and 2160, 32 mm and 256. A limit is checked only while its switch is on.
    // Several breaches join in the order maker, reference point, width, height.
    const Case cases[] = {
        {"width 72 mm", InMm(Snapshot(PORT_USB, {{1067, 1}}, {{1068, "72"}})), "", ""},
        {"width 73 mm", InMm(Snapshot(PORT_USB, {{1067, 1}}, {{1068, "73"}})), "标签宽度最大为72mm！", ""},
        {"width 577 dots", Snapshot(PORT_USB, {{1067, 1}}, {{1068, "577"}}), "标签宽度最大为576点！", ""},
        {"width switched off", Snapshot(PORT_USB, {}, {{1068, "577"}}), "", ""},
        {"height 271 mm", InMm(Snapshot(PORT_USB, {{1069, 1}}, {{1070, "271"}})), "标签高度最大为270mm！", ""},
        {"height 2161 dots", Snapshot(PORT_USB, {{1069, 1}}, {{1070, "2161"}}), "标签高度最大为2160点！", ""},
        {"mark width 33 mm", InMm(Snapshot(PORT_USB, {{1039, 1}}, {{1058, "33"}})), "标记宽度最大为32mm！", ""},
        {"mark width 257 dots", Snapshot(PORT_USB, {{1039, 1}}, {{1058, "257"}}), "标记宽度最大为256点！", ""},
        {"reference Y 271 mm", InMm(Snapshot(PORT_USB, {{1071, 1}}, {{1072, "0"}, {1075, "271"}})),
         "X参考点最大为72毫米，Y参考点最大为270毫米!", ""},
        {"reference X 577 dots", Snapshot(PORT_USB, {{1071, 1}}, {{1072, "577"}, {1075, "0"}}),
         "X参考点最大为576点，Y参考点最大为2160点!", ""},
        {"maker empty, reference, width and height: joined in order",
         InMm(Snapshot(PORT_USB, {{1043, 1}, {1071, 1}, {1067, 1}, {1069, 1}},
                       {{1027, ""}, {1072, "73"}, {1068, "73"}, {1070, "271"}})),
         platform::LoadStringId(sid::ManufacturerLength) + "X参考点最大为72毫米，Y参考点最大为270毫米!" +
             "标签宽度最大为72mm！标签高度最大为270mm！",
         ""},
        {"serial number of 33 with the width before it: everything stops", serial33, "",
         "标签宽度最大为576点！序列号为1到32位！"},
        {"serial number empty", Snapshot(PORT_USB, {{1052, 1}}), "", "序列号为1到32位！"},
        {"serial number of 32", serial32, "", ""},
    };
    for (const Case& c : cases) {
        // Both strings are compared for every case, so a message landing in the wrong list fails
        // as surely as a missing one.
        const CModelPage::InputCheck check = page.ValidateSettingInputs(c.s);
        EXPECT_EQ(check.collected, c.collected) << c.name;
        EXPECT_EQ(check.always, c.always) << c.name;
    }
}

// --- The page ---

TEST_F(J49Page, StartsUnsetWithTheReceiptCommandSetAndTracesItsSteps)
{
    // The recorder is created before the page, so it captures every trace line of creation. These
    // are then compared with the standard sequence for the class name.
    TraceRecorder traces;
    const auto page = Make();
    EXPECT_EQ(traces.lines, CreationTraces("CDialog_J49"));

    // Index 0 of each of these combos is the unset choice, so a fresh page sends nothing.
    for (int id : {1005, 1010, 1011, 1012, 1013, 1014, 1015, 1016, 1017, 1018, 1019, 1021, 1022, 1036, 1037, 1214,
                   1029, 1043, 1044, 1045, 1025, 1024, 1049, 1073, 1071, 1065, 1067, 1069, 1039, 1041, 1047, 1046, 1048,
                   1035, 1042, 1052})
        EXPECT_EQ(page->IndexOf(id), 0) << id;
    // These edits stay disabled until their switch or combo turns them on.
    for (int id : {1053, 1074, 1072, 1075, 1066, 1068, 1070, 1058, 1038, 1051, 1040, 1020})
        EXPECT_FALSE(page->GetDlgItem(id)->isEnabled()) << id;
    EXPECT_EQ(page->ComboCtrl(1050)->currentText(), "ESC/POS指令集");
    // The command set list keeps this order; later tests compare IndexOf(1050) with J49::Tspl.
    EXPECT_EQ(ComboItems(*page, 1050),
              QStringList({"ESC/POS指令集", "KXMP指令集", "其他指令集", "CPCL/CPCLU指令集", "TSPL指令集"}));
    // The print test count starts at 20, and the receipt print test fixture depends on it.
    EXPECT_EQ(page->EditCtrl(1076)->text(), "20");
    // The entries come from the test tree's devices, here one COM, one USB and the network entry.
    EXPECT_EQ(PortEntries(*page), QStringList({"COM3", "USB1", "NET"}));
    EXPECT_EQ(page->ComboCtrl(1001)->currentText(), "9600");
    EXPECT_EQ(page->ComboCtrl(1004)->currentText(), "NONE");
    EXPECT_EQ(page->ComboCtrl(1211)->currentText(), "第一张");
    EXPECT_FALSE(page->GetDlgItem(1032)->isEnabled());
    // The code page combo opens 220 wide over its 48 code pages.
    EXPECT_EQ(page->RowOf(1015)->dropWidth, 220);
    EXPECT_EQ(ComboItems(*page, 1015).size(), 48);
    EXPECT_EQ(ComboItems(*page, 1042).last(), "32");
    // The unit checkbox starts unchecked, so every unit label reads "Dot".
    EXPECT_FALSE(page->IsChecked(1305));
    for (int id : J49::kUnitLabels)
        EXPECT_EQ(page->StaticCtrl(id)->text(), "Dot") << id;
    // The slot mode; the hidden gap row; the counter reset of the production edition.
    EXPECT_TRUE(Shown(*page, 1211));
    for (int id : J49::kFileControls)
        EXPECT_FALSE(Shown(*page, id)) << id;
    for (int id : {1065, 1066, 1307})
        EXPECT_FALSE(Shown(*page, id)) << id;
    // The counter-reset button 1202 is shown, while 1307 and the gap row stay hidden.
    EXPECT_TRUE(Shown(*page, 1202));
    // A Chinese-only template: its captions under an English UI as well.
    const Locale english{false, 1033};
    // Created after the 1033 locale is set up, the page still shows the Chinese captions of its
    // template.
    const auto englishPage = MakeCreatedPage<J49>();
    EXPECT_EQ(englishPage->LabelOf(1010)->text(), "语言:");
    EXPECT_EQ(englishPage->ButtonCtrl(1030)->text(), "设置");
}

TEST_F(J49Page, DefaultSettingsFillTheTextsAndTheSwitchesEnableTheirEdits)
{
    const auto page = Make();
    // Button 1181 is a toggle: the first click fills the defaults and the second resets
    // everything.
    Click(*page, 1181);
    for (const auto& [id, text] : std::initializer_list<std::pair<int, const char*>>{
             {1053, "208"}, {1027, "Verano"}, {1028, "KX-J49"}, {1038, "1"}, {1058, "0"}, {1074, ""}, {1051, ""}})
        EXPECT_EQ(page->EditCtrl(id)->text(), text) << id;
    EXPECT_EQ(page->ComboCtrl(1018)->currentText(), "错误、切刀允许");
    EXPECT_EQ(page->ComboCtrl(1021)->currentText(), "精芯机芯");
    EXPECT_EQ(page->ComboCtrl(1037)->currentText(), "150mm/s");
    EXPECT_EQ(page->ComboCtrl(1010)->currentText(), "简体中文");
    // With 简体中文 as the default language, the code page combo stays disabled.
    EXPECT_FALSE(page->GetDlgItem(1015)->isEnabled());
    // 1006-1009 enabled with Default Settings on a COM entry.
    for (int id : {1006, 1007, 1008, 1009})
        EXPECT_TRUE(page->GetDlgItem(id)->isEnabled()) << id;
    // Edits follow their switches; switching off empties them.
    EXPECT_FALSE(page->GetDlgItem(1053)->isEnabled());
    // Turning a switch on enables its edit and paints the switch red, marking it as differing from
    // its default.
    Choose(*page, 1049, 1);
    EXPECT_TRUE(page->GetDlgItem(1053)->isEnabled());
    EXPECT_TRUE(Red(page->GetDlgItem(1049)));
    Choose(*page, 1071, 1);
    EXPECT_TRUE(page->GetDlgItem(1072)->isEnabled());
    EXPECT_TRUE(page->GetDlgItem(1075)->isEnabled());
    page->SetWindowText(1072, "5");
    // Switching the reference point off empties X, which held the "5" typed above, and disables Y.
    Choose(*page, 1071, 0);
    EXPECT_EQ(page->EditCtrl(1072)->text(), "");
    EXPECT_FALSE(page->GetDlgItem(1075)->isEnabled());
    Choose(*page, 1049, 0);
    EXPECT_EQ(page->EditCtrl(1053)->text(), "");
    EXPECT_FALSE(Red(page->GetDlgItem(1049)));

    // Unticked again: every setting "不设置", the texts empty.
    Click(*page, 1181);
    // The second click resets 1018 to 不设置 and empties the manufacturer text. It also disables the
    // COM parameters again.
    EXPECT_EQ(page->IndexOf(1018), 0);
    EXPECT_EQ(page->EditCtrl(1027)->text(), "");
    EXPECT_FALSE(page->GetDlgItem(1006)->isEnabled());
}

TEST_F(J49Page, UnitSwitchRewritesTheValuesSwitchedOnAndKeepsTheRest)
{
    const auto page = Make();
    Choose(*page, 1067, 1);
    // 100 dots is 12.5 mm; the rewrite below truncates it to 12.
    Type(*page, 1068, "100");
    Choose(*page, 1035, 1);
    Type(*page, 1038, "3");
    // The height text is set without its switch, so the unit change leaves it as typed.
    page->SetWindowText(1070, "100"); // its switch stays off
    Click(*page, 1305);
    EXPECT_EQ(page->m_nUnitMm, 1);
    for (int id : J49::kUnitLabels)
        EXPECT_EQ(page->StaticCtrl(id)->text(), "mm") << id;
    // Only values whose switch is on are rewritten. Height keeps "100", and copies keep "3"
    // because they are never converted.
    EXPECT_EQ(page->EditCtrl(1068)->text(), "12");
    EXPECT_EQ(page->EditCtrl(1070)->text(), "100");
    EXPECT_EQ(page->EditCtrl(1038)->text(), "3");
    // The batch takes the millimetres back to dots.
    EXPECT_TRUE(Build(*page, page->TakeSnapshot()).value_or("").contains(QByteArray::fromHex("1B68010060")));

    // Default Settings leaves the unit alone.
    Click(*page, 1181);
    // The unit flag, checkbox and labels survive Default Settings.
    EXPECT_EQ(page->m_nUnitMm, 1);
    EXPECT_TRUE(page->IsChecked(1305));
    EXPECT_EQ(page->StaticCtrl(1306)->text(), "mm");

    Choose(*page, 1067, 1);
    Type(*page, 1068, "12");
    Click(*page, 1305);
    EXPECT_EQ(page->m_nUnitMm, 0);
    EXPECT_EQ(page->StaticCtrl(1313)->text(), "dot");
    // Back to dots, 12 mm becomes 96. This unit label now reads lowercase "dot".
    EXPECT_EQ(page->EditCtrl(1068)->text(), "96");
    // The default start position is switched off: it keeps its text.
    EXPECT_EQ(page->EditCtrl(1053)->text(), "208");
}

TEST_F(J49Page, PaperTypeSetsTheMarkWidthWithDefaultSettingsAndIsMarkedAgainstItsDefault)
{
    const auto page = Make();
    // Unticked: the mark width stays.
    page->SetWindowText(1058, "7");
    // Without Default Settings the paper type changes no other control. It is still recorded as
    // chosen.
    Choose(*page, 1041, 3);
    EXPECT_EQ(page->EditCtrl(1058)->text(), "7");
    EXPECT_TRUE(page->IsChosen(1041));

    Click(*page, 1181);
    // After Default Settings the paper type sits at its default, so it is not marked red.
    EXPECT_FALSE(Red(page->GetDlgItem(1041)));
    Choose(*page, 1041, 3);
    // Index 3, 标签纸, sets the mark width to 24.
    EXPECT_EQ(page->EditCtrl(1058)->text(), "24");
    EXPECT_TRUE(Red(page->GetDlgItem(1041)));
    Choose(*page, 1041, 2);
    // Index 2 sets the mark width to 40.
    EXPECT_EQ(page->EditCtrl(1058)->text(), "40");
    Choose(*page, 1041, 1);
    EXPECT_EQ(page->EditCtrl(1058)->text(), "40");
    // Index 1 also gives 40, and it is not red: it is the default paper type.
    EXPECT_FALSE(Red(page->GetDlgItem(1041)));
    // "不设置": the mark width off and empty.
    Choose(*page, 1039, 1);
    ASSERT_TRUE(page->GetDlgItem(1058)->isEnabled());
    // The unset paper type turns the mark width switch off, empties the edit and disables it.
    Choose(*page, 1041, 0);
    EXPECT_EQ(page->EditCtrl(1058)->text(), "");
    EXPECT_EQ(page->IndexOf(1039), 0);
    EXPECT_FALSE(page->GetDlgItem(1058)->isEnabled());
}

TEST_F(J49Page, PortKindShowsThePcSerialGroupForComAndAnLptEntryEnablesItsEditForGood)
{
    // An LPT device is registered before the page is made, so the port list includes it, sorted
    // between COM3 and USB1.
    QFile lpt(tree.ScratchPath("lpt1-target"));
    ASSERT_TRUE(lpt.open(QIODevice::WriteOnly));
    ASSERT_TRUE(tree.AddDosDevice("lpt1", lpt.fileName()));
    const auto page = Make();
    ASSERT_EQ(PortEntries(*page), QStringList({"COM3", "LPT1", "USB1", "NET"}));
    EXPECT_TRUE(Shown(*page, 1001));
    EXPECT_TRUE(page->GetDlgItem(1005)->isEnabled());
    // The baud rate stays disabled until a baud value is chosen in 1005, here index 4.
    EXPECT_FALSE(page->GetDlgItem(1006)->isEnabled()); // no baud rate chosen
    Choose(*page, 1005, 4);
    EXPECT_TRUE(page->GetDlgItem(1006)->isEnabled());

    ChooseText(*page, 1000, "USB1");
    // A USB entry hides the PC serial group with its label and disables 1005 to 1009 and 1040.
    EXPECT_FALSE(Shown(*page, 1001));
    EXPECT_FALSE(page->LabelOf(1001)->isVisibleTo(page.get()));
    for (int id : {1005, 1006, 1007, 1008, 1009, 1040})
        EXPECT_FALSE(page->GetDlgItem(id)->isEnabled()) << id;

    ChooseText(*page, 1000, "LPT1");
    EXPECT_TRUE(page->GetDlgItem(1040)->isEnabled());
    for (const char* entry : {"NET", "COM3", "USB1"}) {
        ChooseText(*page, 1000, entry);
        // Once an LPT entry has enabled 1040, neither another entry nor Default Settings disables
        // it again.
        EXPECT_TRUE(page->GetDlgItem(1040)->isEnabled()) << entry;
    }
    Click(*page, 1181);
    EXPECT_TRUE(page->GetDlgItem(1040)->isEnabled());
}

TEST_F(J49Page, CommandSetSwitchesTheBitmapPanelBetweenSlotsAndFiles)
{
    const auto page = Make();
    ChooseText(*page, 1050, "TSPL指令集");
    // TSPL turns the bitmap panel into named-file mode, hiding the slot combo and its label.
    EXPECT_FALSE(Shown(*page, 1211));
    EXPECT_FALSE(page->LabelOf(1211)->isVisibleTo(page.get()));
    for (int id : J49::kFileControls)
        EXPECT_TRUE(Shown(*page, id)) << id;
    // Default Settings keeps the mode of the command set; it is never a setting.
    Click(*page, 1181);
    EXPECT_FALSE(Shown(*page, 1211));
    // Default Settings leaves the command set at TSPL and does not count it as chosen. The file
    // mode therefore stays.
    EXPECT_EQ(page->IndexOf(1050), J49::Tspl);
    EXPECT_FALSE(page->IsChosen(1050));

    ChooseText(*page, 1050, "CPCL/CPCLU指令集");
    // Any other command set, CPCL included, brings slot mode back.
    EXPECT_TRUE(Shown(*page, 1211));
    EXPECT_TRUE(page->LabelOf(1211)->isVisibleTo(page.get()));
    for (int id : J49::kFileControls)
        EXPECT_FALSE(Shown(*page, id)) << id;
}

// --- Against fake printers ---

TEST_F(J49Timed, DefaultSettingsReachAPrinterOnComAsTheGoldenBatch)
{
    MakePage(kJ49Com);
    Click(*page, 1181);
    BoxRecorder boxes;
    Click(*page, 1030);
    EXPECT_EQ(boxes.Texts(), QStringList({platform::LoadStringId(sid::SetCompleted)}));
    // The bytes the fake COM printer receives must equal the fixture the batch test compares
    // against.
    ExpectReceived(com, ReadFixture("j49_default_com_2052.hex"));
    ExpectIdle(*page);
}

TEST_F(J49Timed, NothingChosenOpensNoPort)
{
    MakePage(kJ49Usb);
    // An unchanged session id afterwards proves the port was never opened.
    const quint64 session = page->m_port.SessionId();
    BoxRecorder boxes;
    Click(*page, 1030);
    EXPECT_EQ(boxes.Texts(), QStringList({platform::LoadStringId(sid::NoSettingItems)}));
    EXPECT_EQ(page->m_port.SessionId(), session);
    // A 200 ms wait with nothing received backs that up on the printer side.
    EXPECT_FALSE(usb.WaitForReceived(1, 200));
}

TEST_F(J49Timed, BypassedChecksLetTheSetGoOnButASerialNumberThatDoesNotFitStopsIt)
{
    MakePage(kJ49Usb);
    // 577 dots collects its message; the bypass flag lets the Set go on.
    Choose(*page, 1067, 1);
    // 577 dots is 0x241. The collected limit message is passed over and the item goes out as 1B 68
    // 01 02 41.
    Type(*page, 1068, "577");
    BoxRecorder boxes;
    Click(*page, 1030);
    EXPECT_EQ(boxes.Texts(), QStringList({platform::LoadStringId(sid::SetCompleted)}));
    ExpectReceived(usb, Envelope(QByteArray::fromHex("1B68010241")));
    ExpectIdle(*page);

    // 33 characters: the message, nothing opened or sent.
    usb.ClearRecords();
    Choose(*page, 1052, 1);
    Type(*page, 1051, QString(33, QLatin1Char('A')));
    const quint64 session = page->m_port.SessionId();
    Click(*page, 1030);
    // A 33-character serial number stops the Set and shows the width message joined before the
    // serial one.
    EXPECT_EQ(boxes.Texts().last(), QStringLiteral("标签宽度最大为576点！序列号为1到32位！"));
    EXPECT_EQ(page->m_port.SessionId(), session);
    EXPECT_FALSE(usb.WaitForReceived(1, 200));

    // 32 characters go out.
    Type(*page, 1051, QString(32, QLatin1Char('A')));
    Click(*page, 1030);
    EXPECT_EQ(boxes.Texts().last(), platform::LoadStringId(sid::SetCompleted));
    // At 32 characters both items go out in one envelope, the serial item after the width item.
    ExpectReceived(usb, Envelope(QByteArray::fromHex("1B68010241 1B1D20") + QByteArray(32, 'A')));

    // With the bypass flag clear the collected message stops the Set too.
    theApp.m_bSkipValidation = 0;
    Choose(*page, 1052, 0);
    usb.ClearRecords();
    Click(*page, 1030);
    EXPECT_EQ(boxes.Texts().last(), QStringLiteral("标签宽度最大为576点！"));
    EXPECT_FALSE(usb.WaitForReceived(1, 200));
    ExpectIdle(*page);
}

TEST_F(J49Timed, NetOpensNothingForAnyOperation)
{
    FakePrinter net;
    // A listener on the usual raw-print port lets the test count connections the page makes.
    ASSERT_EQ(net.ListenTcp(QStringLiteral("127.0.0.1"), 9100), 9100);
    MakePage(kJ49Net);
    ASSERT_EQ(page->SelectedPortKind(), PORT_NET);
    Choose(*page, 1013, 1);
    const QString failed = platform::LoadStringId(sid::OpenPortFailed);
    // Set, print test, bitmap print and counter reset each report OpenPortFailed on NET. The zero
    // connections afterwards show that none reached the listener.
    for (int button : {1030, 1208, 1033, 1202}) {
        BoxRecorder boxes;
        Click(*page, button);
        EXPECT_EQ(boxes.Texts(), QStringList({failed})) << button;
        ExpectIdle(*page);
    }
    EXPECT_EQ(net.Connections(), 0);
}

TEST_F(J49Timed, ReceiptPrintTestPrintsTheLinesAndTheCountsPagesEachCut)
{
    MakePage(kJ49Com);
    Click(*page, 1208);
    // The fixture holds the receipt lines for the default count of 20.
    ExpectReceived(com, ReadFixture("j49_print_test_escpos.hex"));
    ExpectIdle(*page);

    // No count: the plain box's text, nothing opened.
    ExpectEmptyCountRefused(*page);
}

TEST_F(J49Timed, LabelPrintTestsPrintOneLabelWhateverTheCount)
{
    struct Case {
        const char* set;
        QByteArray label;
    };
    // Each label command set prints one fixed label, whatever the count in 1076.
    const Case cases[] = {
        {"TSPL指令集", "SIZE 40mm,30mm\r\nCLS\r\nTEXT 10,10,\"TSS24.BF2\",0,1,1,\"Print test OK\"\r\n"
                      "CASHDRAWER 0,10,0\r\nPRINT 1\n"},
        {"CPCL/CPCLU指令集", "! 0 200 200 210 1\nTEXT 24 11 30 40 Print test OK\nFORM\nPRINT\n"},
    };
    MakePage(kJ49Usb);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.set);
        usb.ClearRecords();
        ChooseText(*page, 1050, c.set);
        Click(*page, 1208);
        ExpectReceived(usb, c.label);
        ExpectIdle(*page);
    }
}

TEST_F(J49Timed, InterfaceTestSendsItsReceiptsToTheFirstUsbAndToComN)
{
    MakePage(kJ49Com);
    // Checkbox 1182 turns the print test into the interface test, with one receipt per interface.
    page->SetCheck(1182, true);
    BoxRecorder boxes;
    Click(*page, 1208);
    ExpectReceived(usb, InterfaceReceipt("USB"));
    ExpectReceived(com, InterfaceReceipt("COM"));
    EXPECT_TRUE(boxes.boxes.empty());
    ExpectIdle(*page);

    // From USB1 the COM leg is COM1, which does not open: 185; the USB leg as before.
    usb.ClearRecords();
    com.ClearRecords();
    ChooseText(*page, 1000, "USB1");
    Click(*page, 1208);
    // From USB1 the COM leg fails with a box, yet the USB receipt still goes out.
    EXPECT_EQ(boxes.Texts(), QStringList({platform::LoadStringId(sid::SetNetParamsFailed)}));
    ExpectReceived(usb, InterfaceReceipt("USB"));
    EXPECT_FALSE(com.WaitForReceived(1, 200));
    ExpectIdle(*page);
}

TEST_F(J49Timed, StalledWriteEndsThePrintTestWithThePortClosed)
{
    MakePage(kJ49Com);
    page->SetWindowText(1076, "1");
    // The fake printer stops taking bytes. The test ends with no box and the page idle, and the
    // stall is lifted afterwards for teardown.
    com.SetStalled(true);
    BoxRecorder boxes;
    Click(*page, 1208);
    EXPECT_TRUE(boxes.boxes.empty());
    ExpectIdle(*page);
    com.SetStalled(false);
}

TEST_F(J49Timed, SlotBitmapPrintsByFsPAndCpclNeitherDownloadsNorPrints)
{
    MakePage(kJ49Com);
    ChooseText(*page, 1211, "第三张");
    Click(*page, 1033);
    // The slot print is 1C 50 followed by the slot index; 第三张 is index 2.
    ExpectReceived(com, QByteArray::fromHex("1C5002"));
    ExpectIdle(*page);

    com.ClearRecords();
    ChooseText(*page, 1050, "CPCL/CPCLU指令集");
    Click(*page, 1033);
    EXPECT_FALSE(com.WaitForReceived(1, 200));
    ExpectIdle(*page);
    BoxRecorder boxes;
    const quint64 session = page->m_port.SessionId();
    // The download handler is called directly. Under CPCL it shows BitmapDownloadFailed without
    // opening the port.
    page->OnDownloadBitmap();
    EXPECT_EQ(boxes.Texts(), QStringList({platform::LoadStringId(sid::BitmapDownloadFailed)}));
    EXPECT_EQ(page->m_port.SessionId(), session);
    EXPECT_FALSE(com.WaitForReceived(1, 200));
}

TEST_F(J49Timed, ClearPaperDistanceResetsBothCounters)
{
    MakePage(kJ49Com);
    // The helper takes the expected bytes and the success and failure texts the page shows for the
    // printer's reply.
    ExpectReplyReported(*page, com, 1202, "1D 67 30 00 14 00 1D 67 30 00 32 00",
                        "走纸距离与切刀次数清除完成！", "走纸距离与切刀次数清除失败！");
}
