/*
 * Reads a PageState snapshot. Each getter looks the id up once and falls back when it is absent:
 * index 0, an empty text, a null date, and false for checked, enabled and visible.
 */
#include "pages/frame/PageState.h"

// A missing id reads as 0, while an entry created by operator[] and never set keeps the Control
// default of -1.
int PageState::index(int id) const
{
    const auto it = m_controls.find(id);
    return it == m_controls.end() ? 0 : it->second.index;
}

QString PageState::text(int id) const
{
    const auto it = m_controls.find(id);
    return it == m_controls.end() ? QString() : it->second.text;
}

bool PageState::checked(int id) const
{
    const auto it = m_controls.find(id);
    return it != m_controls.end() && it->second.checked;
}

bool PageState::enabled(int id) const
{
    const auto it = m_controls.find(id);
    return it != m_controls.end() && it->second.enabled;
}

bool PageState::visible(int id) const
{
    const auto it = m_controls.find(id);
    return it != m_controls.end() && it->second.visible;
}

QDate PageState::date(int id) const
{
    const auto it = m_controls.find(id);
    return it == m_controls.end() ? QDate() : it->second.date;
}
