#pragma once

#include <array>

#include <QImage>
#include <QLabel>

namespace MolvexMain {

// A readout's value label. Its text changes in every iteration, and the toolkit's text layout
// and glyph blending for 22 of them would cost more than the model's own iteration; so a text
// of ASCII characters is drawn from cells kept per character, each rendered once by the toolkit
// in the label's font and colours, and copied side by side. Other texts are drawn as a plain
// label draws them.
class TReadoutLabel : public QLabel {
    Q_OBJECT

public:
    explicit TReadoutLabel(QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    const QImage& CellOf(char16_t character);

    // Indexed by the character; an empty image is a cell not rendered yet. Only ASCII is kept.
    std::array<QImage, 128> cells_;
    QImage canvas_;
};

} // namespace MolvexMain
