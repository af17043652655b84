// Renders the program's scalable icon into the hicolor sizes of the desktop's icon theme:
//   molvex-make-icon ICON.svg NAME OUTDIR   writes OUTDIR/hicolor/NxN/apps/NAME.png

#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QSvgRenderer>

#include <cstdio>

int main(int argc, char* argv[])
{
    if (argc != 4) {
        std::fprintf(stderr, "usage: molvex-make-icon ICON.svg NAME OUTDIR\n");
        return 2;
    }
    // Must precede the application object, which picks its platform plugin as it is constructed;
    // offscreen lets the tool run without a display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication application(argc, argv);
    QSvgRenderer svg(QString::fromLocal8Bit(argv[1]));
    if (!svg.isValid()) {
        std::fprintf(stderr, "error: %s is not a readable SVG image\n", argv[1]);
        return 1;
    }
    for (const int size : {16, 22, 24, 32, 48, 64, 128, 256}) {
        QImage image(size, size, QImage::Format_ARGB32);
        // A new QImage holds uninitialized pixels, which would show wherever the drawing leaves
        // the background open.
        image.fill(Qt::transparent);
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        svg.render(&painter);
        // Finishes the drawing before the image is saved.
        painter.end();
        const QString folder = QStringLiteral("%1/hicolor/%2x%2/apps").arg(QString::fromLocal8Bit(argv[3])).arg(size);
        const QString file = folder + '/' + QString::fromLocal8Bit(argv[2]) + ".png";
        // An existing folder counts as success. The first failure ends the run, and the smaller
        // sizes already written stay.
        if (!QDir().mkpath(folder) || !image.save(file, "PNG")) {
            std::fprintf(stderr, "error: cannot write %s\n", qPrintable(file));
            return 1;
        }
    }
    return 0;
}
