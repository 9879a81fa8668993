/*
 * A TSPL file page on top of CModelPage: it keeps three name texts tied to the download, print and
 * delete edits, exchanges them along with the base page's data, and routes three page buttons to
 * the TSPL file operations while every other command goes to CModelPage.
 */
#include "pages/frame/CTsplFilePage.h"

namespace frame {

CTsplFilePage::CTsplFilePage(const PageTable& table, TsplNameEdits edits)
    : CModelPage(table)
    , m_nameEdits(edits)
{
}

void CTsplFilePage::UseTestPicture(const QString& path, const QString& name)
{
    // Under RunForAutomation the test picture is taken, one name fills both the download and print
    // texts, and false pushes those texts into the edits.
    RunForAutomation([&] {
        TakeTestPicture(path);
        m_strDownloadName = m_strPrintName = name;
        ExchangeNames(false);
    });
}

void CTsplFilePage::OnPageCommand(int id)
{
    switch (id) {
    case kMoveFilesButton:
        MoveTsplFiles(*this);
        break;
    case kListFilesButton:
        ListTsplFiles(*this);
        break;
    case kDeleteFileButton:
        DeleteTsplFile(*this, m_nameEdits.remove);
        break;
    default:
        CModelPage::OnPageCommand(id);
        break;
    }
}

// The base page's data is exchanged first, then the three name texts in the same direction.
void CTsplFilePage::DoDataExchange(bool save)
{
    CModelPage::DoDataExchange(save);
    ExchangeNames(save);
}

void CTsplFilePage::ExchangeNames(bool save)
{
    ExchangeEditTexts(*this, save,
                      {{m_nameEdits.download, &m_strDownloadName},
                       {m_nameEdits.print, &m_strPrintName},
                       {m_nameEdits.remove, &m_strDeleteName}});
}

} // namespace frame
