#pragma once

#include <QGroupBox>
#include <QList>

class QRadioButton;

namespace MolvexMain {

// A group box of radio buttons read as one choice: the selected index is the checked item's
// position, -1 when none is checked. Tab enters the group at its checked item only; the arrow
// keys move between items.
class TRadioGroup : public QGroupBox {
    Q_OBJECT

public:
    explicit TRadioGroup(QWidget* parent = nullptr);

    // Collects the items, which are created after the group; call once they all exist.
    void Prepare();

    int ItemIndex() const;
    // An index outside the items leaves none checked.
    void SetItemIndex(int index);
    const QList<QRadioButton*>& Items() const { return items_; }

private:
    void UpdateTabStops();

    QList<QRadioButton*> items_;
};

} // namespace MolvexMain
