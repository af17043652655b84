#include "ProgramInfo.hpp"
#include "TMainForm.hpp"

#include <QApplication>

int main(int argc, char* argv[])
{
    QApplication application(argc, argv);
    QApplication::setApplicationName(QString::fromUtf8(MolvexMain::ProgramTitle));
    QApplication::setApplicationDisplayName(QString::fromUtf8(MolvexMain::ProgramTitle));
    QApplication::setApplicationVersion(QString::fromUtf8(MolvexMain::ProgramVersion));
    // Where the options are kept: ~/.config/Molvex/Molvex.conf
    QApplication::setOrganizationName(QString::fromUtf8(MolvexMain::ProgramTitle));
    MolvexMain::TMainForm MainForm;
    MainForm.show();
    QApplication::exec();
    return 0;
}
