#pragma once
#include <cstdint>

class CKestrixDlg;

// The status sink of one update download: it lives on the update thread's stack for that
// download and moves the main window's progress bar while a program file comes in.
class CCallback {
public:
    explicit CCallback(CKestrixDlg* owner) : m_pOwner(owner) {}

    // Bytes received so far and the expected total (0 when unknown). In the download phase the
    // progress bar goes to progress * 100 / maximum (0 while the total is unknown); in the check
    // phase nothing happens. Never aborts the transfer.
    void OnProgress(int64_t progress, int64_t progressMax);

private:
    CKestrixDlg* m_pOwner;
    int m_nLastPos = -1; // the position last set, so the GUI thread is asked only on a change
};
