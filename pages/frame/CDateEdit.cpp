#include "pages/frame/CDateEdit.h"

#include <QEvent>
#include <QFontMetrics>
#include <QLineEdit>
#include <QStyle>
#include <QStyleOptionComboBox>

#include <algorithm>

namespace {

// The width a text takes where it is drawn: its advance, or its ink where that reaches further.
int TextWidth(const QFontMetrics& metrics, const QString& text)
{
    return std::max(metrics.horizontalAdvance(text), metrics.boundingRect(text).width());
}

} // namespace

CDateEdit::CDateEdit(QDate date, QWidget* parent)
    : QDateEdit(date, parent)
{
    setCalendarPopup(true);
}

QSize CDateEdit::sizeHint() const
{
    return DatesSizeHint();
}

QSize CDateEdit::minimumSizeHint() const
{
    // As QDateEdit: the edit needs all of its width to show a date whole.
    return DatesSizeHint();
}

void CDateEdit::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::FontChange || event->type() == QEvent::StyleChange ||
        event->type() == QEvent::LocaleChange)
        m_hint = QSize();
    QDateEdit::changeEvent(event);
}

QSize CDateEdit::DatesSizeHint() const
{
    if (m_hint.isValid() && m_hintFormat == displayFormat())
        return m_hint;
    m_hintFormat = displayFormat();
    const QFontMetrics metrics = fontMetrics();
    // The widest date: a week of every month (the month's and the weekday's names where the format
    // shows them), each digit drawn as the font's widest digit.
    QChar widestDigit = QLatin1Char('0');
    for (char digit = '1'; digit <= '9'; ++digit)
        if (TextWidth(metrics, QString(QLatin1Char(digit))) > TextWidth(metrics, QString(widestDigit)))
            widestDigit = QLatin1Char(digit);
    int textWidth = 0;
    for (int month = 1; month <= 12; ++month) {
        for (int day = 22; day <= 28; ++day) {
            QString text = locale().toString(QDate(2000, month, day), displayFormat());
            for (QChar& c : text)
                if (c.isDigit())
                    c = widestDigit;
            textWidth = std::max(textWidth, TextWidth(metrics, text));
        }
    }
    // What the line edit takes besides: its margins of 2 pixels each side, its own text margins and
    // the cursor.
    const QMargins margins = lineEdit()->textMargins();
    const int fieldNeed = textWidth + 2 * 2 + margins.left() + margins.right() + 1;

    // The drop-down date edit is laid out as an editable combo: the edit in its edit field.
    QSize hint = QDateEdit::sizeHint();
    QStyleOptionComboBox option;
    option.initFrom(this);
    option.editable = true;
    option.rect = QRect(QPoint(0, 0), hint);
    const QRect field = style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, this);
    hint.rwidth() += std::max(0, fieldNeed - field.width());
    m_hint = hint;
    return m_hint;
}
