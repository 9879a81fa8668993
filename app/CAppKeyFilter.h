#pragma once
#include <QObject>

// The application-wide key filter of the application object (CKestrixApp::PreTranslateMessage),
// installed on the QApplication while the main window runs.
class CAppKeyFilter : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
};
