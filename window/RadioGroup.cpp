/*
 * Treats the radio buttons directly inside the box as one indexed choice and moves the group's
 * single tab stop whenever a button toggles.
 */
#include "RadioGroup.hpp"

#include <QRadioButton>

namespace MolvexMain {

TRadioGroup::TRadioGroup(QWidget* parent) : QGroupBox(parent) {}

void TRadioGroup::Prepare()
{
    items_ = findChildren<QRadioButton*>(Qt::FindDirectChildrenOnly);
    // The signal also fires on setChecked, so a choice made in code moves the tab stop too.
    for (QRadioButton* item : items_) connect(item, &QRadioButton::toggled, this, &TRadioGroup::UpdateTabStops);
    UpdateTabStops();
}

int TRadioGroup::ItemIndex() const
{
    for (int i = 0; i < items_.size(); ++i)
        if (items_[i]->isChecked()) return i;
    return -1;
}

void TRadioGroup::SetItemIndex(int index)
{
    if (index >= 0 && index < items_.size()) {
        items_[index]->setChecked(true);
        return;
    }
    // Exclusive buttons refuse to uncheck the checked one.
    for (QRadioButton* item : items_) {
        item->setAutoExclusive(false);
        item->setChecked(false);
        item->setAutoExclusive(true);
    }
}

void TRadioGroup::UpdateTabStops()
{
    const int checked = ItemIndex();
    for (int i = 0; i < items_.size(); ++i) {
        // With nothing checked the first item takes the stop, or Tab could not enter the group.
        const bool stop = i == checked || (checked < 0 && i == 0);
        items_[i]->setFocusPolicy(stop ? Qt::StrongFocus : Qt::ClickFocus);
    }
}

} // namespace MolvexMain
