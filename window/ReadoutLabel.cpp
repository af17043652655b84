#include "ReadoutLabel.hpp"

#include "StoreCopy.hpp"

#include <QEvent>
#include <QFontMetrics>
#include <QPaintEvent>
#include <QPainter>

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

namespace MolvexMain {

std::string_view LabelNameOf(TReadout readout)
{
    static constexpr std::array<std::string_view, ReadoutCount> Names{
        "ViewCurrentTimeLabel",      "ViewCurrentDeltaTimeLabel", "ViewCurrentFullVAvrLabel",
        "ViewCurrentFullVSqrLabel",  "ViewCurrentDispersLabel",   "ViewCurrentFullEkLabel",
        "ViewCurrentFullEpLabel",    "ViewCurrentFullELabel",     "ViewCurrentFullElLabel",
        "ViewCurrentFullTLabel",     "ViewCurrentPressureLabel",  "ViewCurrentPhase1Label",
        "ViewCurrentPhase2Label",    "ViewCurrentPhase1TLabel",   "ViewCurrentPhase2TLabel",
        "ViewCurrentFrequencyLabel", "ViewCurrentCollisionLabel", "ViewCurrentMinRLabel",
        "ViewCurrentCyclesLabel",    "ViewCurrentSysTimeLabel",   "ViewCurrentPowerLabel",
        "ViewCurrentErrorLabel",
    };
    return Names.at(static_cast<std::size_t>(readout));
}

// The cells of one look: font, colours, height and resolution. Shared by every label of that
// look, so that a refresh reads one small table that the first label brought into the cache,
// where a table of its own for each label is 22 cold ones scattered over the heap.
class TGlyphCells {
public:
    struct TLook {
        QFont font;
        QRgb foreground = 0;
        QRgb background = 0;
        int height = 0;
        int dpi = 0;
        qreal ratio = 0;

        bool operator==(const TLook&) const = default;
    };

    explicit TGlyphCells(const TLook& look) : look_(look) {}

    // The one table of the look, made when no label holds it; the tables no label holds are gone.
    static std::shared_ptr<TGlyphCells> Of(const TLook& look)
    {
        static std::vector<std::weak_ptr<TGlyphCells>> tables;
        std::erase_if(tables, [](const std::weak_ptr<TGlyphCells>& table) { return table.expired(); });
        for (const std::weak_ptr<TGlyphCells>& table : tables) {
            std::shared_ptr<TGlyphCells> held = table.lock();
            if (held->look_ == look) return held;
        }
        auto made = std::make_shared<TGlyphCells>(look);
        tables.push_back(made);
        return made;
    }

    const TLook& Look() const { return look_; }

    // The cell of an ASCII character, rendered the first time it is asked for.
    const QImage& Cell(char16_t character, const QPaintDevice& device)
    {
        QImage& kept = cells_[character];
        if (!kept.isNull()) return kept;
        const QFontMetrics metrics(look_.font, &device);
        const QString glyph(QChar{character});
        const int advance = std::max(1, metrics.horizontalAdvance(glyph));
        QImage cell(static_cast<int>(std::lround(advance * look_.ratio)),
                    static_cast<int>(std::lround(look_.height * look_.ratio)), QImage::Format_RGB32);
        cell.setDevicePixelRatio(look_.ratio);
        cell.fill(look_.background);
        QPainter painter(&cell);
        painter.setFont(look_.font);
        painter.setPen(QColor(look_.foreground));
        // Vertically centred as a label centres its line.
        const int top = (look_.height - metrics.height()) / 2;
        painter.drawText(QPointF(0, top + metrics.ascent()), glyph);
        painter.end();
        kept = cell;
        return kept;
    }

private:
    TLook look_;
    // Indexed by the character; an empty image is a cell not rendered yet.
    std::array<QImage, 128> cells_;
};

TReadoutLabel::TReadoutLabel(QWidget* parent) : QLabel(parent)
{
    // The label paints every pixel of itself: nothing behind it is repainted with it, and the
    // toolkit need not fill its background first.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

TReadoutLabel::~TReadoutLabel() = default;

void TReadoutLabel::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::FontChange || event->type() == QEvent::PaletteChange ||
        event->type() == QEvent::StyleChange) {
        cells_.reset();
        canvasHolds_ = false;
    }
    QLabel::changeEvent(event);
}

void TReadoutLabel::paintEvent(QPaintEvent* event)
{
    const QString value = text();
    if (std::any_of(value.begin(), value.end(), [](QChar c) { return c.unicode() >= 0x80; }) ||
        alignment() & ~(Qt::AlignLeft | Qt::AlignVCenter)) {
        {
            QPainter background(this);
            background.fillRect(rect(), palette().color(backgroundRole()));
        }
        QLabel::paintEvent(event);
        return;
    }
    const qreal ratio = devicePixelRatioF();
    if (!cells_ || cells_->Look().ratio != ratio || cells_->Look().height != height() ||
        cells_->Look().dpi != logicalDpiY()) {
        cells_ = TGlyphCells::Of({font(), palette().color(foregroundRole()).rgb(),
                                  palette().color(backgroundRole()).rgb(), height(), logicalDpiY(), ratio});
        canvasHolds_ = false;
    }
    const QSize device(static_cast<int>(std::lround(width() * ratio)), static_cast<int>(std::lround(height() * ratio)));
    if (canvas_.size() != device || canvas_.devicePixelRatio() != ratio) {
        canvas_ = QImage(device, QImage::Format_RGB32);
        canvas_.setDevicePixelRatio(ratio);
        canvasHolds_ = false;
    }
    // A readout that kept its text since the last refresh is painted from what it showed then.
    if (!canvasHolds_ || canvasText_ != value) Render(value);
    const QRegion& region = event->region();
    if (CopyIntoStore(*this, redirected(nullptr), canvas_, std::span<const QRect>(region.begin(), region.end())))
        return;
    QPainter painter(this);
    painter.drawImage(0, 0, canvas_);
}

void TReadoutLabel::Render(const QString& value)
{
    // The characters the canvas already shows in front stay where they are: a readout's leading
    // digits seldom change from one refresh to the next.
    const int width = canvas_.width();
    const int height = canvas_.height();
    qsizetype kept = 0;
    int x = 0;
    if (canvasHolds_) {
        while (kept < value.size() && kept < canvasText_.size() && value[kept] == canvasText_[kept] && x < width) {
            x += cells_->Cell(value[kept].unicode(), *this).width();
            ++kept;
        }
    }
    canvasText_ = value;
    canvasHolds_ = true;
    if (x >= width) return;

    const QRgb background = cells_->Look().background;
    const qsizetype stride = canvas_.bytesPerLine();
    uchar* const bits = canvas_.bits();
    const auto row = [&](int y) { return reinterpret_cast<QRgb*>(bits + y * stride); };
    for (int y = 0; y < height; ++y) std::fill(row(y) + x, row(y) + width, background);
    for (qsizetype k = kept; k < value.size() && x < width; ++k) {
        const QImage& cell = cells_->Cell(value[k].unicode(), *this);
        const uchar* const source = cell.constBits();
        const qsizetype cellStride = cell.bytesPerLine();
        const int pixels = std::min(cell.width(), width - x);
        const int rows = std::min(cell.height(), height);
        for (int y = 0; y < rows; ++y)
            std::copy_n(reinterpret_cast<const QRgb*>(source + y * cellStride), pixels, row(y) + x);
        x += cell.width();
    }
}

} // namespace MolvexMain
