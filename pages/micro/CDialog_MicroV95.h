#pragma once
#include "pages/micro/CDialog_MicroV93.h"

// The settings page of the V95 panel-mount thermal printer (template 267): the V93 page with the
// heating-element type 1020 and a print test of 48 columns that cuts after every test page.
class CDialog_MicroV95 : public CDialog_MicroV93 {
    Q_OBJECT
public:
    static constexpr int IDD = 267;
    static const frame::PageTable kTable;
    static constexpr int kHeaterType = 1020;

    CDialog_MicroV95();

protected:
    // 1B 72 with the heating-element type's index plus one, while it is past "不设置".
    void AppendPageItems(const PageState& s, SettingBatch& batch) const override;
};
