#include "ui/CNumberEdit.h"

#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

TEST(CNumberEdit, InsertsTheFirstPointItselfBeforeTheSelection)
{
    const struct {
        const char* what;
        QString text;
        int selStart;
        int selLength; // 0: just a caret at selStart
        QString after;
        int afterStart;
        QString afterSelected;
        int afterCursor;
    } cases[] = {
        {"caret at the end", "12", 2, 0, "12.", 3, "", 3},
        {"caret inside", "1234", 1, 0, "1.234", 2, "", 2},
        {"caret at the start", "5", 0, 0, ".5", 1, "", 1},
        // The selection is not replaced: the point goes in before it and the selection moves along.
        {"selection kept", "1234", 1, 2, "1.234", 2, "23", 4},
    };
    for (const auto& c : cases) {
        CNumberEdit edit;
        edit.setText(c.text);
        if (c.selLength > 0)
            edit.setSelection(c.selStart, c.selLength);
        else
            edit.setCursorPosition(c.selStart);
        QSignalSpy edited(&edit, &QLineEdit::textEdited);
        QTest::keyClick(&edit, '.');
        EXPECT_EQ(edit.text(), c.after) << c.what;
        EXPECT_EQ(edit.selectedText(), c.afterSelected) << c.what;
        if (!c.afterSelected.isEmpty()) {
            EXPECT_EQ(edit.selectionStart(), c.afterStart) << c.what;
        }
        EXPECT_EQ(edit.cursorPosition(), c.afterCursor) << c.what;
        // Pages follow operator edits through textEdited: the point counts as one.
        EXPECT_EQ(edited.count(), 1) << c.what;
    }
}

TEST(CNumberEdit, OtherKeysAndFurtherPointsGetTheEditsOwnHandling)
{
    CNumberEdit edit;
    QTest::keyClicks(&edit, "12.5");
    EXPECT_EQ(edit.text(), "12.5");
    // A second point is typed the ordinary way.
    QTest::keyClick(&edit, '.');
    EXPECT_EQ(edit.text(), "12.5.");
    // So is a point into an empty field, and letters go in like digits.
    CNumberEdit empty;
    QTest::keyClicks(&empty, ".x7");
    EXPECT_EQ(empty.text(), ".x7");
    // With a selection, the ordinary handling replaces it (the own insertion never does).
    CNumberEdit withPoint;
    withPoint.setText("1.25");
    withPoint.setSelection(2, 2);
    QTest::keyClick(&withPoint, '.');
    EXPECT_EQ(withPoint.text(), "1..");
    QTest::keyClick(&withPoint, Qt::Key_Backspace);
    EXPECT_EQ(withPoint.text(), "1.");
}

TEST(CNumberEdit, ReadOnlyEditTakesNoPoint)
{
    CNumberEdit edit;
    edit.setText("12");
    edit.setReadOnly(true);
    QTest::keyClick(&edit, '.');
    EXPECT_EQ(edit.text(), "12");
}
