// Radio buttons (each table row one exclusive group) and report lists (rows of texts in columns,
// the current row to the page's handler on the operator's change only), as the toolbox's
// master/slave choice and the WiFi module page's network list have them.
#include "tests/pages/PageTestSupport.h"

#include "comm/SettingBatch.h"

#include <QHeaderView>
#include <QTableWidget>

#include <vector>

using namespace pagetest;
using frame::On;

namespace {

class RadioReportPage : public CModelPage {
public:
    static const frame::PageTable& Table()
    {
        static const frame::PageTable table = {
            .templateId = 5,
            .groups = {{0,
                        "N-603",
                        nullptr,
                        0,
                        {
                            {frame::Radio(2112, "主设备", On::Page), frame::Radio(2113, "从设备", On::Page)},
                            {frame::Radio(2200, "甲"), frame::Radio(2201, "乙")},
                            {frame::Report(1282,
                                           {{"Ch", 0}, {"SSID", 120}, {"BSSID", 110}, {"Security", 150},
                                            {"Indicator", 0}},
                                           On::Page)},
                        },
                        {}}},
        };
        return table;
    }

    RadioReportPage()
        : CModelPage(Table())
    {
    }
    InputCheck ValidateSettingInputs(const PageState&) const override { return {}; }
    bool BuildSettings(const PageState&, SettingBatch& b, QString&) const override
    {
        return b.Raw({0x1B, 0x09, 0x1B, 0x15});
    }
    void OnPageCommand(int id) override { commands.push_back(id); }

    std::vector<int> commands;
};

class RadioAndReport : public PageTest {
protected:
    const Locale locale{true, 2052};
};

QStringList Column(const CModelPage& page, int id, int column)
{
    QStringList texts;
    for (int row = 0; row < page.ReportRowCount(id); ++row)
        texts << page.ReportText(id, row, column);
    return texts;
}

// The operator clicks the report's row `row`.
void ClickRow(CModelPage& page, int id, int row)
{
    QTableWidget* report = page.ReportCtrl(id);
    const QRect cell = report->visualRect(report->model()->index(row, 1));
    ASSERT_TRUE(cell.isValid());
    QTest::mouseClick(report->viewport(), Qt::LeftButton, {}, cell.center());
}

} // namespace

TEST_F(RadioAndReport, RadiosOfOneRowExcludeEachOtherAndOnlyClicksRunTheHandler)
{
    RadioReportPage page;
    page.Create();
    EXPECT_EQ(SpokenName(page.GetDlgItem(2112)), "主设备");
    EXPECT_EQ(page.GetDlgItem(2112)->accessibleDescription(), "2112");
    page.SetWindowText(2113, "从机");
    EXPECT_EQ(SpokenName(page.GetDlgItem(2113)), "从机"); // as a button, it says what it shows

    page.SetCheck(2112, true);
    page.SetCheck(2200, true);
    EXPECT_TRUE(page.commands.empty());
    PageState s = page.TakeSnapshot();
    EXPECT_TRUE(s.checked(2112));
    EXPECT_FALSE(s.checked(2113));

    Click(page, 2113);
    EXPECT_TRUE(page.IsChecked(2113));
    EXPECT_FALSE(page.IsChecked(2112));
    EXPECT_TRUE(page.IsChecked(2200)); // the other row keeps its choice
    EXPECT_EQ(page.commands, std::vector<int>({2113}));
    s = page.TakeSnapshot();
    EXPECT_FALSE(s.checked(2112));
    EXPECT_TRUE(s.checked(2113));

    // A click on the checked radio leaves it checked; its handler runs for every click.
    Click(page, 2113);
    EXPECT_TRUE(page.IsChecked(2113));
    EXPECT_EQ(page.commands, std::vector<int>({2113, 2113}));

    // The program may check the other one, or uncheck the checked one, and runs no handler.
    page.SetCheck(2112, true);
    EXPECT_TRUE(page.IsChecked(2112));
    EXPECT_FALSE(page.IsChecked(2113));
    page.SetCheck(2112, false);
    EXPECT_FALSE(page.IsChecked(2112));
    EXPECT_FALSE(page.IsChecked(2113));
    EXPECT_FALSE(page.TakeSnapshot().checked(2112));
    EXPECT_EQ(page.commands, std::vector<int>({2113, 2113}));

    // The row excludes again afterwards.
    Click(page, 2112);
    Click(page, 2113);
    EXPECT_FALSE(page.IsChecked(2112));
    EXPECT_TRUE(page.IsChecked(2113));
    EXPECT_EQ(page.commands, std::vector<int>({2113, 2113, 2112, 2113}));
}

