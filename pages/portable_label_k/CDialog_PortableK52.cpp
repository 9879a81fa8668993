/*
 * Makes K52 an F66 variant with its label rows shown, density "2" and its own names, built through
 * F66Table.
 */
#include "pages/portable_label_k/CDialog_PortableK52.h"

const CDialog_PortableF66::Variant CDialog_PortableK52::kVariant{
    .templateId = IDD,
    .modelName = "KX-K52",
    .btName = "K52 BT Printer",
    .labelRows = true,
    .densityWith = 2,
};
const frame::PageTable CDialog_PortableK52::kTable = F66Table(kVariant);

CDialog_PortableK52::CDialog_PortableK52()
    : CDialog_PortableF66(kTable)
{
}
