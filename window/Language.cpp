/*
 * Picks the interface language and loads the Qt translators for it. The choice falls from the
 * stored setting to the desktop's list of languages, and then to Russian or English by what that
 * list holds. InstallLanguage drops the translators of an earlier call before it loads new ones.
 * The language and both translators are unlocked file-level state, so the calls belong on one
 * thread.
 */
#include "Language.hpp"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QPointer>
#include <QSettings>
#include <QTranslator>

namespace MolvexMain {

namespace {

// Set at start-up, before the window exists, and read while it is built.
TLanguage installed = TLanguage::Russian;
// The owner may destroy its translators first; a QPointer then turns null, so RemoveLanguage does
// not delete them twice.
QPointer<QTranslator> programTranslator;
QPointer<QTranslator> toolkitTranslator;

QTranslator* Load(QObject& owner, const QLocale& locale, const QString& name, const QString& folder)
{
    auto* translator = new QTranslator(&owner);
    if (translator->load(locale, name, QStringLiteral("_"), folder) && QCoreApplication::installTranslator(translator))
        return translator;
    // Otherwise a failed translator would stay with the owner as a dead child.
    delete translator;
    return nullptr;
}

} // namespace

QString LanguageCode(TLanguage language)
{
    return language == TLanguage::English ? QStringLiteral("en") : QStringLiteral("ru");
}

std::optional<TLanguage> LanguageOfCode(const QString& code)
{
    if (code == QLatin1String("ru")) return TLanguage::Russian;
    if (code == QLatin1String("en")) return TLanguage::English;
    return std::nullopt;
}

TLanguage SystemLanguage(const QStringList& uiLanguages)
{
    bool other = false;
    // The loop goes on past other languages: {"de", "ru"} gives Russian, while {"de", "fr"} runs
    // to the end and gives English.
    for (const QString& name : uiLanguages) {
        const QLocale::Language language = QLocale(name).language();
        if (language == QLocale::Russian) return TLanguage::Russian;
        if (language == QLocale::English) return TLanguage::English;
        // QLocale takes a name it cannot read for C.
        if (language != QLocale::C && language != QLocale::AnyLanguage) other = true;
    }
    return other ? TLanguage::English : TLanguage::Russian;
}

TLanguage ChosenLanguage(const QSettings& settings, const QStringList& uiLanguages)
{
    if (const auto chosen = LanguageOfCode(settings.value(LanguageKey).toString())) return *chosen;
    return SystemLanguage(uiLanguages);
}

void RemoveLanguage()
{
    // A QTranslator takes itself out of the application when it is destroyed; deleting null does
    // nothing.
    delete programTranslator;
    delete toolkitTranslator;
    installed = TLanguage::Russian;
}

bool InstallLanguage(QObject& owner, TLanguage language)
{
    RemoveLanguage();
    installed = language;
    const QString system = QLibraryInfo::path(QLibraryInfo::TranslationsPath);
    if (language == TLanguage::Russian) {
        toolkitTranslator = Load(owner, QLocale(QLocale::Russian, QLocale::Russia), QStringLiteral("qt"), system);
        return toolkitTranslator != nullptr;
    }
    const QLocale english(QLocale::English);
    programTranslator = Load(owner, english, QStringLiteral("molvex"), QStringLiteral(":/i18n"));
    // Qt's texts are English already; its translation adds the plural forms, if it is there.
    toolkitTranslator = Load(owner, english, QStringLiteral("qt"), system);
    return programTranslator != nullptr;
}

TLanguage InterfaceLanguage() { return installed; }

} // namespace MolvexMain
