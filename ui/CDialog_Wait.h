#pragma once
#include <QDialog>
#include <QString>

class QLabel;

// The modal "please wait" box a page runs while its worker talks to a printer. It has no timer of
// its own: the page's timer animates it through OnProgress and ends it with reject() (IDCANCEL).
class CDialog_Wait : public QDialog {
    Q_OBJECT
public:
    static constexpr int IDD = 183;
    static constexpr int kLabelId = 1262;

    explicit CDialog_Wait(QWidget* parent = nullptr);

    QLabel* m_label = nullptr; // static 1262
    QString m_strLabel;        // the text last shown in 1262
    int m_nTicks = 0;          // progress messages handled

public slots:
    // WM_WAIT_PROGRESS (1027). wParam: the kind of work, non-zero for setting (string 205),
    // 0 for downloading (string 206); lParam: a percentage to show at the next restart of the
    // text, or 0 for none. Returns 0.
    qintptr OnProgress(quintptr wParam, qintptr lParam);

protected:
    void paintEvent(QPaintEvent* event) override;
    // Only the page ends the box (reject): a close request from the window system would leave the
    // page's worker and timers with a box that is gone.
    void closeEvent(QCloseEvent* event) override;
};
