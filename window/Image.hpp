#pragma once

#include <QImage>
#include <QPixmap>
#include <QWidget>

namespace MolvexMain {

// An image control: either a drawing surface of the control's own size, created the first time
// it is asked for and kept for the control's life, or a fixed picture that sizes the control.
class TImage : public QWidget {
    Q_OBJECT

public:
    explicit TImage(QWidget* parent = nullptr);

    // The drawing surface (RGB32), allocated on the first call. Drawing into it shows nothing
    // until the control is updated.
    QImage& Canvas();
    bool HasCanvas() const { return !canvas_.isNull(); }

    // A picture drawn transparent where it has the colour of its bottom-left pixel.
    void SetPicture(const QImage& picture);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QImage canvas_;
    QPixmap picture_;
};

} // namespace MolvexMain
