#include "pages/frame/MacEdits.h"

#include <QFontMetrics>
#include <QLineEdit>

#include <algorithm>

namespace frame {

void KeepUpperCase(QLineEdit* edit)
{
    QObject::connect(edit, &QLineEdit::textChanged, edit, [edit](const QString& text) {
        const QString upper = text.toUpper();
        if (upper != text) {
            const int cursor = edit->cursorPosition();
            edit->setText(upper);
            edit->setCursorPosition(cursor);
        }
    });
}

void CenterOctetText(QLineEdit* edit)
{
    edit->setAlignment(Qt::AlignCenter);
    edit->setFixedWidth(QFontMetrics(edit->font()).horizontalAdvance(QStringLiteral("WW")) + 12);
}

void FitWholeMacAddress(QLineEdit* edit)
{
    // The text, the frame, the edit's margins and the caret, as the page's edits count them.
    const int width = QFontMetrics(edit->font()).horizontalAdvance(QStringLiteral("DD:DD:DD:DD:DD:DD")) + 16;
    edit->setFixedWidth(std::max(edit->minimumWidth(), width));
}

void OnMacEditChange(const QLineEdit* edit, QLineEdit* next)
{
    if (!edit || !next || edit->text().size() != 2)
        return;
    next->setFocus(Qt::OtherFocusReason);
    // The selection puts the caret at the text's end, which a line edit keeps in view.
    next->setSelection(0, static_cast<int>(next->text().size()));
}

} // namespace frame
