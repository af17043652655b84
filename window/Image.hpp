#pragma once

#include <QImage>
#include <QPixmap>
#include <QRegion>
#include <QWidget>

#include <span>
#include <vector>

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

    // Asks for `region` to be repainted after a change of the canvas that lies within `boxes`,
    // made to the canvas as it was at cache key `keyBefore`. While every change is asked for
    // so, the window's backing store keeps a copy of the canvas, and a repaint of exactly the
    // regions asked for copies only their boxes: the rest of them holds the same pixels already.
    void UpdateChanged(const QRegion& region, std::span<const QRect> boxes, qint64 keyBefore);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void Forget();

    QImage canvas_;
    QPixmap picture_;
    // The backing store holds the canvas as it was at `reportedKey_`, but for `changed_`, and
    // `asked_` is what was asked to be repainted for those.
    bool stored_ = false;
    qint64 reportedKey_ = 0;
    QRegion asked_;
    std::vector<QRect> changed_;
};

} // namespace MolvexMain
