#include "core/CKestrixApp.h"

#include <QApplication>

int main(int argc, char** argv)
{
    // theDayLog and theApp already exist: they are static objects built in that order.
    QApplication app(argc, argv);
    theApp.InitInstance();
    return theApp.ExitInstance();
}
