#include "Language.hpp"
#include "ProgramInfo.hpp"
#include "TMainForm.hpp"

#include <QApplication>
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
    MolvexMain::InstallLanguage(application, MolvexMain::ChosenLanguage(QSettings()));
    MolvexMain::TMainForm MainForm;
    MainForm.show();
    QApplication::exec();
    return 0;
}
