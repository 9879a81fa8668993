#pragma once
// What the tests of the H-series label pages share: the Default Settings batch of a page on the
// fake device tree, a page on scaled time with fake printers behind ptys presented as COM3 and
// USB1, and the bytes of a TSPL test label as hseries::SendTsplTestLabel sends it.
#include "tests/pages/PageTestSupport.h"

#include "pages/portable_label_h/HSeriesItems.h"
#include "platform/Gbk.h"
#include "tests/parsers/BmpBytes.h"
#include "platform/StringTable.h"
#include "res/StringIds.h"

#include <QByteArray>
#include <QDate>
#include <QFile>
#include <QTemporaryDir>

#include <functional>
#include <memory>

namespace pagetest {

// The entries a page of every port kind lists on the kit's tree: COM3, USB1, NET.
constexpr int kHCom = 0;
constexpr int kHUsb = 1;
constexpr int kHNet = 2;

// The batch of an H page with Default Settings ticked on port entry `entry` of `entries`.
template <class Page>
QByteArray HDefaults(int lcid, int entry, int entries = 3, std::function<void(CModelPage&)> after = {})
{
    return DefaultSettingsBatch<Page>({.lcid = lcid,
                                       .entry = entry,
                                       .entries = entries,
                                       .portKind = entry == kHCom ? PORT_COM : PORT_USB,
                                       .after = after});
}

// An H page under a Chinese UI and locale 2052 on COM3 (a file) and USB1 (TreePageTest).
template <class Page>
using HPage = TreePageTest<Page>;

// A receipt print test as an H page sends it: the short signal-line check over COM, the width
// test lines, the test logo (`logo`, only off COM), `pages` cut test pages and the tail.
inline QByteArray HReceiptTestBytes(int entry, int columns, const QByteArray& logo, int pages)
{
    QByteArray bytes = entry == kHCom ? QByteArray::fromHex("1D6733001403") : QByteArray();
    bytes += WidthTestLines(columns, 5);
    if (entry != kHCom)
        bytes += logo;
    return bytes + CutTestPagesWithTail(pages);
}

// The bytes of `label` with the picture's BITMAP commands `picture` (empty: no picture).
inline QByteArray TsplLabelBytes(const hseries::TsplTestLabel& label, const QByteArray& picture)
{
    QByteArray bytes;
    if (label.size)
        bytes += label.size;
    bytes += "CLS\r\n";
    bytes += picture;
    for (const hseries::TsplText& t : label.texts)
        bytes += "TEXT " + QByteArray::number(t.x) + ',' + QByteArray::number(t.y) + ",\"TSS24.BF2\",0,1,1,\"" +
                 platform::ToGbk(QString::fromUtf8(t.text)).value_or(QByteArray()) + "\"\r\n";
    if (label.closing)
        bytes += label.closing;
    return bytes;
}

// A 64 x 8 two-colour bitmap the bitmap panel accepts, written as `name` into `dir`; its path.
inline QString WriteSmallBmp(const QTemporaryDir& dir, const QString& name)
{
    testbmp::Shape shape;
    shape.width = 64;
    shape.height = 8;
    shape.pixel = [](int r, int i) { return static_cast<uint8_t>(r * 5 + i); };
    const QString path = dir.filePath(name);
    testbmp::Write(QFile::encodeName(path).toStdString(), testbmp::Make(shape));
    return path;
}

// The bytes of the file at `path`.
inline QByteArray FileBytes(const QString& path)
{
    QFile f(path);
    EXPECT_TRUE(f.open(QIODevice::ReadOnly));
    return f.readAll();
}

// Scaled time: a suite using it ends in "Timed".
template <class Page>
class HPageTimed : public ComUsbPageTest<Page> {
protected:
    void TearDown() override
    {
        theApp.m_bSkipValidation = 1;
        ComUsbPageTest<Page>::TearDown();
    }
    // A new page with entry `entry` selected.
    void Make(int entry) { this->MakePage(entry); }
    // The fake printer behind entry `entry`.
    testsupport::FakePrinter& PrinterOf(int entry) { return entry == kHUsb ? this->usb : this->com; }
};

} // namespace pagetest
