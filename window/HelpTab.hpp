#pragma once

#include <QObject>

class QTextBrowser;
class QWidget;

namespace MolvexMain {

// The help tab: the help text, compiled into the program, in a read-only browser whose contents
// list leads to its sections.
class THelpTab : public QObject {
    Q_OBJECT

public:
    explicit THelpTab(QWidget& panel);

    QTextBrowser* Browser;
};

} // namespace MolvexMain