TEST_F(RadioAndReport, ReportRowsGoInPlaceAndOnlyTheOperatorsRowChangeRunsTheHandler)
{
    RadioReportPage page;
    page.Create();
    page.show(); // the operator clicks what is on the screen
    QTableWidget* report = page.ReportCtrl(1282);
    ASSERT_NE(report, nullptr);

    // Columns: headings, widths, the zero-width ones not shown; a header that takes no clicks.
    QStringList headings;
    for (int i = 0; i < report->columnCount(); ++i)
        headings << report->horizontalHeaderItem(i)->text();
    EXPECT_EQ(headings, QStringList({"Ch", "SSID", "BSSID", "Security", "Indicator"}));
    EXPECT_TRUE(report->isColumnHidden(0));
    EXPECT_TRUE(report->isColumnHidden(4));
    EXPECT_EQ(report->columnWidth(1), 120);
    EXPECT_EQ(report->columnWidth(2), 110);
    EXPECT_EQ(report->columnWidth(3), 150);
    EXPECT_GE(report->minimumWidth(), 120 + 110 + 150); // the shown columns fit without scrolling
    EXPECT_FALSE(report->horizontalHeader()->sectionsClickable());
    EXPECT_EQ(report->selectionBehavior(), QAbstractItemView::SelectRows);
    EXPECT_EQ(report->selectionMode(), QAbstractItemView::SingleSelection);
    EXPECT_TRUE(report->showGrid());
    EXPECT_EQ(report->palette().color(QPalette::Inactive, QPalette::Highlight),
              report->palette().color(QPalette::Active, QPalette::Highlight));

    // Row 5 of two rows is the end.
    EXPECT_EQ(page.InsertReportRow(1282, 0, {"1", "A", "00:01", "WPA2PSK/AES", "-40"}), 0);
    EXPECT_EQ(page.InsertReportRow(1282, 5, {"2", "B", "00:02", "OPEN/NONE", "-50"}), 1);
    EXPECT_EQ(page.InsertReportRow(1282, 1, {"3", "C", "00:03", "WPAPSK/TKIP", "-60"}), 1);
    EXPECT_EQ(Column(page, 1282, 1), QStringList({"A", "C", "B"}));
    EXPECT_EQ(Column(page, 1282, 3), QStringList({"WPA2PSK/AES", "WPAPSK/TKIP", "OPEN/NONE"}));
    EXPECT_EQ(page.ReportText(1282, 2, 4), "-50");
    EXPECT_EQ(report->item(1, 1)->textAlignment(), static_cast<int>(Qt::AlignCenter));
    EXPECT_TRUE(page.commands.empty());
    EXPECT_EQ(page.TakeSnapshot().index(1282), -1);

    ClickRow(page, 1282, 2);
    EXPECT_EQ(page.commands, std::vector<int>({1282}));
    EXPECT_EQ(page.IndexOf(1282), 2);
    EXPECT_EQ(page.TakeSnapshot().index(1282), 2);
    ClickRow(page, 1282, 2); // the same row again: no change
    EXPECT_EQ(page.commands, std::vector<int>({1282}));
    ClickRow(page, 1282, 0);
    EXPECT_EQ(page.commands, std::vector<int>({1282, 1282}));
    EXPECT_EQ(page.TakeSnapshot().index(1282), 0);

    // Filling before the current row and clearing run nothing.
    page.InsertReportRow(1282, 0, {"4", "D", "00:04", "SHARED/WEP-A", "-70"});
    page.ClearReport(1282);
    EXPECT_EQ(page.ReportRowCount(1282), 0);
    EXPECT_EQ(page.TakeSnapshot().index(1282), -1);
    EXPECT_EQ(page.commands, std::vector<int>({1282, 1282}));

    // After the clearing the operator's first row is a change again.
    page.InsertReportRow(1282, 0, {"5", "E", "00:05", "OPEN/NONE", "-80"});
    ClickRow(page, 1282, 0);
    EXPECT_EQ(page.commands, std::vector<int>({1282, 1282, 1282}));
}
