#pragma once
// What the tests of J49 and of the page built on it (J46F) share: the page on the kit's tree (COM3
// a file, USB1, NET), the page on scaled time with fake printers behind ptys presented as COM3 and
// USB1, and a recorder of the developer traces.
#include "tests/pages/PageTestSupport.h"

#include "pages/all_in_one/CDialog_J49.h"
#include "platform/DebugTrace.h"
#include "platform/StringTable.h"
#include "res/StringIds.h"

#include <QLoggingCategory>

namespace pagetest {

using J49 = CDialog_J49;

// The entries the page lists on the kit's tree: COM3, USB1, NET.
constexpr int kJ49Com = 0;
constexpr int kJ49Usb = 1;
constexpr int kJ49Net = 2;

// The page on the kit's tree, under a Chinese UI and locale 2052.
class J49Page : public TreePageTest<J49> {
protected:
    bool Shown(const J49& page, int id) const { return page.GetDlgItem(id)->isVisibleTo(&page); }
};

// Scaled time: a suite using it ends in "Timed".
class J49Timed : public ComUsbPageTest<J49> {
protected:
    void TearDown() override
    {
        theApp.m_bSkipValidation = 1;
        ComUsbPageTest<J49>::TearDown();
    }
    testsupport::FakePrinter& PrinterOf(int entry) { return entry == kJ49Usb ? usb : com; }
};

// The developer traces written while an instance lives.
class TraceRecorder {
public:
    TraceRecorder()
    {
        s_lines = &lines;
        Category().setEnabled(QtDebugMsg, true);
        m_previous = qInstallMessageHandler(&Record);
    }
    ~TraceRecorder()
    {
        qInstallMessageHandler(m_previous);
        Category().setEnabled(QtDebugMsg, false);
        s_lines = nullptr;
    }
    TraceRecorder(const TraceRecorder&) = delete;
    TraceRecorder& operator=(const TraceRecorder&) = delete;

    QStringList lines;

private:
    // The category object itself; the program only ever reads it.
    static QLoggingCategory& Category() { return const_cast<QLoggingCategory&>(lcKestrixTrace()); }
    static void Record(QtMsgType, const QMessageLogContext& context, const QString& text)
    {
        if (s_lines && context.category && QByteArray(context.category) == "kestrix.trace")
            s_lines->append(text);
    }
    static inline QStringList* s_lines = nullptr;
    QtMessageHandler m_previous = nullptr;
};

// The traces a page of the J49 kind writes while it is created, with its class name.
inline QStringList CreationTraces(const char* className)
{
    QStringList lines;
    for (const char* step : {"OnInitDialog enter! \r\n", "OnInitDialog First!\r\n", "OnInitDialog First! 111\r\n",
                             "OnInitDialog Second! \r\n", "InitOrDefault enter \r\n", "InitOrDefault leave \r\n"})
        lines << QStringLiteral("devtag %1::%2").arg(QString::fromLatin1(className), QString::fromLatin1(step));
    return lines;
}

} // namespace pagetest
