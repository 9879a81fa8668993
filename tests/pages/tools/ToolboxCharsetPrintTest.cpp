// The toolbox's character-set and pattern printouts: their transcripts on the tool port and the line
// port (with the pauses between writes), the printer password they need from the settings, and the
// UTF-8 test on COM1 with its modem-line check and the printer's reply.
#include "tests/pages/tools/ToolboxPrintoutSupport.h"

#include "tests/support/TestModemLines.h"

using namespace pagetest;
using testsupport::FakePrinter;
using testsupport::TestModemLines;

namespace {

class ToolboxCharsetPrintTimed : public toolboxtest::PrintoutTest {
protected:
    // Uninstalls the modem-line fake before the base teardown, so a test that installed it cannot
    // leave it for the next one.
    void TearDown() override
    {
        TestModemLines::Uninstall();
        PrintoutTest::TearDown();
    }
};

QByteArray Password()
{
    // Two prefix bytes, the six digits the tests store under Toolbox/PrinterPassword, and one
    // terminating zero byte: nine bytes in all.
    return QByteArray::fromHex("1bfb") + "123456" + QByteArray(1, '\0');
}

QByteArray Utf8Table()
{
    // U+FE70 to U+FEFF is 144 code points; each takes 3 bytes in UTF-8, giving the 432 checked at
    // the end.
    QString table;
    for (char16_t c = 0xFE70; c <= 0xFEFF; ++c)
        table.append(QChar(c));
    return table.toUtf8();
}

// "\r\n", the Arabic test line, "\r\n\r\n".
QByteArray ArabicLines()
{
    return "\r\n" + QByteArray::fromHex("efba8defba91efbbb4efbbb2") + QByteArray::fromHex("1b4801") + "1234" +
           QByteArray::fromHex("1b4800") + QByteArray::fromHex("efba91efba96") + "\r\n\r\n";
}

} // namespace

TEST_F(ToolboxCharsetPrintTimed, PatternsOnTheToolPortMatchTheirTranscripts)
{
    FakePrinter& com3 = Com(3);
    MakePage();
    const struct {
        int button;
        const char* fixture;
    } cases[] = {
        {2102, "toolbox_lcd_colour_bands.hex"},     {2103, "toolbox_thermal_font_sample.hex"},
        {2104, "toolbox_code_table_without_f.hex"}, {2106, "toolbox_byte_pattern_ten_times.hex"},
        {2107, "toolbox_glyph_columns.hex"},        {2108, "toolbox_damped_curve.hex"},
        {2109, "toolbox_alarm_events.hex"},         {2111, "toolbox_high_codes.hex"},
    };
    for (const auto& c : cases) {
        // No pauses are expected between the writes of these printouts.
        ExpectPrintout(com3, c.button, ReadFixture(c.fixture), {});
        // The tool port must be closed again after each printout.
        EXPECT_FALSE(page->m_hToolPort.IsOpen());
    }
    // The curve's first step, and the sizes the transcripts must have.
    EXPECT_EQ(Hex(ReadFixture("toolbox_damped_curve.hex").left(9)), "1B 27 05 32 32 00 5A 0A 28");
    EXPECT_EQ(ReadFixture("toolbox_lcd_colour_bands.hex").size(), 86 + 53);
    EXPECT_EQ(ReadFixture("toolbox_code_table_without_f.hex").size(), 14 * 15 + 3);
    EXPECT_EQ(ReadFixture("toolbox_byte_pattern_ten_times.hex").size(), 130);
    EXPECT_EQ(ReadFixture("toolbox_high_codes.hex").size(), 128 * 3);
}

TEST_F(ToolboxCharsetPrintTimed, ToolPortThatDoesNotOpenEndsWithoutAMessage)
{
    // A port with no fake behind it, so every open fails.
    MakePage("COM5"); // nothing behind it
    BoxRecorder boxes;
    for (int button : {2102, 2108, 2111})
        ClickAndWait(button);
    EXPECT_TRUE(boxes.Texts().isEmpty());
}

TEST_F(ToolboxCharsetPrintTimed, LinePortTestsWithTheirPauses)
{
    // The password is stored first because button 2105 refuses to run without six digits in this
    // setting.
    platform::SetSettingValue("Toolbox/PrinterPassword", "123456");
    FakePrinter& com3 = Com(3);
    MakePage();
    const struct {
        int button;
        QByteArray expected;
        std::vector<int64_t> pauses;
    } cases[] = {
        {2105, ReadFixture("toolbox_password_code_table.hex"), {}},
        {2134, ReadFixture("toolbox_ascii_print_test.hex"), {500}},
        {2135, QByteArray::fromHex("1b7e"), {500}},
        {2136, ReadFixture("toolbox_big5_font_test.hex"), {100, 100, 100, 100, 100}},
    };
    // Guards the fixture itself, so a truncated transcript cannot pass unnoticed.
    EXPECT_EQ(cases[0].expected.size(), 239);
    for (const auto& c : cases)
        ExpectPrintout(com3, c.button, c.expected, c.pauses);

    // The entry that does not open.
    BoxRecorder boxes;
    // COM6 has no fake either, so the open fails and the box says so.
    ChooseText(*page, Page::kPort, "COM6");
    ClickAndWait(2135);
    EXPECT_EQ(boxes.Texts(), QStringList{"打开串口失败！"});
}

