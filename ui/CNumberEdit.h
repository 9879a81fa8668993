#pragma once
#include <QLineEdit>

// An edit for decimal numbers that inserts the first decimal point itself: a point typed into a
// non-empty text without one goes in before the selection (the selection stays and moves one
// character right). Every other key, and a point into an empty text or a text that has one, gets
// the edit's own handling.
class CNumberEdit : public QLineEdit {
    Q_OBJECT
public:
    explicit CNumberEdit(QWidget* parent = nullptr);

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    // WM_CHAR of the point; false when the default handling is to run.
    bool OnChar(QChar c);
};
