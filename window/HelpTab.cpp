#include "HelpTab.hpp"

#include <QTextBrowser>
#include <QUrl>

namespace MolvexMain {

THelpTab::THelpTab(QWidget& panel) : QObject(&panel)
{
    Browser = new QTextBrowser(&panel);
    Browser->setObjectName(QStringLiteral("HelpBrowser"));
    Browser->setGeometry(8, 8, 994, 694);
    Browser->setStyle(panel.style());
    Browser->setOpenLinks(true);
    Browser->setOpenExternalLinks(false);
    Browser->setSource(QUrl(QStringLiteral("qrc:/help/help.html")));
}

} // namespace MolvexMain
