// The character-table editor of the impact-compatible micro pages, opened from the page's button.
#include "pages/frame/CModelPage.h"

#include "pages/micro/CMyModalDialog.h"
#include "platform/MessageBox.h"

void CModelPage::OnDownloadCodeTable()
{
    // The editor returns nothing to the page.
    CMyModalDialog editor(*this);
    platform::ExecDialog(editor);
}
