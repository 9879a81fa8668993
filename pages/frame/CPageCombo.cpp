#include "pages/frame/CPageCombo.h"

#include <QAbstractItemView>

CPageCombo::CPageCombo(QWidget* parent)
    : QComboBox(parent)
{
}

void CPageCombo::SetDroppedWidth(int pixels)
{
    m_droppedWidth = pixels;
    view()->setMinimumWidth(pixels);
}

void CPageCombo::showPopup()
{
    emit dropDown();
    QComboBox::showPopup();
}
