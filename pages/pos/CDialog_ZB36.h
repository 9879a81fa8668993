#pragma once
#include "pages/pos/CDialog_POSE4.h"

// The page of the 80 mm model sold under the BRAXEN brand as QV-Z68 (template 289, Chinese only):
// the POSE4 page without the take-paper settings, with the cloud-print (3G) group in use and the
// customer's texts. Its template's language and speed lists stay as they are, and the print
// width, paper width and DHCP are settings of this model.
class CDialog_ZB36 : public CDialog_POSE4 {
    Q_OBJECT
public:
    static constexpr int IDD = 289;
    static const frame::PageTable kTable;

    CDialog_ZB36();

protected:
    // No model handler here: the print width, paper width and DHCP shown with their labels, and
    // the widths' defaults with Default Settings checked ("72mm/576Dot", "80票据纸").
    void LoadModelLists() override;
};
