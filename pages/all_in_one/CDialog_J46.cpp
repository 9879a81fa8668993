/*
 * Builds the J46 page's table from J41's settings with its own model and speed list, and
 * constructs the page on it.
 */
#include "pages/all_in_one/CDialog_J46.h"

// The speed list gets "不设置" in front, so speedWith 2 picks "150mm/s".
const frame::PageTable CDialog_J46::kTable = CDialog_J41_NEW::J41Table({
    .templateId = IDD,
    .model = "KX-J46",
    .speeds = {"100mm/s", "150mm/s", "180mm/s", "200mm/"},
    .speedWith = 2, // "150mm/s"
});

CDialog_J46::CDialog_J46()
    : CDialog_J41_NEW(kTable)
{
}
