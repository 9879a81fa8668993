/*
 * Builds and reads a row of four line edits separated by dot labels. The control keeps no value of
 * its own: every read parses the edits' current text, every write replaces it, and an operator
 * edit only raises fieldEdited.
 */
#include "pages/frame/CIpAddressCtrl.h"

#include <QFontMetrics>
#include <QHBoxLayout>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>

CIpAddressCtrl::CIpAddressCtrl(QWidget* parent)
    : QWidget(parent)
{
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(1);
    // Each field is four zeros wide plus 8 pixels, so three digits fit with room to spare.
    const int fieldWidth = QFontMetrics(font()).horizontalAdvance(QStringLiteral("0000")) + 8;
    for (size_t i = 0; i < m_fields.size(); ++i) {
        if (i > 0)
            layout->addWidget(new QLabel(QStringLiteral("."), this));
        auto* field = new QLineEdit(this);
        field->setMaxLength(3);
        field->setAlignment(Qt::AlignCenter);
        field->setValidator(new QIntValidator(0, 255, field));
        field->setFixedWidth(fieldWidth);
        field->setAccessibleName(QString::number(i + 1));
        // Every field raises the same signal, so a listener learns that the address changed but
        // not which field.
        connect(field, &QLineEdit::textEdited, this, &CIpAddressCtrl::fieldEdited);
        m_fields[i] = field;
        layout->addWidget(field);
    }
    layout->addStretch(1);
    // Focus given to the control goes to the first field.
    setFocusProxy(m_fields[0]);
}

int CIpAddressCtrl::GetAddress(uint8_t& f1, uint8_t& f2, uint8_t& f3, uint8_t& f4) const
{
    uint8_t* out[4] = {&f1, &f2, &f3, &f4};
    int filled = 0;
    for (size_t i = 0; i < m_fields.size(); ++i) {
        const QString text = m_fields[i]->text();
        bool ok = false;
        const int value = text.toInt(&ok);
        *out[i] = ok && value >= 0 && value <= 255 ? static_cast<uint8_t>(value) : 0;
        if (!text.isEmpty())
            ++filled;
    }
    return filled;
}

void CIpAddressCtrl::SetAddress(uint8_t f1, uint8_t f2, uint8_t f3, uint8_t f4)
{
    const uint8_t values[4] = {f1, f2, f3, f4};
    for (size_t i = 0; i < m_fields.size(); ++i)
        m_fields[i]->setText(QString::number(values[i]));
}

void CIpAddressCtrl::ClearAddress()
{
    for (QLineEdit* field : m_fields)
        field->clear();
}

bool CIpAddressCtrl::IsBlank() const
{
    for (const QLineEdit* field : m_fields)
        if (!field->text().isEmpty())
            return false;
    return true;
}

QString CIpAddressCtrl::Text() const
{
    QStringList parts;
    for (const QLineEdit* field : m_fields)
        parts << field->text();
    return parts.join('.');
}

void CIpAddressCtrl::SetText(const QString& text)
{
    const QStringList parts = text.split('.');
    for (size_t i = 0; i < m_fields.size(); ++i) {
        // A short text such as "10.1" leaves fields 3 and 4 blank. Spaces around a part are
        // dropped, and parts past the fourth are ignored.
        const QString part = static_cast<qsizetype>(i) < parts.size() ? parts[static_cast<qsizetype>(i)].trimmed() : QString();
        bool ok = false;
        const int value = part.toInt(&ok);
        // The number is written back, not the typed text, so "007" shows as 7.
        m_fields[i]->setText(ok && value >= 0 && value <= 255 ? QString::number(value) : QString());
    }
}
