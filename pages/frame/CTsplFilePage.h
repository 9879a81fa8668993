#pragma once
#include "pages/frame/CModelPage.h"
#include "pages/frame/LabelFiles.h"

namespace frame {

// The ids of a page's file-name edits.
struct TsplNameEdits {
    int download = kDownloadNameEdit;
    int print = kPrintNameEdit;
    int remove = kDeleteNameEdit;
};

// A page whose printer keeps bitmaps as named files (TSPL): the texts of the bitmap panel's three
// file-name edits, exchanged with those edits, and the file buttons "移动", "FILES" and "删除" (the
// name of the delete edit, KILL F with the FLASH box 1290 ticked), which every such page answers
// alike: MoveTsplFiles, ListTsplFiles, DeleteTsplFile.
class CTsplFilePage : public CModelPage {
    Q_OBJECT
public:
    // From the run's thread: `path` taken as the print test takes its picture, `name` the download
    // name and the print name (both edits show it).
    void UseTestPicture(const QString& path, const QString& name) override;

    // The texts of the download, print and delete name edits.
    QString m_strDownloadName;
    QString m_strPrintName;
    QString m_strDeleteName;

protected:
    explicit CTsplFilePage(const PageTable& table, TsplNameEdits edits = {});

    // The file buttons; any other id goes to the frame.
    void OnPageCommand(int id) override;
    void DoDataExchange(bool save) override;

    const TsplNameEdits m_nameEdits;

private:
    // The three names alone, into the members (`save`) or into the edits.
    void ExchangeNames(bool save);
};

} // namespace frame
