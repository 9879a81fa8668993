#pragma once
#include <QComboBox>
#include <QSize>

// The combo box of the model pages: it tells the page when its list is about to drop down
// (CBN_DROPDOWN), before the list is shown, and keeps a minimum width for that list.
//
// It also sizes itself from its items' text. QComboBox builds its drop-down list (a popup frame, a
// list view with its scroll bars) as soon as its size policy is changed or, under AdjustToContents,
// an item is added; a page of many combos would then hold hundreds of widgets it does not show. The
// page's combos keep QComboBox's default policy and answer the size hints themselves, the way
// AdjustToContents computes them (with an item's advance where it is wider than its ink), so the
// list is built when it first drops down.
class CPageCombo : public QComboBox {
    Q_OBJECT
public:
    explicit CPageCombo(QWidget* parent = nullptr);

    // The drop-down list is at least this wide, or as wide as the combo when that is wider.
    void SetDroppedWidth(int pixels);
    int DroppedWidth() const { return m_droppedWidth; }

    // Sizes the combo for its items, now and whenever they change: as wide as the widest item, so
    // that the closed combo shows every item whole.
    void SetWidthFromItems();

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    void showPopup() override;

signals:
    void dropDown();

protected:
    void changeEvent(QEvent* event) override;

private:
    QSize ItemsSizeHint() const;
    void ItemsChanged();

    int m_droppedWidth = 0;
    bool m_fromItems = false;     // false: QComboBox's own size hints
    mutable QSize m_itemsHint;    // invalid until computed for the current items and font
    bool m_watchingItems = false;
};
