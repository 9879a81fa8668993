/*
 * Builds the arrow pair as two stacked tool buttons without margins, each sending its clicks
 * (repeated while held) through Step with kUp or kDown, so the buttons and the Up and Down keys
 * all emit deltaPos the same way.
 */
#include "ui/CSpinButton.h"

#include <QKeyEvent>
#include <QToolButton>
#include <QVBoxLayout>

CSpinButton::CSpinButton(QWidget* parent)
    : QWidget(parent)
{
    // Strong focus lets keyPressEvent receive the arrow keys.
    setFocusPolicy(Qt::StrongFocus);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    const auto arrow = [this, layout](Qt::ArrowType type, int delta) {
        auto* button = new QToolButton(this);
        button->setArrowType(type);
        button->setAutoRepeat(true);
        // The buttons take no focus, so it stays on the pair.
        button->setFocusPolicy(Qt::NoFocus);
        button->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Expanding);
        button->setFixedWidth(18);
        button->setAccessibleName(type == Qt::UpArrow ? QStringLiteral("Up") : QStringLiteral("Down"));
        connect(button, &QToolButton::clicked, this, [this, delta] { Step(delta); });
        layout->addWidget(button);
        return button;
    };
    m_up = arrow(Qt::UpArrow, kUp);
    m_down = arrow(Qt::DownArrow, kDown);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Preferred);
}

void CSpinButton::Step(int delta)
{
    emit deltaPos(delta);
}

void CSpinButton::keyPressEvent(QKeyEvent* event)
{
    switch (event->key()) {
    case Qt::Key_Up:
        Step(kUp);
        break;
    case Qt::Key_Down:
        Step(kDown);
        break;
    default:
        // Other keys go to the default handling.
        QWidget::keyPressEvent(event);
        break;
    }
}
