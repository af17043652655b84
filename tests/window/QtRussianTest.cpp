// Qt's own texts follow the window into Russian: the edit fields' context menu and the message
// box buttons.

#include "QtRussian.hpp"

#include <QApplication>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QRegularExpression>
#include <QTest>

// Installs the Russian translations on the running application, then reads the texts of a line
// edit's context menu and of a message box's Cancel button, neither of which is ever shown.
class QtRussianTest : public QObject {
    Q_OBJECT

private slots:
    void toolkitTextsAreRussian()
    {
        // Must come before the menu and the box are created, since they take their texts then.
        QVERIFY2(MolvexMain::InstallQtRussian(*qApp), "Qt's translations are missing: install qt6-translations-l10n");
        QLineEdit edit;
        std::unique_ptr<QMenu> menu(edit.createStandardContextMenu());
        QStringList items;
        for (const QAction* action : menu->actions())
            if (!action->isSeparator())
                items << action->text().section(QLatin1Char('\t'), 0, 0); // without the shortcut
        // With no items the loop below would pass without checking anything.
        QVERIFY(!items.isEmpty());
        for (const QString& item : items) {
            // Fails on three Latin letters in a row, so a shorter Latin fragment is tolerated
            // beside the Cyrillic letter required next.
            QVERIFY2(!item.contains(QRegularExpression("[A-Za-z]{3}")), qPrintable(item));
            QVERIFY2(item.contains(QRegularExpression("[а-яА-Я]")), qPrintable(item));
        }
        QMessageBox box(QMessageBox::Critical, "Molvex", "", QMessageBox::Ok | QMessageBox::Cancel);
        QCOMPARE(box.button(QMessageBox::Cancel)->text(), QString("Отмена"));
    }
};

QTEST_MAIN(QtRussianTest)
#include "QtRussianTest.moc"