TEST_F(ToolboxCharsetPrintTimed, LineSettingTestsSendNothingOnAParallelPort)
{
    FakePrinter& lpt1 = Lpt1();
    MakePage("LPT1");
    BoxRecorder boxes;
    for (int button : {2133, 2134, 2136}) // the barcode test too
        ClickAndWait(button);
    // Nothing reaches LPT1, no box is shown, and the line port is not left open.
    EXPECT_FALSE(lpt1.WaitForReceived(1, 500));
    EXPECT_TRUE(boxes.Texts().isEmpty());
    EXPECT_FALSE(page->m_hLinePort.IsOpen());
}

TEST_F(ToolboxCharsetPrintTimed, PasswordTestsNeedSixDigitsInTheSettings)
{
    FakePrinter& com1 = Com(1);
    FakePrinter& com3 = Com(3);
    auto lines = TestModemLines::Install();
    // DSR is raised on COM1 so that a line check is not what stops 2122; only the password check
    // can.
    lines->Set(com1.PtyPath(), platform::ModemLines::MS_DSR_ON);
    MakePage();
    BoxRecorder boxes;
    // Empty means the setting is never written. Five digits, seven digits, a letter and a leading
    // space are each rejected.
    for (const char* value : {"", "12345", "1234567", "12a456", " 12345"}) {
        SCOPED_TRACE(value);
        if (*value)
            platform::SetSettingValue("Toolbox/PrinterPassword", value);
        boxes.boxes.clear();
        ClickAndWait(2105);
        ClickAndWait(2122);
        // Each of the two buttons shows one box, and that box names the settings key.
        ASSERT_EQ(boxes.Texts().size(), 2);
        for (const QString& text : boxes.Texts())
            EXPECT_TRUE(text.contains("Toolbox/PrinterPassword")) << text.toStdString();
    }
    EXPECT_FALSE(com3.WaitForReceived(1, 200));
    EXPECT_FALSE(com1.WaitForReceived(1, 200));
    // No line probe means COM1 was never opened, because the password check ends the test first.
    EXPECT_TRUE(lines->Probed().isEmpty()); // COM1 was never opened
}

TEST_F(ToolboxCharsetPrintTimed, Utf8TestOnComOneFollowsTheReply)
{
    platform::SetSettingValue("Toolbox/PrinterPassword", "123456");
    FakePrinter& com1 = Com(1);
    Com(3);
    auto lines = TestModemLines::Install();
    MakePage("COM3"); // the test uses COM1 whatever the toolbox shows
    BoxRecorder boxes;
    const struct {
        const char* name;
        std::optional<uint32_t> lines; // nothing: unreadable
        QByteArray reply;              // empty: silent
        QByteArray expected;
        QString message;
    } cases[] = {
        {"reply O", platform::ModemLines::MS_CTS_ON, "OK", Password() + Utf8Table() + ArabicLines(), "结束"},
        {"reply X", platform::ModemLines::MS_RLSD_ON, "X", Password() + ArabicLines(), "结束"},
        {"silence", platform::ModemLines::MS_DSR_ON, {}, Password(), "结束"},
        {"no line on", 0u, "OK", {}, "错误，打印机未联机!"},
        {"lines unreadable", std::nullopt, "OK", {}, "错误，打印机未联机!"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Lines are set per case on COM1's pty; std::nullopt makes them unreadable.
        if (c.lines)
            lines->Set(com1.PtyPath(), *c.lines);
        else
            lines->SetUnreadable(com1.PtyPath());
        com1.ClearRules();
        com1.ClearRecords();
        // A reply is scripted only for the password, so silence leaves the page polling.
        if (!c.reply.isEmpty())
            com1.ReplyTo(Password(), c.reply);
        boxes.boxes.clear();
        const PauseLog pauses;
        ClickAndWait(2122);
        if (c.expected.isEmpty())
            EXPECT_FALSE(com1.WaitForReceived(1, 500));
        else
            ExpectReceived(com1, c.expected);
        EXPECT_EQ(boxes.Texts(), QStringList{c.message});
        const std::vector<int64_t> taken = pauses.Taken();
        if (c.name == std::string("silence")) {
            // Silence is exactly 100 polls of 50 ms before the test gives up.
            EXPECT_EQ(taken, std::vector<int64_t>(100, 50));
        } else if (!c.expected.isEmpty()) {
            // Polls of 50 ms until the reply, then 200 ms before each line write.
            ASSERT_GE(taken.size(), 4u);
            EXPECT_EQ(std::vector<int64_t>(taken.end() - 3, taken.end()), std::vector<int64_t>(3, 200));
            EXPECT_EQ(std::vector<int64_t>(taken.begin(), taken.end() - 3), std::vector<int64_t>(taken.size() - 3, 50));
        }
    }
    EXPECT_EQ(Utf8Table().size(), 432);
    // 2 + 28 + 4: the opening line break, the 12 + 3 + 4 + 3 + 6 bytes of the test line, and the
    // closing breaks.
    EXPECT_EQ(ArabicLines().size(), 2 + 28 + 4);
}
