// The window's language: which one a user gets, and Qt's own texts (the edit fields' context menu,
// the message box buttons) following it.

#include "Language.hpp"

#include <QApplication>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QRegularExpression>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>

using namespace MolvexMain;

// Tests the choice of a language and its effect on Qt. The tests install a language on the one
// application object they all share, then build a throwaway edit field and message box and read
// the texts Qt gives them, so the installation has to come before the widgets. The two
// table-driven tests hand explicit language lists to the choosing functions instead of asking the
// desktop.
Q_DECLARE_METATYPE(MolvexMain::TLanguage)

namespace {

QStringList ContextMenuItems()
{
    QLineEdit edit;
    // The menu is never shown. createStandardContextMenu() leaves its ownership to the caller,
    // hence the unique_ptr.
    std::unique_ptr<QMenu> menu(edit.createStandardContextMenu());
    QStringList items;
    // Qt appends the shortcut after a tab. Left in, a text such as "Ctrl+X" would trip the check
    // for three Latin letters in a row.
    for (const QAction* action : menu->actions())
        if (!action->isSeparator()) items << action->text().section(QLatin1Char('\t'), 0, 0); // without the shortcut
    return items;
}

QString CancelText()
{
    QMessageBox box(QMessageBox::Critical, "Molvex", "", QMessageBox::Ok | QMessageBox::Cancel);
    return box.button(QMessageBox::Cancel)->text();
}

} // namespace

class LanguageTest : public QObject {
    Q_OBJECT

private slots:
    // Runs after each row and also after a failed test, so one that stops with English installed
    // does not pass it on.
    void cleanup() { InstallLanguage(*qApp, TLanguage::Russian); }

    void toolkitTextsAreRussian()
    {
        QVERIFY2(InstallLanguage(*qApp, TLanguage::Russian),
                 "Qt's translations are missing: install qt6-translations-l10n");
        QCOMPARE(InterfaceLanguage(), TLanguage::Russian);
        const QStringList items = ContextMenuItems();
        QVERIFY(!items.isEmpty());
        for (const QString& item : items) {
            QVERIFY2(!item.contains(QRegularExpression("[A-Za-z]{3}")), qPrintable(item));
            QVERIFY2(item.contains(QRegularExpression("[а-яА-Я]")), qPrintable(item));
        }
        QCOMPARE(CancelText(), QString("Отмена"));
    }

    // After Russian, so that English replaces Qt's Russian texts rather than finding none.
    void toolkitTextsFollowIntoEnglish()
    {
        QVERIFY(InstallLanguage(*qApp, TLanguage::Russian));
        QVERIFY(InstallLanguage(*qApp, TLanguage::English));
        QCOMPARE(InterfaceLanguage(), TLanguage::English);
        const QStringList items = ContextMenuItems();
        QVERIFY(!items.isEmpty());
        for (const QString& item : items)
            QVERIFY2(!item.contains(QRegularExpression("\\p{Cyrillic}")), qPrintable(item));
        QCOMPARE(CancelText(), QString("Cancel"));
        // The program's own translation is compiled in.
        QCOMPARE(QCoreApplication::translate("TMainForm", "Пауза"), QString("Pause"));
        // The source text is itself Russian, so it comes through unchanged only once the English
        // translation is gone again.
        QVERIFY(InstallLanguage(*qApp, TLanguage::Russian));
        QCOMPARE(QCoreApplication::translate("TMainForm", "Пауза"), QString("Пауза"));
    }

    void systemLanguage_data()
    {
        QTest::addColumn<QStringList>("uiLanguages");
        QTest::addColumn<TLanguage>("expected");
        QTest::newRow("Russian") << QStringList{"ru-RU", "ru"} << TLanguage::Russian;
        QTest::newRow("English") << QStringList{"en-US"} << TLanguage::English;
        QTest::newRow("German only") << QStringList{"de-DE", "de"} << TLanguage::English;
        // A language the program does not speak is passed over: de-DE is skipped and ru-RU
        // decides. With German alone the answer is English.
        QTest::newRow("German, then Russian") << QStringList{"de-DE", "ru-RU"} << TLanguage::Russian;
        QTest::newRow("Ukrainian, then English") << QStringList{"uk-UA", "en-GB"} << TLanguage::English;
        // This row and the next two name no usable language at all, and then Russian is expected,
        // not English.
        QTest::newRow("C locale") << QStringList{"C"} << TLanguage::Russian;
        QTest::newRow("nothing") << QStringList{} << TLanguage::Russian;
        QTest::newRow("unreadable name") << QStringList{"@@"} << TLanguage::Russian;
    }
    void systemLanguage()
    {
        QFETCH(QStringList, uiLanguages);
        QFETCH(TLanguage, expected);
        QCOMPARE(SystemLanguage(uiLanguages), expected);
    }

    void chosenLanguage_data()
    {
        QTest::addColumn<QVariant>("stored");
        QTest::addColumn<QStringList>("uiLanguages");
        QTest::addColumn<TLanguage>("expected");
        QTest::newRow("English chosen on a Russian desktop")
            << QVariant("en") << QStringList{"ru"} << TLanguage::English;
        QTest::newRow("Russian chosen on an English desktop")
            << QVariant("ru") << QStringList{"en"} << TLanguage::Russian;
        QTest::newRow("nothing chosen") << QVariant() << QStringList{"fr"} << TLanguage::English;
        QTest::newRow("edited by hand") << QVariant("klingon") << QStringList{"ru"} << TLanguage::Russian;
        QTest::newRow("not a text") << QVariant(7) << QStringList{"C"} << TLanguage::Russian;
    }
    void chosenLanguage()
    {
        QFETCH(QVariant, stored);
        QFETCH(QStringList, uiLanguages);
        QFETCH(TLanguage, expected);
        // Each row gets a folder of its own, so no choice stored by an earlier row is read.
        const QTemporaryDir folder;
        QSettings settings(folder.filePath("options.ini"), QSettings::IniFormat);
        // An invalid QVariant stands for "nothing chosen": the key is then absent from the file,
        // not present and empty.
        if (stored.isValid()) settings.setValue(LanguageKey, stored);
        QCOMPARE(ChosenLanguage(settings, uiLanguages), expected);
    }
};

QTEST_MAIN(LanguageTest)
#include "LanguageTest.moc"
