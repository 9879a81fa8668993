/*
 * Caches one column of a workbook sheet when it is opened, then steps through it. m_row counts
 * sheet rows from the heading row (0), so it indexes the cache one-based.
 */
#include "platform/WorkbookColumn.h"

#include "platform/Workbook.h"

#include <freexl.h>

namespace platform {

WorkbookColumn::OpenResult WorkbookColumn::Open(Workbook& book, const QString& sheet, const QString& heading)
{
    // Closing first means any failed Open leaves the column at its end, not on the cells of an
    // earlier column.
    Close();
    if (!book.IsOpen())
        return OpenResult::NoSheet;
    QList<std::optional<QString>> cells;
    const int result = book.Read(sheet, heading, &cells);
    if (result == Workbook::kNoColumn)
        return OpenResult::NoColumn;
    if (result != FREEXL_OK)
        return OpenResult::NoSheet; // the sheet cannot be read
    m_book = &book;
    m_cells = std::move(cells);
    m_row = 1;
    return OpenResult::Ok;
}

bool WorkbookColumn::IsOpen() const
{
    return m_book && m_book->IsOpen();
}

void WorkbookColumn::Close()
{
    m_book = nullptr;
    m_cells.clear();
}

void WorkbookColumn::MoveNext()
{
    if (!AtEnd())
        ++m_row;
}

std::optional<QString> WorkbookColumn::Read() const
{
    if (AtEnd())
        return std::nullopt;
    return m_cells[m_row - 1];
}

} // namespace platform
