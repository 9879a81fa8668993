#pragma once
#include <QByteArray>
#include <QString>

#include <array>
#include <initializer_list>
#include <utility>

class CModelPage;
class CommonUtils;

// The named-file side of the label pages' bitmap panel: a printer that keeps bitmaps as named files
// (TSPL) instead of numbered slots takes a short name for each download, and the panel shows its
// file controls instead of the slot combo while the page talks that language.
namespace frame {

// The name a browsed bitmap is downloaded under: the last part of `path` (after its final "\" or
// "/"), up to its first ".", at most 7 code-page-936 bytes and never half of a two-byte character,
// then ".BMP"; the letters keep their case ("CompanyLogo.bmp" gives "Company.BMP").
QString BitmapDownloadName(const QString& path);

// The label switches that a page's file-control mode disables with the controls: the start
// position 1049 and the mark print offset 1077.
inline constexpr int kStartPositionSwitch = 1049;
inline constexpr int kMarkOffsetSwitch = 1077;

// Shows or hides a page's eight file controls of the bitmap panel together; with
// `disableLabelSwitches` the switches 1049 and 1077 are disabled as well (the page enables them
// again where its language uses them).
void ShowFileControls(CModelPage& page, const std::array<int, 8>& controls, bool show, bool disableLabelSwitches);

// --- The TSPL file operations of the label pages' bitmap panel ---
// Every page with a printer file store sends these requests in the same form; what differs from
// page to page is passed in: the ids of the edits and check boxes an operation reads (read when
// the operator clicks, never a copy kept from earlier) and what an empty print name does. Each
// operation runs on the GUI thread, opens the page's selected port itself (OpenSelectedPort, which
// shows why it failed) and closes it again; no answer of the printer is read. A name a request
// cannot carry whole (a quote, CR, LF or control character, no GBK form, longer than the request
// holds) is refused before anything is opened: the plain message box says why and nothing is sent.
// Message boxes are the plain box (CModelPage::ShowPlainMessage) unless said otherwise.

// The ids of the panel's file controls on most pages: the download name 1292 and its "to FLASH"
// box 1291, the print name 2149, the delete name 2150 and its "FLASH" box 1290.
inline constexpr int kDownloadNameEdit = 1292;
inline constexpr int kDownloadToFlashCheck = 1291;
inline constexpr int kPrintNameEdit = 2149;
inline constexpr int kDeleteNameEdit = 2150;
inline constexpr int kDeleteFromFlashCheck = 1290;
// The file buttons "移动", "FILES" and "删除" (CTsplFilePage answers them).
inline constexpr int kMoveFilesButton = 1204, kListFilesButton = 2123, kDeleteFileButton = 2116;

// What the print of a stored bitmap does when its name edit is empty.
enum class EmptyPrintName {
    MessageOnOpenPort, // the port opened, "请输入要打印的图片名!" shown, the port closed
    Nothing,           // nothing opened, nothing shown
};

// "FILES" (button 2123): the port opened, "FILES\r\n" written, the port closed. The printer's
// list is not read.
void ListTsplFiles(CModelPage& page);
// "移动" (button 1204): the port opened, "MOVE\r\n" written, the port closed; then "移动完成" when
// the request was written, "移动失败" when the write failed; after a failed open only the open's
// own message.
void MoveTsplFiles(CModelPage& page);
// "删除" (button 2116): the edits taken into the page's members (UpdateData), the name of edit
// `nameEdit`; empty: nothing at all. Else the port opened and KILL F,"name" (check box
// `fromFlashCheck` ticked) or KILL "name" written, the port closed. Nothing is shown.
void DeleteTsplFile(CModelPage& page, int nameEdit = kDeleteNameEdit, int fromFlashCheck = kDeleteFromFlashCheck);
// The print of a stored bitmap (button 1033 while the page talks TSPL): the edits taken into the
// members, the name of edit `nameEdit`; empty: as `empty` says. Else the port opened, "CLS\r\n",
// PUTBMP 0,200,"name" CR LF 00 and "PRINT 1,1\r\n" written, the port closed.
void PrintStoredTsplBitmap(CModelPage& page, EmptyPrintName empty, int nameEdit = kPrintNameEdit);

// The named-file bitmap download (button 1032 while the page talks TSPL), in two halves.
// On the GUI thread, before the page opens its port: the name edit `nameEdit` as it reads now
// and `toFlashCheck`; a name of 12 GBK bytes or more shows "位图名称加后缀不能大于11个字符" and
// nothing follows (no result box); a bitmap file `path` that is missing or unreadable shows
// string 150 in the page's box (CModelPage::ShowPageMessage); a refused file or name, why. True with the
// whole DOWNLOAD request in `request`; the page then opens its port and starts its worker.
bool PrepareTsplDownload(CModelPage& page, const QString& path, QByteArray& request,
                         int nameEdit = kDownloadNameEdit, int toFlashCheck = kDownloadToFlashCheck);
// The download button's steps on the GUI thread for a page that talks TSPL: the panel's bitmap
// (CModelPage::m_strBitmapPath) checked with its message, the request prepared as above, the
// selected port opened. True with `request` ready for the page's worker (SendTsplDownload); false
// when a step refused it (its box has been shown).
bool StartTsplDownload(CModelPage& page, QByteArray& request, int nameEdit = kDownloadNameEdit,
                       int toFlashCheck = kDownloadToFlashCheck);
// On the page's worker, on the open port: writes the prepared request in one write (failure text
// 150, no answer read); the result text for the page's box: string 151 when it was written, else 150.
QString SendTsplDownload(CommonUtils& port, const QByteArray& request);

// The print button of the slot panel while the page talks another language than TSPL: the edits
// taken into the members, the selected port opened, FS p of the panel's slot (only with `print`:
// CPCL prints no stored bitmap), the port closed.
void PrintSlotBitmap(CModelPage& page, bool print);

// The page's file-name edits exchanged with its members (a page's DoDataExchange): the edits'
// texts into the members (`save`) or the members into the edits; an id the page lacks is skipped.
void ExchangeEditTexts(CModelPage& page, bool save, std::initializer_list<std::pair<int, QString*>> edits);

} // namespace frame
