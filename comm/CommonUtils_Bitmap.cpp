// Bitmap files, the NV bitmap item, FS P and the test-logo raster.
#include "comm/CommonUtils.h"

#include "comm/SettingBatch.h"
#include "core/CKestrixApp.h"
#include "parsers/CMyGraphicFile.h"
#include "parsers/NvBitmapItem.h"
#include "platform/OutsideFile.h"
#include "platform/StringTable.h"
#include "platform/WinPath.h"
#include "res/StringIds.h"

#include <QFile>

#include <cstring>
#include <vector>

namespace {

// The local file behind a path the pages give (a Windows path or one picked in a file dialog).
std::string LocalPath(const QString& path)
{
    return QFile::encodeName(platform::MapWindowsPath(path)).toStdString();
}

} // namespace

bool CommonUtils::CheckBitmapFile(const QString& path, int maxWidth, int maxHeight, QString& message)
{
    if (path.isEmpty())
        return false;
    if (!m_bmp.Load(LocalPath(path))) {
        message = platform::OutsideFileRefusal(path, m_bmp.m_readResult, platform::OutsideFile::Bitmap);
        if (message.isEmpty())
            message = platform::LoadStringId(sid::BitmapInvalid);
        return false;
    }
    if (m_bmp.GetColorCount() != 2) {
        message = platform::LoadStringId(sid::BitmapNotMonochrome);
        return false;
    }
    if (theApp.m_bSkipValidation == 0) {
        // The texts name 384 and 1365 whatever limits the page passes.
        if (static_cast<uint32_t>(m_bmp.m_pInfo->biWidth) > static_cast<uint32_t>(maxWidth)) {
            message = platform::LoadStringId(sid::BitmapTooWide);
            return false;
        }
        if (static_cast<uint32_t>(m_bmp.m_pInfo->biHeight) > static_cast<uint32_t>(maxHeight)) {
            message = platform::LoadStringId(sid::BitmapTooHigh);
            return false;
        }
    }
    return true;
}

bool CommonUtils::AddBitmapDownload(SettingBatch& batch, const QString& path, int slot, QString& message,
                                    int /*reserved*/)
{
    if (path.isEmpty())
        return false;
    // The page replaces this with its own result text after the send.
    message = platform::LoadStringId(sid::BitmapDownloadFailed);
    if (!m_bmp.Load(LocalPath(path)))
        return batch.Refuse(SettingBatch::Failure::ValueOutOfRange); // the page sends nothing

    // The rows are taken as one bit per pixel (the page has checked the file first).
    std::vector<uint8_t> item;
    if (parsers::BuildNvBitmapItem(m_bmp, slot, item) != parsers::NvBitmapItemResult::Ok)
        return batch.Refuse(SettingBatch::Failure::ValueOutOfRange);
    // Built whole first and put in one move; an item past the batch's room fails the whole batch.
    return batch.Raw(QByteArray(reinterpret_cast<const char*>(item.data()), static_cast<qsizetype>(item.size())));
}

bool CommonUtils::SendFsP(int n)
{
    const unsigned char fsP[3] = {0x1C, 0x50, static_cast<unsigned char>(n & 0xFF)};
    return SendData(fsP, 3, REPLY_WRITE_ONLY, 0, &m_reply, 0, 0, 0);
}

bool CommonUtils::LoadTestLogo(const QString& path)
{
    if (path.isNull())
        return false;
    CMyGraphicFile image;
    if (!image.Load(LocalPath(path).c_str()))
        return false;
    const int n = image.m_nWidth / 8;
    if (n > 0xFF) // the raster's row length is one byte
        return false;

    QByteArray logo;
    logo.reserve(3 + image.m_nHeight * (4 + n) + 3);
    logo.append("\x1D\x44\x01", 3);
    for (int row = 0; row < image.m_nHeight; ++row) {
        const uint8_t* bits = image.m_pBits + static_cast<size_t>(row) * n;
        bool blank = true;
        for (int i = 0; i < n && blank; ++i)
            blank = bits[i] == 0;
        if (blank)
            continue;
        logo.append("\x15\x01\x16", 3);
        logo.append(static_cast<char>(n));
        for (int i = 0; i < n; ++i)
            logo.append(static_cast<char>(~bits[i]));
    }
    logo.append("\x1D\x44\x00", 3);
    m_testLogo = logo;
    m_testLogoLen = static_cast<int>(logo.size());
    return true;
}
