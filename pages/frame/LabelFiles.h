#pragma once
#include <QString>

#include <array>

class CModelPage;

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

} // namespace frame
