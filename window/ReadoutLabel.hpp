#pragma once

#include <QLabel>

namespace MolvexMain {

// A readout's value label. Its text changes in every iteration but is painted at most once per
// display refresh, so it is drawn as a plain label draws it, at the device's own resolution;
// only the background is its own, so that nothing behind the label is repainted with it.
class TReadoutLabel : public QLabel {
    Q_OBJECT

public:
    explicit TReadoutLabel(QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;
};

} // namespace MolvexMain
