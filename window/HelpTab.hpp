#pragma once

#include <QObject>
#include <QString>

class QTextBrowser;
class QWidget;

namespace MolvexMain {

enum class TLanguage;

// The help text in `language`, as a resource address.
QString HelpSource(TLanguage language);

// The help tab: the help text in the window's language, compiled into the program, in a read-only
// browser whose contents list leads to its sections.
class THelpTab : public QObject {
    Q_OBJECT

public:
    explicit THelpTab(QWidget& panel);

    QTextBrowser* Browser;
};

} // namespace MolvexMain
