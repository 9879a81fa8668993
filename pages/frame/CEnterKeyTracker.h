#pragma once
#include <QObject>

// Gives a model page the Enter key's press and release on any of its controls. The application swallows Enter key presses for the whole GUI thread before
// any window sees them (CKestrixApp's key filter), so without this a page could not tell a release
// that ends its own press from one that ends a press inside a message box. Presses go on
// untouched; a release on a page is handed to the page once and consumed (no widget uses it).
class CEnterKeyTracker : public QObject {
    Q_OBJECT
public:
    // Installs the one tracker as the application's newest event filter (newest filters run first),
    // so it sees a press before the key filter swallows it. Each page creation calls it again.
    static void Install();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    using QObject::QObject;
};
