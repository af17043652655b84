#pragma once

#include "Controls.hpp"

#include <QPushButton>

namespace MolvexMain {

// A push button with a stock kind: the kind brings the glyph and the keyboard role (default:
// Enter presses it; cancel: Escape presses it). The window acts on the roles.
class TBitBtn : public QPushButton {
    Q_OBJECT

public:
    explicit TBitBtn(QWidget* parent = nullptr);

    void SetKind(TBitBtnKind kind);
    TBitBtnKind Kind() const { return kind_; }
    bool IsDefault() const { return kind_ == TBitBtnKind::bkYes; }
    bool IsCancel() const { return kind_ == TBitBtnKind::bkNo || kind_ == TBitBtnKind::bkCancel; }
    // Visible, its parents included, and enabled: only then does a key press it.
    bool Reacts() const { return isVisible() && isEnabled(); }

private:
    TBitBtnKind kind_ = TBitBtnKind::bkRetry;
};

} // namespace MolvexMain
