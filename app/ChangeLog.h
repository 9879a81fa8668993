#pragma once
#include <QString>

// The program's change history that Help shows on the "特殊版本" item: 17 entries, each a head line
// "(n)--->date: version:v \r\n" and its change lines "\tk.text\r\n", joined without separators.
QString BuiltInChangeLog();
