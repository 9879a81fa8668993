// The toolbox's customer sample printouts: what a customer's device typically prints, sent to a
// printer build that replaces or feeds that device's printer. The longer samples are stored data
// (resources "binary/<button>"); the short tests are written out here.
#include "pages/tools/CDialog_Special.h"

#include "platform/Clock.h"
#include "platform/Gbk.h"
#include "ui/ProgramResources.h"

namespace {

constexpr char kToolOpenFailed[] = "端口打开失败";

} // namespace

QByteArray CDialog_Special::StoredSample(int button)
{
    switch (button) {
    case 1231:
    case 2116:
    case 2118:
    case 2131:
    case 2146:
    case 2148:
    case 2154: break;
    default: return {};
    }
    QByteArray data;
    if (!ui::LoadBinaryResource(button, data))
        return {};
    return data;
}

void CDialog_Special::OnSamplePrint(int button)
{
    QByteArray bytes;
    switch (button) {
    case 2119: bytes = QByteArray::fromHex("b20e0988520007000000000702470085"); break;
    case 1231:
        bytes = StoredSample(button);
        if (!bytes.isEmpty())
            bytes += QByteArray::fromHex("1d5601"); // the cut
        break;
    case 2145:
        bytes = QByteArray::fromHex("1d29") +
                platform::ToGbk(QStringLiteral("\n\n传感器测试成功!\nSensor test OK!\n\n")).value_or(QByteArray()) +
                QByteArray::fromHex("1d2a");
        break;
    case 2147:
        bytes = QByteArray::fromHex("1b401b380024202f301b3806321b380032330a1b4a0824202d2e1b380632202f202830310a"
                                    "1b4a081b38062b2c2d2e21282828232a222020220a1b4a101b3800292a2b2c1b3806320a"
                                    "1b4a081b3800242025261b3806321b380027280a1b4a101b66000a202122230a1b4a60");
        break;
    case 2155:
        bytes = QByteArray("Print Test...") + QByteArray::fromHex("0d0a0d0a0d0a1d69201d5642001b700032321b70013232") +
                QByteArray(1, '\0');
        break;
    default: bytes = StoredSample(button); break;
    }
    if (bytes.isEmpty())
        return; // not a sample of this page, or its stored data cannot be read

    if (button == 2148 || button == 2154) {
        if (!OpenFixedLpt1())
            return;
        WriteLinePort(bytes.constData(), static_cast<int>(bytes.size()));
        platform::Clock::SleepMs(100);
        CloseLinePort();
        return;
    }
    const bool atBaud = button == 2145 || button == 2146 || button == 2147 || button == 2155;
    if (!(atBaud ? OpenToolPortAtBaud() : OpenToolPort())) {
        Say(QString::fromUtf8(kToolOpenFailed));
        return;
    }
    WriteToolPort(bytes.constData(), static_cast<int>(bytes.size()));
    CloseToolPort();
}
