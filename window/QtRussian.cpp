#include "QtRussian.hpp"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

namespace MolvexMain {

bool InstallQtRussian(QObject& owner)
{
    auto* translator = new QTranslator(&owner);
    // The window is Russian whatever the system's language, so its toolkit texts are too.
    if (!translator->load(QLocale(QLocale::Russian, QLocale::Russia), QStringLiteral("qt"), QStringLiteral("_"),
                          QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        delete translator;
        return false;
    }
    return QCoreApplication::installTranslator(translator);
}

} // namespace MolvexMain
