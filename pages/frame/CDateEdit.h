#pragma once
#include <QDate>
#include <QDateEdit>
#include <QSize>
#include <QString>

// The date picker of the model pages: a date edit that drops a calendar, as wide as the widest date
// it shows in the font it shows it in. QDateEdit leaves beside its range's last date a space and
// 2 pixels, where its edit takes 5 (its margins and the cursor) and the edit field is a pixel short
// of that room: in a font with a narrow space (WenQuanYi Micro Hei, which a Chinese system takes
// for Latin too) the date is cut.
class CDateEdit : public QDateEdit {
public:
    explicit CDateEdit(QDate date, QWidget* parent = nullptr);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void changeEvent(QEvent* event) override;

private:
    QSize DatesSizeHint() const;

    mutable QSize m_hint;          // invalid until computed for the current font and style
    mutable QString m_hintFormat;  // the display format m_hint was computed for
};
