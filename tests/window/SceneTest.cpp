// The scene: the pixels of a drawn frame.

#include "WindowFixture.hpp"

#include "Defaults.hpp"
#include "FloatFault.hpp"
#include "Image.hpp"
#include "Scene.hpp"

#include <QGuiApplication>
#include <QImage>
#include <QPaintEvent>
#include <QRegion>
#include <QScreen>

#include <cmath>
#include <cstring>
#include <memory>
#include <random>
#include <utility>

using namespace MolvexMain;
using namespace MolvexTest;
using MolvexCore::Real;

Q_DECLARE_METATYPE(Real)

namespace {

// Every molecule far off the scene, so that a test places only the ones it draws. The vessel
// is 700 wide, so model coordinates are pixels.
void ClearTable(MolvexCore::TModel& model)
{
    model.VesselSize = 700;
    for (auto& molecule : model.Molecules) {
        molecule.Cur.X = -1e6L;
        molecule.Cur.Y = -1e6L;
        molecule.Liquid = false;
    }
}

void Place(MolvexCore::TModel& model, int index, Real x, Real y, bool liquid)
{
    model.Molecules[index].Cur.X = x;
    model.Molecules[index].Cur.Y = y;
    model.Molecules[index].Liquid = liquid;
}

TDisplaySettings Defaults(int radius = 5)
{
    TDisplaySettings display;
    display.DotRadius = radius;
    display.BackColor = SystemButtonFace;
    display.LiquidColor = 0xFF0000;
    display.GasColor = 0x0000FF;
    return display;
}

const QRgb Blue = qRgb(0, 0, 255);
const QRgb Red = qRgb(255, 0, 0);

// The painted extent of everything not in the background colour.
QRect Painted(const QImage& image, QRgb background)
{
    QRect box;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (image.pixel(x, y) != background) box |= QRect(x, y, 1, 1);
    return box;
}

bool SameBits(const QImage& a, const QImage& b)
{
    return a.size() == b.size() && a.format() == b.format() && a.bytesPerLine() == b.bytesPerLine() &&
           std::memcmp(a.constBits(), b.constBits(), static_cast<std::size_t>(a.sizeInBytes())) == 0;
}

// What the window's backing store holds of a widget once the pending paints are done: on the
// offscreen platform the screen's grab of a window is read from there.
QImage Stored(QWidget& widget)
{
    QCoreApplication::processEvents();
    QWidget& window = *widget.window();
    const QPoint at = widget.mapTo(&window, QPoint());
    return QGuiApplication::primaryScreen()
        ->grabWindow(window.winId(), at.x(), at.y(), widget.width(), widget.height())
        .toImage()
        .convertToFormat(QImage::Format_RGB32);
}

// The frame as drawn without any shortcut: the whole fill, every disc, the whole copy.
struct TReferenceScene {
    QImage back{ScreenSize, ScreenSize, QImage::Format_RGB32};
    QImage visible{ScreenSize, ScreenSize, QImage::Format_RGB32};
    TDiscShape disc;

    void Clear(const TDisplaySettings& display, const QPalette& palette)
    {
        back.fill(ResolveColor(display.BackColor, palette));
    }
    void Draw(const MolvexCore::TModel& model, const TDisplaySettings& display, const QPalette& palette)
    {
        disc.Prepare(display.DotRadius);
        for (int i = 1; i <= MolvexCore::MoleculeCount; ++i) {
            const auto& molecule = model.Molecules[i];
            const QRgb color = ResolveColor(molecule.Liquid ? display.LiquidColor : display.GasColor, palette);
            const std::int32_t px = ToScreen(molecule.Cur.X, model.VesselSize);
            const std::int32_t py = ToScreen(molecule.Cur.Y, model.VesselSize);
            if (disc.Kept())
                disc.Stamp(back, px, py, color);
            else
                DrawDiscDirect(back, px, py, display.DotRadius, color);
        }
        visible = back.copy();
    }
};

// What the screen shows of a widget: starts as its first full paint, then takes each paint
// event's region, as a backing store does.
class TScreenWatch : public QObject {
public:
    explicit TScreenWatch(QWidget& widget) : widget_(widget) { widget.installEventFilter(this); }

