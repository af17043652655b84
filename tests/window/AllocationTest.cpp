// The window's readout labels take a run's texts without allocating: at every iteration 22 of
// them arrive, thousands of times a second.

#include "WindowFixture.hpp"

#include "ReadoutLabel.hpp"

#include "AllocationCount.hpp"
#include "Controls.hpp"
#include "ModelParameters.hpp"
#include "Readouts.hpp"
#include "RunEngine.hpp"

#include <QLabel>

using namespace MolvexMain;
using namespace MolvexTest;

class AllocationTest : public QObject {
    Q_OBJECT

private slots:
    // The toolkit's strings take their memory from malloc, not from operator new.
    void counterSeesTheToolkitsHeap()
    {
        QString text;
        QCOMPARE(AllocationCount::Of([&] { text = QString(40, QLatin1Char('x')); }), std::uint64_t{1});
    }

    // The texts of a running model, set as a run's pumping sets them: the labels quiet, as the
    // frame pace keeps them between refreshes, and the messages pumped between iterations.
    void readoutTextsAllocateNothing()
    {
        constexpr int WarmUp = 5;
        constexpr int Iterations = 1000;
        TShownForm form;
        for (int k = 0; k < ReadoutCount; ++k)
            form->findChild<QLabel*>(QString::fromUtf8(LabelNameOf(static_cast<TReadout>(k))))
                ->setUpdatesEnabled(false);
        TRunEngine engine;
        engine.SetParameters(MolvexCore::DefaultParameters());
        engine.Begin(7);
        TReadoutTexts labels(*form, ',');
        std::uint64_t made = 0;
        for (int k = 0; k < WarmUp + Iterations; ++k) {
            engine.Advance();
            const std::uint64_t now = AllocationCount::Of([&] { engine.PublishReadouts(&labels); });
            if (k >= WarmUp) made += now;
            engine.CountIteration();
            QCoreApplication::processEvents();
        }
        QVERIFY2(made == 0, qPrintable(QString("%1 an iteration").arg(static_cast<double>(made) / Iterations)));
        // The labels show the last iteration's texts.
        for (int k = 0; k < ReadoutCount; ++k) {
            const auto readout = static_cast<TReadout>(k);
            QCOMPARE(form->findChild<QLabel*>(QString::fromUtf8(LabelNameOf(readout)))->text(),
                     QString::fromStdString(ReadoutText(readout, engine.Readouts()[readout], ',')));
        }
    }
};

QTEST_MAIN(AllocationTest)
#include "AllocationTest.moc"
