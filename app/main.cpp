#include "core/CDayLog.h"
#include "core/CKestrixApp.h"
#include "platform/StringTable.h"

#include <QApplication>
#include <QIcon>
#include <QLabel>

int main(int argc, char** argv)
{
    // theDayLog and theApp already exist: they are static objects built in that order.
    QApplication app(argc, argv);
    app.setWindowIcon(QIcon(":/icons/kestrix.png"));
    QLabel window(QString("Kestrix %1").arg(static_cast<double>(theApp.m_fVersion), 0, 'f', 4));
    window.setWindowTitle(platform::LoadStringId(101));
    window.setMinimumSize(640, 480);
    window.show();
    return app.exec();
}
