#pragma once

#include <QLocale>
#include <QString>
#include <QStringList>

#include <optional>

class QObject;
class QSettings;

namespace MolvexMain {

// The window's language. Russian is the program's own: its texts are the source texts, and it is
// what the window speaks unless English is chosen.
enum class TLanguage { Russian, English };

// Where the options tab keeps the chosen language ("ru" or "en"); without it, the system's.
inline const QString LanguageKey = QStringLiteral("options/language");

QString LanguageCode(TLanguage language);
// Nothing for a code that names neither language.
std::optional<TLanguage> LanguageOfCode(const QString& code);

// For a desktop that prefers `uiLanguages` in this order (QLocale::uiLanguages): the first that is
// Russian or English; English when only other languages are asked for, since a reader of those
// is likelier to read English than Russian; Russian when none is (the C locale).
TLanguage SystemLanguage(const QStringList& uiLanguages);
// The language the settings name, else the system's.
TLanguage ChosenLanguage(const QSettings& settings, const QStringList& uiLanguages = QLocale::system().uiLanguages());

// The program's translation and Qt's own texts (the edit fields' context menu, the message box and
// file dialog buttons) for `language`, owned by `owner`, in place of those an earlier call
// installed. Qt's translations come from the system (Debian qt6-translations-l10n); false when
// Russian is asked for and they are missing, and Qt's texts stay English. Call it before the
// window is built: the window takes its texts once.
bool InstallLanguage(QObject& owner, TLanguage language);
// Back to the source texts, Qt's in English and the window's in Russian, as before any call.
void RemoveLanguage();
// What the last InstallLanguage installed; Russian before any.
TLanguage InterfaceLanguage();

} // namespace MolvexMain
