/*
 * Turns download byte counts into a 0 to 100 progress bar position and asks the GUI thread to move
 * the bar only when that whole percentage changes.
 */
#include "app/CCallback.h"

#include "app/CKestrixDlg.h"
#include "platform/GuiThread.h"

#include <QProgressBar>

void CCallback::OnProgress(int64_t progress, int64_t progressMax)
{
    if (m_pOwner->m_bCheckPhase != 0)
        return;
    // The cast truncates: 512 of 2048 bytes gives 25, 2047 of 2048 gives 99, and an unknown total
    // of 0 gives 0.
    const int pos = progressMax == 0
                        ? 0
                        : static_cast<int>(static_cast<double>(progress) * 100.0 / static_cast<double>(progressMax));
    if (pos == m_nLastPos)
        return;
    m_nLastPos = pos;
    CKestrixDlg* owner = m_pOwner;
    platform::RunOnGuiThread([owner, pos] { owner->m_progress->setValue(pos); });
}
