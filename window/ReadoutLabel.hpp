#pragma once

#include "Controls.hpp"

#include <memory>
#include <string_view>

#include <QImage>
#include <QLabel>

namespace MolvexMain {

// The object name of a readout's value label in MainForm.ui.
std::string_view LabelNameOf(TReadout readout);

class TGlyphCells;

// A readout's value label. A text of ASCII characters is drawn from cells kept per character,
// each rendered once by the toolkit in the label's font and colours at the device's own
// resolution, and copied side by side: cheaper than laying the text out at every repaint, and
// as sharp. Labels of one look share their cells. Other texts are drawn as a plain label draws
// them.
class TReadoutLabel : public QLabel {
    Q_OBJECT

public:
    explicit TReadoutLabel(QWidget* parent = nullptr);
    ~TReadoutLabel() override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    // Draws `value` into the canvas from the cells.
    void Render(const QString& value);

    // Those of the label's look at the canvas's ratio; none until the first paint, and none
    // again once the font, palette or style has changed.
    std::shared_ptr<TGlyphCells> cells_;
    QImage canvas_;
    // The text the canvas shows, when it shows one.
    QString canvasText_;
    bool canvasHolds_ = false;
};

} // namespace MolvexMain