    // Lets the pending paints happen, then redraws only the regions they covered onto the
    // screen as it was.
    const QImage& Settle()
    {
        painted_ = QRegion();
        QCoreApplication::processEvents();
        const QRegion region = painted_;
        if (screen_.isNull()) {
            screen_ = QImage(widget_.size(), QImage::Format_RGB32);
            screen_.fill(Qt::magenta);
        }
        // render() puts the region's bounding rectangle at the target offset, not its origin.
        widget_.render(&screen_, region.boundingRect().topLeft(), region, QWidget::RenderFlags());
        return screen_;
    }

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Paint) painted_ += static_cast<QPaintEvent*>(event)->region();
        return false;
    }

private:
    QWidget& widget_;
    QRegion painted_;
    QImage screen_;
};

// A scene on two images of its own, as the window has them: the back one hidden.
struct TSceneImages {
    QWidget window;
    TImage back{&window};
    TImage visible{&window};
    TScene scene{back, visible};

    TSceneImages()
    {
        window.resize(ScreenSize, ScreenSize);
        for (TImage* image : {&back, &visible}) image->setGeometry(0, 0, ScreenSize, ScreenSize);
        back.hide();
    }
};

// Molecules spread over a vessel of `vessel`, a few liquid.
void Scatter(MolvexCore::TModel& model, Real vessel, unsigned seed)
{
    model.VesselSize = vessel;
    std::mt19937 random(seed);
    std::uniform_real_distribution<Real> place(0, vessel);
    for (int i = 1; i <= MolvexCore::MoleculeCount; ++i) Place(model, i, place(random), place(random), i % 9 == 0);
}

} // namespace

class SceneTest : public QObject {
    Q_OBJECT

private slots:
    // Radius 5 covers px - 5 .. px + 4 on both axes, on the background of the button face.
    void discExtents()
    {
        TShownForm form;
        ClearTable(form->Model());
        Place(form->Model(), 7, 300, 200, true);
        form->ClearScene(Defaults());
        form->DrawScene(form->Model(), Defaults());
        const QImage& frame = form->ViewMainScreen->Canvas();
        const QRgb face = form->palette().color(QPalette::Button).rgb();
        QCOMPARE(frame.size(), QSize(700, 700));
        QCOMPARE(frame.pixel(0, 0), face);
        QCOMPARE(Painted(frame, face), QRect(QPoint(295, 195), QPoint(304, 204)));
        QCOMPARE(frame.pixel(300, 200), Blue);
        QCOMPARE(frame.pixel(295, 200), Blue);
        QCOMPARE(frame.pixel(304, 200), Blue);
        // A disc, not a square.
        QCOMPARE(frame.pixel(295, 195), face);
    }

    // A lowered piston covers the rows above its face; raised back, the vessel's top is clear.
    void pistonWallFollowsThePiston()
    {
        TShownForm form;
        ClearTable(form->Model());
        Place(form->Model(), 7, 300, 300, false);
        const QPalette palette = form->palette();
        const QRgb face = palette.color(QPalette::Button).rgb();
        const QRgb wall = palette.color(QPalette::Mid).rgb();
        const QRgb edge = palette.color(QPalette::Shadow).rgb();
        QVERIFY(wall != face && edge != face);
        const Real heights[] = {100, 40, 0};
        for (const Real pistonY : heights) {
            form->Model().PistonY = pistonY;
            form->ClearScene(Defaults());
            form->DrawScene(form->Model(), Defaults());
            const QImage& frame = form->ViewMainScreen->Canvas();
            const int rows = static_cast<int>(pistonY);
            for (int y = 0; y < 120; ++y) {
                const QRgb expected = y < rows - 1 ? wall : y == rows - 1 ? edge : face;
                QCOMPARE(frame.pixel(5, y), expected);
                QCOMPARE(frame.pixel(699, y), expected);
            }
            QCOMPARE(frame.pixel(300, 300), Red);
        }
    }

    void laterDiscCoversEarlier_data()
    {
        QTest::addColumn<bool>("firstLiquid");
        QTest::addColumn<bool>("secondLiquid");
        QTest::newRow("liquid over gas") << false << true;
        QTest::newRow("gas over liquid") << true << false;
    }

    void laterDiscCoversEarlier()
    {
        QFETCH(bool, firstLiquid);
        QFETCH(bool, secondLiquid);
        TShownForm form;
        ClearTable(form->Model());
        Place(form->Model(), 3, 100, 100, firstLiquid);
        Place(form->Model(), 4, 104, 100, secondLiquid);
        form->ClearScene(Defaults());
        form->DrawScene(form->Model(), Defaults());
        const QImage& frame = form->ViewMainScreen->Canvas();
        QCOMPARE(frame.pixel(102, 100), secondLiquid ? Blue : Red); // in both discs
        QCOMPARE(frame.pixel(96, 100), firstLiquid ? Blue : Red);   // in the first only
        QCOMPARE(frame.pixel(107, 100), secondLiquid ? Blue : Red); // in the second only
    }

