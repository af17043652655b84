// A readout label shows exactly its latest text: repainted after another text it keeps only the
// characters the two share in front, a text the window already gave it is skipped only while
// nothing else has set the label since, and a label whose look changed draws in its new look
// while the others keep theirs.

#include "WindowFixture.hpp"

#include "ReadoutLabel.hpp"

#include "Controls.hpp"

#include <QLabel>

using namespace MolvexMain;
using namespace MolvexTest;

namespace {

QLabel* LabelOf(TTestedForm& form, TReadout readout)
{
    return form.findChild<QLabel*>(QString::fromUtf8(LabelNameOf(readout)));
}

enum class TLookChange { TextColour, Background, Font };

bool Contains(const QImage& image, QRgb colour)
{
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (image.pixel(x, y) == colour) return true;
    return false;
}

} // namespace

Q_DECLARE_METATYPE(TLookChange)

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
        const TReadout repainted = TReadout::MinDistance;
        const TReadout fresh = TReadout::Iteration;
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

    void labelOfChangedLookDrawsInItAndTheOthersKeepTheirs_data()
    {
        QTest::addColumn<TLookChange>("change");
        QTest::newRow("text colour") << TLookChange::TextColour;
        QTest::newRow("background") << TLookChange::Background;
        QTest::newRow("font") << TLookChange::Font;
    }

    void labelOfChangedLookDrawsInItAndTheOthersKeepTheirs()
    {
        QFETCH(TLookChange, change);
        TShownForm form;
        QLabel* changed = LabelOf(*form, TReadout::MinDistance);
        QLabel* other = LabelOf(*form, TReadout::Iteration);
        for (const TReadout readout : {TReadout::MinDistance, TReadout::Iteration})
            form->SetReadoutText(readout, "12.5");
        const QImage before = changed->grab().toImage();
        const QImage otherBefore = other->grab().toImage();
        const QRgb colour = qRgb(200, 30, 40);
        QPalette palette = changed->palette();
        QFont font = changed->font();
        switch (change) {
        case TLookChange::TextColour: palette.setColor(changed->foregroundRole(), colour); break;
        case TLookChange::Background: palette.setColor(changed->backgroundRole(), colour); break;
        case TLookChange::Font: font.setBold(!font.bold()); break;
        }
        changed->setPalette(palette);
        changed->setFont(font);
        const QImage after = changed->grab().toImage().convertToFormat(QImage::Format_RGB32);
        QVERIFY(after != before.convertToFormat(QImage::Format_RGB32));
        if (change == TLookChange::TextColour) QVERIFY(Contains(after, colour));
        if (change == TLookChange::Background) QCOMPARE(after.pixel(after.width() - 1, 0), colour);
        // Repainted after the change, the other label is as it was.
        other->update();
        QCOMPARE(other->grab().toImage(), otherBefore);
    }

    // The window writes a label's next text into a string of its own; one read from the label
    // is a copy of its own for the reader.
    void textReadFromLabelStaysWhileLabelTakesNewOnes()
    {
        TShownForm form;
        QLabel* label = LabelOf(*form, TReadout::MinDistance);
        form->SetReadoutText(TReadout::MinDistance, "1.25");
        const QString first = label->text();
        form->SetReadoutText(TReadout::MinDistance, "2.5");
        const QString second = label->text();
        form->SetReadoutText(TReadout::MinDistance, "3.75");
        form->SetReadoutText(TReadout::MinDistance, "5");
        QCOMPARE(first, QString("1.25"));
        QCOMPARE(second, QString("2.5"));
        QCOMPARE(label->text(), QString("5"));
    }

    void textSetElsewhereIsReplacedBySameReadoutText()
    {
        TShownForm form;
        QLabel* label = LabelOf(*form, TReadout::MinDistance);
        form->SetReadoutText(TReadout::MinDistance, "5.5");
        label->setText("7");
        form->SetReadoutText(TReadout::MinDistance, "5.5");
        QCOMPARE(label->text(), QString("5.5"));
    }
};

QTEST_MAIN(ReadoutLabelTest)
#include "ReadoutLabelTest.moc"
