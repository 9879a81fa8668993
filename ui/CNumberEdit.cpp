/*
 * keyPressEvent passes each key that produces a single character to OnChar. When OnChar inserts
 * the point itself, the event is accepted and QLineEdit never sees it; otherwise QLineEdit's own
 * handling runs as usual.
 */
#include "ui/CNumberEdit.h"

#include <QKeyEvent>

#include <algorithm>

CNumberEdit::CNumberEdit(QWidget* parent) : QLineEdit(parent) {}

void CNumberEdit::keyPressEvent(QKeyEvent* event)
{
    const QString typed = event->text();
    if (typed.size() == 1 && OnChar(typed.at(0))) {
        event->accept();
        return;
    }
    QLineEdit::keyPressEvent(event);
}

bool CNumberEdit::OnChar(QChar c)
{
    const QString current = text();
    // A key that is not a point, an empty text, a text that already holds a point, or a read-only
    // edit all return false and take the default path.
    if (c != QLatin1Char('.') || current.isEmpty() || current.contains(QLatin1Char('.')) || isReadOnly())
        return false;

    int start = cursorPosition();
    int end = start;
    if (hasSelectedText()) {
        start = selectionStart();
        end = start + static_cast<int>(selectedText().size());
    }
    const int at = std::clamp(start, 0, static_cast<int>(current.size()));
    QString changed = current;
    changed.insert(at, QLatin1Char('.'));
    // setText clears the selection and moves the caret, and it does not emit textEdited. That is
    // why both the signal and the selection are restored by hand afterwards.
    setText(changed);
    // The operator typed it: pages that follow operator edits see it as an edit.
    emit textEdited(text());
    // For example, "1234" with "23" selected (start 1, length 2) becomes "1.234" with "23" still
    // selected from 2. With a caret at 2, "12" becomes "12." with the caret at 3.
    if (end > start)
        setSelection(start + 1, end - start); // the caret stays at the selection's end
    else
        setCursorPosition(start + 1);
    return true;
}