    // Only DrawScene's copy reaches the visible image; a colour from the table is used as is.
    void oneCopyPerFrame()
    {
        TShownForm form;
        ClearTable(form->Model());
        Place(form->Model(), 1, 10, 10, false);
        TDisplaySettings display = Defaults();
        form->ClearScene(display);
        form->DrawScene(form->Model(), display);
        const QImage before = form->ViewMainScreen->Canvas().copy();
        display.BackColor = *ColorOfItem(TChoice::ViewSystemBackColorEdit, 16); // white
        form->ClearScene(display);
        QCOMPARE(form->ViewMainScreen->Canvas(), before);
        form->DrawScene(form->Model(), display);
        QCOMPARE(form->ViewMainScreen->Canvas().pixel(600, 600), qRgb(255, 255, 255));
        QCOMPARE(form->ViewMainScreen->Canvas().pixel(10, 10), Red);
    }

    // Clearing and copying only what changed leaves every pixel of both images, and of the
    // screen, as the whole fill and whole copy would, whatever the runs in between change.
    void framesMatchTheWholeImagePath()
    {
        struct TRun {
            const char* name;
            std::int32_t radius;
            std::uint32_t back;
            bool otherPalette;
            bool scribble;        // someone else paints on both images before the run
            int faultFrame;       // the frame whose molecule 50 is NaN, or -1
            bool still = false;   // most discs keep their place and colour from frame to frame
            int hiddenFrame = -1; // the frame drawn while the scene is hidden, or -1
        };
        const TRun runs[] = {
            {"first run, button face", 5, SystemButtonFace, false, false, -1},
            {"started again", 5, SystemButtonFace, false, false, -1},
            {"another background", 5, 0x00FFFF, false, false, -1},
            {"palette's button face changed", 5, SystemButtonFace, true, false, -1},
            {"radius changed", 9, SystemButtonFace, true, false, -1},
            {"images painted on outside the scene", 9, SystemButtonFace, true, true, -1},
            {"large radius drawn by the toolkit", 300, 0x808080, false, false, -1},
            {"kept radius, boxes over a quarter", 40, 0x808080, false, false, -1},
            {"small again", 3, 0x808080, false, false, -1},
            {"a fault part way through a frame", 3, 0x808080, false, false, 2},
            {"negative radius", -4, 0x808080, false, false, -1},
            {"most discs still", 5, SystemButtonFace, false, false, -1, true},
            {"still discs overlapped by moving ones", 14, SystemButtonFace, false, false, -1, true},
            {"a frame drawn while hidden", 5, SystemButtonFace, false, false, -1, false, 2},
        };
        constexpr int Frames = 5;

        QWidget window;
        window.resize(ScreenSize, ScreenSize);
        TImage back(&window);
        TImage visible(&window);
        for (TImage* image : {&back, &visible}) image->setGeometry(0, 0, ScreenSize, ScreenSize);
        back.hide();
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        TScreenWatch screen(visible);
        TScene scene(back, visible);
        TReferenceScene reference;
        auto model = std::make_unique<MolvexCore::TModel>();
        ClearTable(*model);
        std::mt19937 random(4);
        const auto uniform = [&](Real low, Real high) {
            return std::uniform_real_distribution<Real>(low, high)(random);
        };
        for (int i = 1; i <= MolvexCore::MoleculeCount; ++i)
            Place(*model, i, uniform(-15, 715), uniform(-15, 715), false);
        QPalette otherPalette = window.palette();
        otherPalette.setColor(QPalette::Button, QColor(10, 200, 30));

        for (const TRun& run : runs) {
            TDisplaySettings display = Defaults(run.radius);
            display.BackColor = run.back;
            const QPalette palette = run.otherPalette ? otherPalette : window.palette();
            if (run.scribble) {
                for (QImage* image : {&back.Canvas(), &visible.Canvas(), &reference.back, &reference.visible})
                    image->fill(qRgb(1, 2, 3));
            }
            visible.repaint(); // as a start does
            for (int frame = 0; frame < Frames; ++frame) {
                const QString where = QString("%1, frame %2").arg(run.name).arg(frame);
                for (int i = 1; i <= MolvexCore::MoleculeCount; ++i) {
                    auto& molecule = model->Molecules[i];
                    if (run.still) {
                        // A few move far enough to cross their neighbours, a few change colour.
                        if (i % 7 == frame) {
                            molecule.Cur.X += uniform(-20, 20);
                            molecule.Cur.Y += uniform(-20, 20);
                        }
                        if (i % 11 == frame) molecule.Liquid = !molecule.Liquid;
                        continue;
                    }
                    if (i % 17 == 0) {
                        // Off the scene and back.
                        molecule.Cur.X = frame % 2 == 0 ? -1e6L : uniform(0, 700);
                    } else {
                        molecule.Cur.X += uniform(-3, 3);
                        molecule.Cur.Y += uniform(-3, 3);
                    }
                    molecule.Liquid = uniform(0, 1) < 0.3L;
                }
                if (frame == run.faultFrame) model->Molecules[50].Cur.Y = std::nanl("");
                if (frame == run.hiddenFrame) visible.hide();

                scene.Clear(display, palette);
                reference.Clear(display, palette);
                QVERIFY2(SameBits(back.Canvas(), reference.back), qPrintable("back after clear: " + where));
                QVERIFY2(SameBits(visible.Canvas(), reference.visible), qPrintable("visible after clear: " + where));

                bool faulted = false;
                try {
                    scene.Draw(*model, display, palette);
                } catch (const MolvexCore::TFloatFault&) {
                    faulted = true;
                }
                QCOMPARE(faulted, frame == run.faultFrame);
                try {
                    reference.Draw(*model, display, palette);
                } catch (const MolvexCore::TFloatFault&) {
                }
                if (faulted) model->Molecules[50].Cur.Y = uniform(0, 700);
                QVERIFY2(SameBits(back.Canvas(), reference.back), qPrintable("back after draw: " + where));
                QVERIFY2(SameBits(visible.Canvas(), reference.visible), qPrintable("visible after draw: " + where));
                if (frame == run.hiddenFrame) {
                    QCoreApplication::processEvents();
                    visible.show();
                }
                QVERIFY2(SameBits(screen.Settle(), reference.visible), qPrintable("screen: " + where));
                QVERIFY2(SameBits(Stored(visible), reference.visible), qPrintable("stored: " + where));
            }
        }
    }

