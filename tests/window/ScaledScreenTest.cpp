// The window on a screen whose device pixels are finer than its own (QT_SCALE_FACTOR=2, set for
// this test): the readout values and the scene are painted at the device's resolution, not as
// images of the window's pixels scaled up.

#include "WindowFixture.hpp"

#include "ReadoutLabel.hpp"

#include "Controls.hpp"
#include "Scene.hpp"

#include <QLabel>

#include <vector>

using namespace MolvexMain;
using namespace MolvexTest;

namespace {

// Whether some 2 x 2 block of device pixels, aligned to a window pixel, is not one colour: an
// image scaled up by two has none.
bool HasFinerDetail(const QImage& image)
{
    for (int y = 0; y + 1 < image.height(); y += 2)
        for (int x = 0; x + 1 < image.width(); x += 2) {
            const QRgb corner = image.pixel(x, y);
            if (image.pixel(x + 1, y) != corner || image.pixel(x, y + 1) != corner ||
                image.pixel(x + 1, y + 1) != corner)
                return true;
        }
    return false;
}

} // namespace

class ScaledScreenTest : public QObject {
    Q_OBJECT

private slots:
    void drawnAtTheDeviceResolution()
    {
        TShownForm form;
        QCOMPARE(form->devicePixelRatioF(), 2.0);
        QImage scene;
        std::vector<QImage> labels;
        DuringRun(*form, [&] { Click(form->ViewStartButton); },
                  {
                      [&] {
                          if (form->ViewCurrentCyclesLabel->text().toInt() < 5) return false;
                          Click(form->ViewPauseButton);
                          return true;
                      },
                      [&] {
                          // Each widget painted as it paints itself on this screen.
                          scene = form->ViewMainScreen->grab().toImage();
                          for (int k = 0; k < ReadoutCount; ++k)
                              labels.push_back(
                                  form->findChild<QLabel*>(QString::fromUtf8(LabelNameOf(static_cast<TReadout>(k))))
                                      ->grab()
                                      .toImage());
                          Click(form->ViewPauseButton);
                          return true;
                      },
                  });
        QCOMPARE(scene.size(), QSize(ScreenSize, ScreenSize) * 2);
        QVERIFY2(HasFinerDetail(scene), "scene");
        QCOMPARE(labels.size(), std::size_t{ReadoutCount});
        for (int k = 0; k < ReadoutCount; ++k) {
            const QImage& label = labels[static_cast<std::size_t>(k)];
            QCOMPARE(label.size(), QSize(125, 13) * 2);
            QVERIFY2(HasFinerDetail(label), LabelNameOf(static_cast<TReadout>(k)).data());
        }
    }
};

QTEST_MAIN(ScaledScreenTest)
#include "ScaledScreenTest.moc"
