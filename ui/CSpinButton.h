#pragma once
#include <QWidget>

class QToolButton;

// An up/down button pair beside an edit, without a value of its own: each press of an arrow
// reports a step as a standard up-down control does, -1 for the up arrow and +1 for the down
// arrow. What a step means is up to the receiver (it usually changes the edit's number). Held
// down, an arrow repeats; the Up and Down keys step too while the pair has the focus.
class CSpinButton : public QWidget {
    Q_OBJECT
public:
    static constexpr int kUp = -1;
    static constexpr int kDown = 1;

    explicit CSpinButton(QWidget* parent = nullptr);

    // Reports one step, as a press of the up (kUp) or down (kDown) arrow does; any other delta is
    // passed on as it is.
    void Step(int delta);

signals:
    // UDN_DELTAPOS: the step asked for.
    void deltaPos(int delta);

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    QToolButton* m_up = nullptr;
    QToolButton* m_down = nullptr;
};
