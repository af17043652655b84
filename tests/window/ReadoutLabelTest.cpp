// A readout label shows exactly its latest text: repainted after another text it keeps only the
// characters the two share in front, and a text the window already gave it is skipped only
// while nothing else has set the label since.

#include "WindowFixture.hpp"

#include "Controls.hpp"

#include <QLabel>

using namespace MolvexMain;
using namespace MolvexTest;

namespace {

QLabel* LabelOf(TMainForm& form, TReadout readout)
{
    return form.findChild<QLabel*>(QString::fromUtf8(NameOf(readout)));
}

} // namespace

class ReadoutLabelTest : public QObject {
    Q_OBJECT

private slots:
    void repaintedTextEqualsTheSameTextPaintedFirst_data()
    {
        QTest::addColumn<QString>("before");
        QTest::addColumn<QString>("after");
        QTest::newRow("shorter, same front") << "1234.5678"
                                             << "1234";
        QTest::newRow("longer, same front") << "12"
                                            << "12.000123";
        QTest::newRow("last digit differs") << "0.12345"
                                            << "0.12346";
        QTest::newRow("first character differs") << "-3.5"
                                                 << "3.5";
        QTest::newRow("same text") << "42"
                                   << "42";
        QTest::newRow("to empty") << "7.25"
                                  << "";
        QTest::newRow("non-ASCII and back") << QString::fromUtf8("−1") << "1";
    }

    void repaintedTextEqualsTheSameTextPaintedFirst()
    {
        QFETCH(QString, before);
        QFETCH(QString, after);
        TShownForm form;
        // Two value labels of one size, font and palette: one shown `before` first, one not.
        const TReadout repainted = TReadout::ViewCurrentMinRLabel;
        const TReadout fresh = TReadout::ViewCurrentCyclesLabel;
        form->SetReadoutText(repainted, before.toStdString());
        LabelOf(*form, repainted)->grab();
        // A first character no row's text begins with: the second label draws `after` whole.
        form->SetReadoutText(fresh, "#");
        LabelOf(*form, fresh)->grab();
        form->SetReadoutText(repainted, after.toStdString());
        form->SetReadoutText(fresh, after.toStdString());
        QCOMPARE(LabelOf(*form, repainted)->text(), after);
        QCOMPARE(LabelOf(*form, repainted)->grab().toImage(), LabelOf(*form, fresh)->grab().toImage());
    }

    void textSetElsewhereIsReplacedBySameReadoutText()
    {
        TShownForm form;
        QLabel* label = LabelOf(*form, TReadout::ViewCurrentMinRLabel);
        form->SetReadoutText(TReadout::ViewCurrentMinRLabel, "5.5");
        label->setText("7");
        form->SetReadoutText(TReadout::ViewCurrentMinRLabel, "5.5");
        QCOMPARE(label->text(), QString("5.5"));
    }
};

QTEST_MAIN(ReadoutLabelTest)
#include "ReadoutLabelTest.moc"
