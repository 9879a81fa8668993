#pragma once
#include <QComboBox>

// The combo box of the model pages: it tells the page when its list is about to drop down
// (CBN_DROPDOWN), before the list is shown, and keeps a minimum width for that list.
class CPageCombo : public QComboBox {
    Q_OBJECT
public:
    explicit CPageCombo(QWidget* parent = nullptr);

    // The drop-down list is at least this wide, or as wide as the combo when that is wider.
    void SetDroppedWidth(int pixels);
    int DroppedWidth() const { return m_droppedWidth; }

    void showPopup() override;

signals:
    void dropDown();

private:
    int m_droppedWidth = 0;
};
