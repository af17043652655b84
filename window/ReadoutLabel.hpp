#pragma once

#include <array>

#include <QImage>
#include <QLabel>

namespace MolvexMain {

// A readout's value label. A text of ASCII characters is drawn from cells kept per character,
// each rendered once by the toolkit in the label's font and colours at the device's own
// resolution, and copied side by side: cheaper than laying the text out at every repaint, and
// as sharp. Other texts are drawn as a plain label draws them.
class TReadoutLabel : public QLabel {
    Q_OBJECT

public:
    explicit TReadoutLabel(QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    const QImage& CellOf(char16_t character, qreal ratio);
    // Draws `value` into the canvas from the cells.
    void Render(const QString& value, qreal ratio);

    // Indexed by the character; an empty image is a cell not rendered yet. Only ASCII is kept.
    std::array<QImage, 128> cells_;
    // The device pixel ratio the cells were rendered at.
    qreal cellRatio_ = 0;
    QImage canvas_;
    // The text the canvas shows, when it shows one.
    QString canvasText_;
    bool canvasHolds_ = false;
};

} // namespace MolvexMain
