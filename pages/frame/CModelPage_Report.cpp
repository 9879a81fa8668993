// Report lists: rows of texts in columns, the current row handed to the page's handler when the
// operator changes it.
#include "pages/frame/CModelPage.h"

#include <QFontMetrics>
#include <QHeaderView>
#include <QPalette>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QTableWidget>

namespace {
constexpr int kVisibleRows = 6; // the list's least height, in text lines
} // namespace

QWidget* CModelPage::CreateReport(const frame::ControlRow& c)
{
    const int columns = static_cast<int>(c.columns.size());
    auto* report = new QTableWidget(0, columns, this);
    QStringList headings;
    for (const frame::ReportColumn& column : c.columns)
        headings << frame::Text(column.heading);
    report->setHorizontalHeaderLabels(headings);
    report->verticalHeader()->hide();

    // The header only shows the headings: no sorting, no selecting, no resizing, so a column of
    // width 0 stays out of sight.
    QHeaderView* header = report->horizontalHeader();
    header->setSectionsClickable(false);
    header->setHighlightSections(false);
    header->setSectionResizeMode(QHeaderView::Fixed);
    header->setStretchLastSection(false);
    int shownWidth = 0;
    for (int i = 0; i < columns; ++i) {
        const int width = c.columns[static_cast<size_t>(i)].width;
        shownWidth += width;
        if (width > 0)
            report->setColumnWidth(i, width);
        else
            report->setColumnHidden(i, true);
    }
    // Wide enough for the shown columns, also once rows overflow and the vertical scroll bar shows.
    report->setMinimumWidth(shownWidth + 2 * report->frameWidth() + report->verticalScrollBar()->sizeHint().width());

    report->setSelectionBehavior(QAbstractItemView::SelectRows);
    report->setSelectionMode(QAbstractItemView::SingleSelection);
    report->setEditTriggers(QAbstractItemView::NoEditTriggers);
    report->setShowGrid(true);
    report->setWordWrap(false);
    // The selected row keeps its colours while the list has no focus.
    QPalette palette = report->palette();
    for (QPalette::ColorRole role : {QPalette::Highlight, QPalette::HighlightedText})
        palette.setColor(QPalette::Inactive, role, palette.color(QPalette::Active, role));
    report->setPalette(palette);
    report->setMinimumHeight(QFontMetrics(report->font()).height() * kVisibleRows);
    return report;
}

void CModelPage::ConnectReport(const frame::ControlRow& c, QTableWidget* report)
{
    if (c.on == frame::On::None)
        return;
    // Another column of the same row is no change of the row. The page's own filling and clearing
    // block the list's signals (InsertReportRow, ClearReport).
    connect(report, &QTableWidget::currentCellChanged, this, [this, &c](int row, int, int previousRow, int) {
        if (row != previousRow)
            Dispatch(c);
    });
}

int CModelPage::InsertReportRow(int id, int row, const QStringList& texts)
{
    QTableWidget* report = ReportCtrl(id);
    if (!report)
        return -1;
    const QSignalBlocker quiet(report);
    if (row < 0 || row > report->rowCount())
        row = report->rowCount();
    report->insertRow(row);
    for (int column = 0; column < report->columnCount(); ++column) {
        auto* item = new QTableWidgetItem(column < texts.size() ? texts[column] : QString());
        item->setTextAlignment(Qt::AlignCenter);
        report->setItem(row, column, item);
    }
    return row;
}

int CModelPage::ReportRowCount(int id) const
{
    const QTableWidget* report = ReportCtrl(id);
    return report ? report->rowCount() : 0;
}

QString CModelPage::ReportText(int id, int row, int column) const
{
    const QTableWidget* report = ReportCtrl(id);
    const QTableWidgetItem* item = report ? report->item(row, column) : nullptr;
    return item ? item->text() : QString();
}

void CModelPage::ClearReport(int id)
{
    if (QTableWidget* report = ReportCtrl(id)) {
        const QSignalBlocker quiet(report);
        report->setRowCount(0);
    }
}
