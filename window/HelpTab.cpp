/*
 * Shows a help page in a text browser that belongs to the panel; the page is chosen by the
 * interface language once, in the constructor.
 */
#include "HelpTab.hpp"

#include "Language.hpp"

#include <QTextBrowser>
#include <QUrl>

namespace MolvexMain {

QString HelpSource(TLanguage language)
{
    return language == TLanguage::English ? QStringLiteral("qrc:/help/help.en.html")
                                          : QStringLiteral("qrc:/help/help.html");
}

THelpTab::THelpTab(QWidget& panel) : QObject(&panel)
{
    Browser = new QTextBrowser(&panel);
    Browser->setObjectName(QStringLiteral("HelpBrowser"));
    Browser->setGeometry(8, 8, 994, 694);
    Browser->setStyle(panel.style());
    Browser->setOpenLinks(true);
    // A link to an outside address is not handed to the desktop's own browser.
    Browser->setOpenExternalLinks(false);
    Browser->setSource(QUrl(HelpSource(InterfaceLanguage())));
}

} // namespace MolvexMain
