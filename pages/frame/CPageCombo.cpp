#include "pages/frame/CPageCombo.h"

#include <QAbstractItemView>
#include <QEvent>
#include <QFontMetrics>
#include <QFontMetricsF>
#include <QStyle>
#include <QStyleOptionComboBox>

#include <algorithm>
#include <cmath>

CPageCombo::CPageCombo(QWidget* parent)
    : QComboBox(parent)
{
}

void CPageCombo::SetDroppedWidth(int pixels)
{
    m_droppedWidth = pixels;
    view()->setMinimumWidth(pixels);
}

void CPageCombo::SetWidthFromItems(int cutAtChars)
{
    m_cutAtChars = std::max(0, cutAtChars);
    if (!m_watchingItems) {
        m_watchingItems = true;
        QAbstractItemModel* items = model();
        connect(items, &QAbstractItemModel::rowsInserted, this, &CPageCombo::ItemsChanged);
        connect(items, &QAbstractItemModel::rowsRemoved, this, &CPageCombo::ItemsChanged);
        connect(items, &QAbstractItemModel::dataChanged, this, &CPageCombo::ItemsChanged);
        connect(items, &QAbstractItemModel::modelReset, this, &CPageCombo::ItemsChanged);
        connect(items, &QAbstractItemModel::layoutChanged, this, &CPageCombo::ItemsChanged);
    }
    ItemsChanged();
}

QSize CPageCombo::sizeHint() const
{
    return m_cutAtChars < 0 ? QComboBox::sizeHint() : ItemsSizeHint();
}

QSize CPageCombo::minimumSizeHint() const
{
    // Fitted to the items, the combo needs all of its width: QComboBox gives the same for both hints.
    return m_cutAtChars < 0 ? QComboBox::minimumSizeHint() : ItemsSizeHint();
}

void CPageCombo::showPopup()
{
    emit dropDown();
    QComboBox::showPopup();
}

void CPageCombo::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::FontChange || event->type() == QEvent::StyleChange)
        m_itemsHint = QSize();
    QComboBox::changeEvent(event);
}

void CPageCombo::ItemsChanged()
{
    m_itemsHint = QSize();
    updateGeometry();
}

QSize CPageCombo::ItemsSizeHint() const
{
    if (m_itemsHint.isValid())
        return m_itemsHint;
    // The page's items are text only; a cut combo keeps room for an icon as QComboBox's
    // AdjustToMinimumContentsLengthWithIcon does.
    const QFontMetrics metrics = fontMetrics();
    const bool cut = m_cutAtChars > 0;
    int widest = 0;
    for (int i = 0; i < count(); ++i)
        widest = std::max(widest, metrics.boundingRect(itemText(i)).width());
    int textWidth = widest;
    if (cut) {
        // Never wider than the widest item itself.
        textWidth = m_cutAtChars * metrics.horizontalAdvance(QLatin1Char('X')) + iconSize().width() + 4;
        if (count() > 0)
            textWidth = std::min(textWidth, widest);
    } else if (count() == 0) {
        textWidth = 7 * metrics.horizontalAdvance(QLatin1Char('x'));
    }
    int textHeight = std::max(static_cast<int>(std::ceil(QFontMetricsF(metrics).height())), 14) + 2;
    if (cut)
        textHeight = std::max(textHeight, iconSize().height() + 2);

    QStyleOptionComboBox option;
    initStyleOption(&option);
    m_itemsHint = style()->sizeFromContents(QStyle::CT_ComboBox, &option, QSize(textWidth, textHeight), this);
    return m_itemsHint;
}
