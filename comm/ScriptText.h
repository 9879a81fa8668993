#pragma once
#include <QString>

// A text that the program places inside a printer command (a quoted TSPL/CPCL text, a file name,
// the value of an AT command): a quote, CR, LF or any other control character would end the
// command early and start one the operator never asked for, so such a text is refused.
inline bool IsPlainScriptText(const QString& text)
{
    for (const QChar c : text) {
        if (c == QLatin1Char('"') || c.category() == QChar::Other_Control)
            return false;
    }
    return true;
}
