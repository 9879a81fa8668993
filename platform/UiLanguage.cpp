/*
 * Answers which UI language and locale the program presents, from the system locale unless a test
 * has set an override. The two overrides sit in optionals behind one mutex; each getter copies or
 * checks its override under the lock and reads QLocale only after releasing it. The LCID table is
 * searched both ways: by name in LcidOfLocaleName, by number in SystemLocale.
 */
#include "platform/UiLanguage.h"

#include <QLocale>
#include <QStringList>

#include <mutex>

namespace platform {
namespace {
std::mutex g_mutex;
std::optional<bool> g_chinese;
std::optional<int> g_lcid;

struct LcidEntry {
    const char* name;
    int lcid;
};
constexpr LcidEntry kLcids[] = {
    {"en_US", 1033}, {"en_GB", 2057}, {"en_AU", 3081}, {"en_CA", 4105}, {"en_NZ", 5129}, {"en_IE", 6153},
    {"en_ZA", 7177}, {"en_IN", 16393}, {"en_SG", 18441}, {"zh_CN", 2052}, {"zh_TW", 1028}, {"zh_HK", 3076},
    {"zh_SG", 4100}, {"zh_MO", 5124}, {"ja_JP", 1041}, {"ko_KR", 1042}, {"de_DE", 1031}, {"de_AT", 3079},
    {"de_CH", 2055}, {"fr_FR", 1036}, {"fr_CA", 3084}, {"fr_BE", 2060}, {"fr_CH", 4108}, {"es_ES", 3082},
    {"es_MX", 2058}, {"it_IT", 1040}, {"pt_BR", 1046}, {"pt_PT", 2070}, {"nl_NL", 1043}, {"ru_RU", 1049},
    {"pl_PL", 1045}, {"tr_TR", 1055}, {"ar_SA", 1025}, {"he_IL", 1037}, {"th_TH", 1054}, {"vi_VN", 1066},
    {"id_ID", 1057}, {"ms_MY", 1086}, {"cs_CZ", 1029}, {"sv_SE", 1053}, {"da_DK", 1030}, {"fi_FI", 1035},
    {"nb_NO", 1044}, {"el_GR", 1032}, {"hu_HU", 1038}, {"uk_UA", 1058},
};
} // namespace

bool IsChineseUi()
{
    {
        std::lock_guard<std::mutex> lock(g_mutex);
        if (g_chinese)
            return *g_chinese;
    }
    // Only the first preferred UI language decides, with the locale name as fallback when none is
    // listed, so "zh_TW" and "zh-Hans-CN" both count as Chinese.
    const QStringList languages = QLocale::system().uiLanguages();
    const QString first = languages.isEmpty() ? QLocale::system().name() : languages.first();
    return first.startsWith(QLatin1String("zh"), Qt::CaseInsensitive);
}

void SetChineseUiOverride(std::optional<bool> chinese)
{
    std::lock_guard<std::mutex> lock(g_mutex);
    g_chinese = chinese;
}

int LcidOfLocaleName(const QString& name)
{
    // Strips the codeset and modifier, so "en_GB.UTF-8@euro" becomes "en_GB", and "en-GB" becomes
    // "en_GB", before the case-insensitive match.
    QString base = name.section('.', 0, 0).section('@', 0, 0);
    base.replace('-', '_');
    for (const LcidEntry& e : kLcids) {
        if (base.compare(QLatin1String(e.name), Qt::CaseInsensitive) == 0)
            return e.lcid;
    }
    return 1033;
}

int SystemLcid()
{
    {
        std::lock_guard<std::mutex> lock(g_mutex);
        if (g_lcid)
            return *g_lcid;
    }
    return LcidOfLocaleName(QLocale::system().name());
}

QLocale SystemLocale()
{
    std::optional<int> lcid;
    {
        std::lock_guard<std::mutex> lock(g_mutex);
        lcid = g_lcid;
    }
    // An override LCID the table does not hold falls through to the system locale, while
    // SystemLcid still returns the override.
    if (lcid) {
        for (const LcidEntry& e : kLcids) {
            if (e.lcid == *lcid)
                return QLocale(QLatin1String(e.name));
        }
    }
    return QLocale::system();
}

void SetSystemLcidOverride(std::optional<int> lcid)
{
    std::lock_guard<std::mutex> lock(g_mutex);
    g_lcid = lcid;
}

} // namespace platform
