#include "platform/WorkbookColumn.h"

#include "platform/Workbook.h"

#include <QLocale>

#include <freexl.h>

namespace platform {
namespace {

bool IsText(const FreeXL_CellValue& v)
{
    return v.type == FREEXL_CELL_TEXT || v.type == FREEXL_CELL_SST_TEXT || v.type == FREEXL_CELL_DATE ||
           v.type == FREEXL_CELL_DATETIME || v.type == FREEXL_CELL_TIME;
}

std::optional<QString> CellText(const void* handle, unsigned row, unsigned short column)
{
    FreeXL_CellValue v;
    if (freexl_get_cell_value(handle, row, column, &v) != FREEXL_OK)
        return std::nullopt;
    if (v.type == FREEXL_CELL_INT)
        return QString::number(v.value.int_value);
    if (v.type == FREEXL_CELL_DOUBLE)
        return QString::number(v.value.double_value, 'f', QLocale::FloatingPointShortest);
    if (IsText(v) && v.value.text_value)
        return QString::fromUtf8(v.value.text_value);
    return std::nullopt; // empty, or a type this reader does not know
}

} // namespace

WorkbookColumn::OpenResult WorkbookColumn::Open(Workbook& book, const QString& sheet, const QString& heading)
{
    Close();
    const void* handle = book.m_handle;
    if (!handle)
        return OpenResult::NoSheet;
    unsigned int sheets = 0;
    if (freexl_get_info(handle, FREEXL_BIFF_SHEET_COUNT, &sheets) != FREEXL_OK)
        return OpenResult::NoSheet;
    bool selected = false;
    for (unsigned int i = 0; i < sheets && i <= 0xFFFF && !selected; ++i) {
        const char* name = nullptr;
        if (freexl_get_worksheet_name(handle, static_cast<unsigned short>(i), &name) == FREEXL_OK && name &&
            QString::fromUtf8(name) == sheet)
            selected = freexl_select_active_worksheet(handle, static_cast<unsigned short>(i)) == FREEXL_OK;
    }
    if (!selected)
        return OpenResult::NoSheet;

    unsigned int rows = 0;
    unsigned short columns = 0;
    if (freexl_worksheet_dimensions(handle, &rows, &columns) != FREEXL_OK || rows == 0)
        return OpenResult::NoColumn;
    for (unsigned short c = 0; c < columns; ++c) {
        FreeXL_CellValue v;
        if (freexl_get_cell_value(handle, 0, c, &v) != FREEXL_OK || !IsText(v) || !v.value.text_value ||
            QString::fromUtf8(v.value.text_value) != heading)
            continue;
        m_book = &book;
        m_column = c;
        m_row = 1;
        m_endRow = 1;
        for (unsigned int r = rows; r > 1; --r) {
            FreeXL_CellValue cell;
            if (freexl_get_cell_value(handle, r - 1, c, &cell) != FREEXL_OK || cell.type != FREEXL_CELL_NULL) {
                m_endRow = r;
                break;
            }
        }
        return OpenResult::Ok;
    }
    return OpenResult::NoColumn;
}

bool WorkbookColumn::IsOpen() const
{
    return m_book && m_book->m_handle;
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
    return CellText(m_book->m_handle, m_row, m_column);
}

} // namespace platform
