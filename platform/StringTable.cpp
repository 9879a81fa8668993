/*
 * Loads the tab-separated string table from the Qt resource once, on first use, into a static hash
 * keyed by id. Lookups are answered from it, falling back to the other language when one text is
 * empty.
 */
#include "platform/StringTable.h"

#include "platform/UiLanguage.h"

#include <QFile>
#include <QHash>
#include <QStringList>

#include <mutex>

static void InitKestrixResources()
{
    Q_INIT_RESOURCE(kestrix);
}

namespace platform {
namespace {

struct Entry {
    QString english;
    QString chinese;
};

QString Unescape(const QString& field)
{
    QString out;
    out.reserve(field.size());
    for (int i = 0; i < field.size(); ++i) {
        const QChar c = field[i];
        // A backslash followed by n, r or t becomes newline, carriage return or tab. Before any
        // other character the backslash is dropped and that character kept; a lone backslash at
        // the end is kept.
        if (c == '\\' && i + 1 < field.size()) {
            const QChar n = field[++i];
            if (n == 'n')
                out += '\n';
            else if (n == 'r')
                out += '\r';
            else if (n == 't')
                out += '\t';
            else
                out += n;
        } else {
            out += c;
        }
    }
    return out;
}

const QHash<int, Entry>& Table()
{
    static QHash<int, Entry> table;
    static std::once_flag once;
    // call_once lets concurrent first callers build the table exactly once; if the resource cannot
    // be opened the table stays empty and every id gives empty text.
    std::call_once(once, [] {
        InitKestrixResources();
        QFile file(":/strings.tsv");
        if (!file.open(QIODevice::ReadOnly))
            return;
        const QStringList lines = QString::fromUtf8(file.readAll()).split('\n');
        for (const QString& raw : lines) {
            QString line = raw;
            if (line.endsWith('\r'))
                line.chop(1);
            if (line.isEmpty() || line.startsWith('#'))
                continue;
            const QStringList fields = line.split('\t');
            bool ok = false;
            const int id = fields.value(0).toInt(&ok);
            if (!ok)
                continue;
            // Missing text columns become empty strings; a repeated id replaces the earlier entry.
            table.insert(id, Entry{Unescape(fields.value(1)), Unescape(fields.value(2))});
        }
    });
    return table;
}

} // namespace

QString LoadStringId(int id, bool chinese)
{
    const auto it = Table().constFind(id);
    if (it == Table().constEnd())
        return {};
    if (chinese)
        return it->chinese.isEmpty() ? it->english : it->chinese;
    return it->english.isEmpty() ? it->chinese : it->english;
}

QString LoadStringId(int id)
{
    return LoadStringId(id, IsChineseUi());
}

bool HasStringId(int id)
{
    return Table().contains(id);
}

} // namespace platform
