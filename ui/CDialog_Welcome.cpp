/*
 * Builds a frameless splash of fixed size whose only content is a label. The label uses a 35-point
 * font with fallback families and shows WelcomeText with its "\r\n" pairs turned into "\n".
 * paintEvent fills the whole box with one colour, and the text colour is set through the label's
 * palette.
 */
#include "ui/CDialog_Welcome.h"

#include "platform/UiLanguage.h"
#include "ui/DialogUnits.h"

#include <QLabel>
#include <QPainter>

namespace {
const QColor kBackground(0xBB, 0xDB, 0xFF);
const QColor kText(0xF5, 0xF5, 0xF5);
} // namespace

CDialog_Welcome::CDialog_Welcome(QWidget* parent)
    : QDialog(parent, Qt::SplashScreen | Qt::FramelessWindowHint)
{
    const DialogUnits du(font());
    setFixedSize(du.Size(457, 120));

    // A 35-point KaiTi face; where it is missing any large CJK face does.
    m_font.setFamilies({QStringLiteral("KaiTi"), QStringLiteral("楷体"), QStringLiteral("AR PL UKai CN"),
                        QStringLiteral("WenQuanYi Micro Hei")});
    m_font.setPointSize(35);

    m_text = new QLabel(this);
    m_text->setObjectName(QString::number(kTextId));
    m_text->setGeometry(du.Rect(7, 7, 432, 106));
    m_text->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    m_text->setFont(m_font);
    QPalette palette = m_text->palette();
    palette.setColor(QPalette::WindowText, kText);
    m_text->setPalette(palette);
    // WelcomeText keeps the "\r\n" pairs. The label gets single "\n" breaks, so its text differs
    // from WelcomeText() by exactly that replacement.
    QString shown = WelcomeText();
    shown.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    m_text->setText(shown);
}

QString CDialog_Welcome::WelcomeText()
{
    // The language is read on every call, so an override set before the splash is built decides
    // which text it shows.
    if (platform::IsChineseUi())
        return QStringLiteral("欢迎使用Kestrix（2.0043）\r\n正在加载，请稍等......");
    return QStringLiteral("Welcome to use \r\nKestrix(2.0043)\r\nLoading please wait......");
}

void CDialog_Welcome::paintEvent(QPaintEvent*)
{
    QPainter(this).fillRect(rect(), kBackground);
}
