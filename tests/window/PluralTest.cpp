// The Russian plural forms of counts: one, few and many by the last two digits.

#include "Plural.hpp"

#include <QTest>

using namespace MolvexMain;

// Feeds a table of counts, each with its expected plural form, through both RussianPluralOf and
// RussianPlural. QTest calls formOfCount once per row of formOfCount_data, so a failure is
// reported under the row's name.
class PluralTest : public QObject {
    Q_OBJECT

private slots:
    void formOfCount_data()
    {
        QTest::addColumn<long long>("count");
        QTest::addColumn<int>("form");
        const auto row = [](const char* name, long long count, TRussianPlural form) {
            // QTest checks each streamed value's type against its column, so the enum goes in as
            // the int that column "form" declares.
            QTest::newRow(name) << count << static_cast<int>(form);
        };
        row("zero", 0, TRussianPlural::Many);
        row("one", 1, TRussianPlural::One);
        row("two", 2, TRussianPlural::Few);
        row("four", 4, TRussianPlural::Few);
        row("five", 5, TRussianPlural::Many);
        // 11, 12 and 14 take many although their last digits alone would give one or few; 111 and
        // 112 below repeat this past a hundred.
        row("eleven", 11, TRussianPlural::Many);
        row("twelve", 12, TRussianPlural::Many);
        row("fourteen", 14, TRussianPlural::Many);
        row("twentyOne", 21, TRussianPlural::One);
        row("twentyTwo", 22, TRussianPlural::Few);
        row("twentyFour", 24, TRussianPlural::Few);
        row("twentyFive", 25, TRussianPlural::Many);
        row("hundredOne", 101, TRussianPlural::One);
        row("hundredEleven", 111, TRussianPlural::Many);
        row("hundredTwelve", 112, TRussianPlural::Many);
        row("thousandAndTwentyThree", 1023, TRussianPlural::Few);
        // The sign does not count: -1 goes by 1, -12 by 12.
        row("minusOne", -1, TRussianPlural::One);
        row("minusTwelve", -12, TRussianPlural::Many);
        row("largest", 9223372036854775807LL, TRussianPlural::Many);
        // Written as a subtraction because 9223372036854775808 does not fit a long long; its last
        // two digits, 08, give many.
        row("smallest", -9223372036854775807LL - 1, TRussianPlural::Many);
    }

    void formOfCount()
    {
        QFETCH(long long, count);
        QFETCH(int, form);
        QCOMPARE(static_cast<int>(RussianPluralOf(count)), form);
        // The form doubles as the list index, so the enumerators must stay One = 0, Few = 1, Many
        // = 2.
        QCOMPARE(RussianPlural(count, "one", "few", "many"), QStringList({"one", "few", "many"})[form]);
    }
};

QTEST_GUILESS_MAIN(PluralTest)
#include "PluralTest.moc"
