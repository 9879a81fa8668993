// The code-table button: the editor belongs to the family that has one and registers its opener.
#include "pages/frame/CModelPage.h"

#include <atomic>

namespace {
std::atomic<CModelPage::CodeTableOpener> g_codeTableOpener{nullptr};
} // namespace

void CModelPage::SetCodeTableOpener(CodeTableOpener opener)
{
    g_codeTableOpener = opener;
}

void CModelPage::OnDownloadCodeTable()
{
    if (const CodeTableOpener open = g_codeTableOpener.load())
        open(*this);
}
