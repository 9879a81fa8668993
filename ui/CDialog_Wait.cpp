/*
 * Draws the frameless modal "please wait" box in fixed colours. The constructor sizes the box in
 * dialog units and places a centred, coloured label in it. OnProgress rewrites the label one dot
 * at a time and reloads the string on restarts. paintEvent draws the background, a bitmap and a
 * border. closeEvent refuses close requests, so only reject() ends the box.
 */
#include "ui/CDialog_Wait.h"

#include "platform/StringTable.h"
#include "res/StringIds.h"
#include "ui/DialogUnits.h"

#include <QCloseEvent>
#include <QLabel>
#include <QPainter>

namespace {
const QColor kDialogBackground(0xEE, 0xF2, 0xE8);
const QColor kLabelBackground(0xBB, 0xDB, 0xFF);
const QColor kLabelText(0x21, 0xA1, 0x21);
} // namespace

CDialog_Wait::CDialog_Wait(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint)
{
    const DialogUnits du(font());
    setFixedSize(du.Size(120, 61));
    setModal(true);

    m_label = new QLabel(this);
    m_label->setObjectName(QString::number(kLabelId));
    m_label->setGeometry(du.Rect(9, 33, 97, 8));
    m_label->setAlignment(Qt::AlignCenter);
    m_label->setAutoFillBackground(true);
    QPalette palette = m_label->palette();
    palette.setColor(QPalette::Window, kLabelBackground);
    palette.setColor(QPalette::WindowText, kLabelText);
    m_label->setPalette(palette);
}

qintptr CDialog_Wait::OnProgress(quintptr wParam, qintptr lParam)
{
    // The string is reloaded when m_nTicks is 0, 9, 19, 29 and so on. Every other message reads
    // the text back from the label, so the dot is added to whatever the label shows.
    if (m_nTicks == 0 || m_nTicks % 10 == 9) {
        m_strLabel = platform::LoadStringId(wParam ? sid::WaitSetting : sid::WaitDownloading);
        // The percentage is only added here, so a value sent between restarts is dropped. For
        // example, 45 at message 0 gives "… 45%.", and 50 at message 1 just adds a dot.
        if (lParam != 0)
            m_strLabel += QStringLiteral(" %1%").arg(static_cast<int>(lParam));
    } else {
        m_strLabel = m_label->text();
    }
    ++m_nTicks;
    m_strLabel += '.';
    m_label->setText(m_strLabel);
    return 0;
}

void CDialog_Wait::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), kDialogBackground);
    // The bitmap is painted over the fill and under the border, so the border stays visible at the
    // edge.
    painter.drawPixmap(0, 0, QPixmap(QStringLiteral(":/BITMAP/191")));
    painter.setPen(QColor(0x7F, 0x9D, 0xB9));
    painter.drawRect(rect().adjusted(0, 0, -1, -1)); // the thin border of the box
}

void CDialog_Wait::closeEvent(QCloseEvent* event)
{
    event->ignore();
}