    // The kept shape is the toolkit's ellipse itself, wherever the disc lies, clipped or not.
    void keptShapeEqualsTheToolkitsEllipse()
    {
        const QPoint centres[] = {{350, 350}, {2, 3}, {698, 699}, {-4, 350}, {350, 704}};
        for (const int radius : {0, 1, 2, 3, 5, 8, 13, 40, -3}) {
            TDiscShape shape;
            shape.Prepare(radius);
            QVERIFY(shape.Kept());
            for (const QPoint centre : centres) {
                QImage stamped(700, 700, QImage::Format_RGB32);
                stamped.fill(Qt::white);
                QImage drawn = stamped.copy();
                shape.Stamp(stamped, centre.x(), centre.y(), Red);
                DrawDiscDirect(drawn, centre.x(), centre.y(), radius, Red);
                QVERIFY2(stamped == drawn,
                         qPrintable(QString("radius %1 at %2, %3").arg(radius).arg(centre.x()).arg(centre.y())));
            }
        }
    }

    // A fault in the conversions (where it arises is the placement's rule) leaves the discs before
    // its molecule drawn on the back image, the visible image and the frame waiting to be shown
    // as they were.
    void conversionFaultAtItsMolecule_data()
    {
        QTest::addColumn<Real>("vessel");
        QTest::addColumn<int>("molecule");
        QTest::addColumn<bool>("onY");
        QTest::addColumn<Real>("value");
        QTest::addColumn<int>("laterMolecule"); // a second bad value further on, or 0
        QTest::addColumn<Real>("laterValue");
        QTest::addColumn<QString>("message");
        const Real nan = std::nanl("");
        const Real inf = HUGE_VALL;
        const QString invalid = "Invalid floating point operation";
        const QString overflow = "Floating point overflow";
        QTest::newRow("NaN x of the first molecule") << Real(1e-6L) << 1 << false << nan << 0 << Real(0) << invalid;
        QTest::newRow("NaN y of the last molecule") << Real(1e-6L) << 100 << true << nan << 0 << Real(0) << invalid;
        QTest::newRow("overflowing y in the middle")
            << Real(1e-6L) << 37 << true << Real(1e4930L) << 0 << Real(0) << overflow;
        QTest::newRow("earlier overflow before a later NaN")
            << Real(1e-6L) << 5 << true << Real(-1e4930L) << 6 << nan << overflow;
        QTest::newRow("an infinity is clamped, the NaN after it faults")
            << Real(1e-6L) << 10 << false << inf << 20 << nan << invalid;
        QTest::newRow("zero vessel faults at the first molecule")
            << Real(0) << 0 << false << Real(0) << 0 << Real(0) << "Floating point division by zero";
    }

