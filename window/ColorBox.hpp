#pragma once

#include <QComboBox>

namespace MolvexMain {

// A colour field: an editable drop-down list whose typed text leaves no item selected (index
// -1), even when it equals an item's caption. Only picking from the list, the arrow keys or the
// program select an item.
class TColorBox : public QComboBox {
    Q_OBJECT

public:
    explicit TColorBox(QWidget* parent = nullptr);

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    void ForgetSelection(const QString& text);
};

} // namespace MolvexMain
