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

void CPageCombo::SetWidthFromItems()
{
    m_fromItems = true;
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
    return m_fromItems ? ItemsSizeHint() : QComboBox::sizeHint();
}

QSize CPageCombo::minimumSizeHint() const
{
    // Fitted to the items, the combo needs all of its width: QComboBox gives the same for both hints.
    return m_fromItems ? ItemsSizeHint() : QComboBox::minimumSizeHint();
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
    // The page's items are text only. An item is drawn over its advance, which can reach past
    // its ink (a full-width bracket at its end), so the wider of the two counts.
    const QFontMetrics metrics = fontMetrics();
    int textWidth = 0;
    for (int i = 0; i < count(); ++i) {
        const QString text = itemText(i);
        textWidth = std::max({textWidth, metrics.boundingRect(text).width(), metrics.horizontalAdvance(text)});
    }
    if (count() == 0)
        textWidth = 7 * metrics.horizontalAdvance(QLatin1Char('x'));
    const int textHeight = std::max(static_cast<int>(std::ceil(QFontMetricsF(metrics).height())), 14) + 2;

    QStyleOptionComboBox option;
    initStyleOption(&option);
    m_itemsHint = style()->sizeFromContents(QStyle::CT_ComboBox, &option, QSize(textWidth, textHeight), this);
    return m_itemsHint;
}