    void conversionFaultAtItsMolecule()
    {
        QFETCH(Real, vessel);
        QFETCH(int, molecule);
        QFETCH(bool, onY);
        QFETCH(Real, value);
        QFETCH(int, laterMolecule);
        QFETCH(Real, laterValue);
        QFETCH(QString, message);
        auto model = std::make_unique<MolvexCore::TModel>();
        Scatter(*model, 1e-6L, 11);
        const TDisplaySettings display = Defaults();
        TSceneImages images;
        const QPalette palette = images.window.palette();
        // A whole frame first, shown and then one placed, so that each image and the pending
        // frame hold something a fault must leave alone.
        images.scene.Clear(display, palette);
        images.scene.Draw(*model, display, palette);
        const QImage shown = images.visible.Canvas().copy();
        for (int i = 1; i <= MolvexCore::MoleculeCount; ++i) model->Molecules[i].Cur.X += 1e-8L;
        images.scene.Place(*model, display);
        TReferenceScene pending;
        pending.Clear(display, palette);
        pending.Draw(*model, display, palette);

        model->VesselSize = vessel;
        if (molecule != 0) (onY ? model->Molecules[molecule].Cur.Y : model->Molecules[molecule].Cur.X) = value;
        if (laterMolecule != 0) model->Molecules[laterMolecule].Cur.Y = laterValue;

        try {
            images.scene.Place(*model, display);
            QFAIL("no fault from Place");
        } catch (const MolvexCore::TFloatFault& fault) {
            QCOMPARE(QString(fault.what()), message);
        }
        QVERIFY(SameBits(images.visible.Canvas(), shown));

        images.scene.Clear(display, palette);
        TReferenceScene partial;
        partial.Clear(display, palette);
        try {
            images.scene.Draw(*model, display, palette);
            QFAIL("no fault from Draw");
        } catch (const MolvexCore::TFloatFault& fault) {
            QCOMPARE(QString(fault.what()), message);
        }
        try {
            partial.Draw(*model, display, palette);
        } catch (const MolvexCore::TFloatFault&) {
        }
        QVERIFY(SameBits(images.back.Canvas(), partial.back));
        QVERIFY(SameBits(images.visible.Canvas(), shown));

        // The frame placed whole before the fault is still the one to show.
        QVERIFY(images.scene.FramePending());
        images.scene.Present(palette);
        QVERIFY(!images.scene.FramePending());
        QVERIFY(SameBits(images.visible.Canvas(), pending.visible));
    }

    // A placed frame touches neither image until it is presented, and then only the latest
    // one placed is drawn, as a whole redraw of it would be.
    void placedFramesWaitForPresent()
    {
        auto model = std::make_unique<MolvexCore::TModel>();
        Scatter(*model, 700, 5);
        const TDisplaySettings display = Defaults();
        TSceneImages images;
        const QPalette palette = images.window.palette();
        images.scene.Clear(display, palette);
        images.scene.Draw(*model, display, palette);
        const QImage back = images.back.Canvas().copy();
        const QImage visible = images.visible.Canvas().copy();
        for (int frame = 0; frame < 3; ++frame) {
            for (int i = 1; i <= MolvexCore::MoleculeCount; ++i) {
                model->Molecules[i].Cur.X += 2;
                model->Molecules[i].Liquid = (i + frame) % 4 == 0;
            }
            images.scene.Place(*model, display);
        }
        QVERIFY(SameBits(images.back.Canvas(), back));
        QVERIFY(SameBits(images.visible.Canvas(), visible));
        images.scene.Present(palette);
        TReferenceScene reference;
        reference.Clear(display, palette);
        reference.Draw(*model, display, palette);
        QVERIFY(SameBits(images.visible.Canvas(), reference.visible));
        // Nothing pending: presenting again changes nothing.
        images.scene.Present(palette);
        QVERIFY(SameBits(images.visible.Canvas(), reference.visible));
    }
};

QTEST_MAIN(SceneTest)
#include "SceneTest.moc"
