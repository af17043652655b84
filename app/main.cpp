#include "Language.hpp"
#include "OptionsTab.hpp"
#include "ProgramInfo.hpp"
#include "TMainForm.hpp"

#include <QApplication>
#include <QFileInfo>
#include <QSettings>

int main(int argc, char* argv[])
{
    QApplication application(argc, argv);
    QApplication::setApplicationName(QString::fromUtf8(MolvexMain::ProgramTitle));
    QApplication::setApplicationDisplayName(QString::fromUtf8(MolvexMain::ProgramTitle));
    QApplication::setApplicationVersion(QString::fromUtf8(MolvexMain::ProgramVersion));
    // Where the options are kept: ~/.config/Molvex/Molvex.conf
    QApplication::setOrganizationName(QString::fromUtf8(MolvexMain::ProgramTitle));
    // Wayland finds the icon through the desktop entry.
    QGuiApplication::setDesktopFileName(QStringLiteral(MOLVEX_APP_ID));
    // The language the options tab keeps, unless its settings are no file to read (the window says so).
    const QFileInfo settings(MolvexMain::UserSettingsFile());
    MolvexMain::InstallLanguage(application, !settings.exists() || settings.isFile()
                                                 ? MolvexMain::ChosenLanguage(QSettings())
                                                 : MolvexMain::SystemLanguage(QLocale::system().uiLanguages()));
    MolvexMain::TMainForm MainForm;
    MainForm.FitToScreen();
    MainForm.show();
    QApplication::exec();
    return 0;
}
