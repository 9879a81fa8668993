/*
 * Builds the QV-K42 page by handing the H45 page a table made from template 287 and the QV-K42
 * default texts.
 */
#include "pages/portable_label_h/CDialog_PortableK44.h"

const frame::PageTable CDialog_PortableK44::kTable =
    CDialog_PortableH45::MakeTable(IDD, "BRAXEN", "QV-K42", "QV-K42 BT Printer");

CDialog_PortableK44::CDialog_PortableK44()
    : CDialog_PortableH45(kTable)
{
}
