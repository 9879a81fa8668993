#include "pages/frame/LabelFiles.h"

#include "pages/frame/CModelPage.h"
#include "platform/Gbk.h"

#include <algorithm>

namespace frame {

namespace {
constexpr int kNameBytes = 7;
} // namespace

QString BitmapDownloadName(const QString& path)
{
    const qsizetype slash = std::max(path.lastIndexOf(QLatin1Char('\\')), path.lastIndexOf(QLatin1Char('/')));
    const QString file = path.mid(slash + 1);
    const QString base = file.left(file.indexOf(QLatin1Char('.')) < 0 ? file.size() : file.indexOf(QLatin1Char('.')));
    // Whole characters only: a cut inside a two-byte character would give the printer a broken name.
    QString name;
    int bytes = 0;
    for (const QChar ch : base) {
        const int n = platform::GbkLength(QString(ch));
        if (n < 0 || bytes + n > kNameBytes)
            break;
        name += ch;
        bytes += n;
    }
    return name + QStringLiteral(".BMP");
}

void ShowFileControls(CModelPage& page, const std::array<int, 8>& controls, bool show, bool disableLabelSwitches)
{
    for (int id : controls)
        page.ShowControl(id, show);
    if (disableLabelSwitches) {
        page.EnableControl(kStartPositionSwitch, false);
        page.EnableControl(kMarkOffsetSwitch, false);
    }
}

} // namespace frame
