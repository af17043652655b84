#include "ColorBox.hpp"

#include <QKeyEvent>
#include <QLineEdit>

namespace MolvexMain {

TColorBox::TColorBox(QWidget* parent) : QComboBox(parent)
{
    setEditable(true);
    setInsertPolicy(QComboBox::NoInsert);
    // Completion would pick the item that the typed text begins with.
    setCompleter(nullptr);
    // Leaving the field would select the item whose caption equals the text.
    disconnect(lineEdit(), &QLineEdit::editingFinished, this, nullptr);
    connect(lineEdit(), &QLineEdit::textEdited, this, &TColorBox::ForgetSelection);
}

void TColorBox::keyPressEvent(QKeyEvent* event)
{
    // The combo box would select the item whose caption equals the text; the key belongs to
    // the window's default button instead.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        event->ignore();
        return;
    }
    QComboBox::keyPressEvent(event);
}

void TColorBox::ForgetSelection(const QString& text)
{
    if (currentIndex() < 0) return;
    const int cursor = lineEdit()->cursorPosition();
    // Deselecting writes the empty item text into the field: put the typed text back.
    setCurrentIndex(-1);
    lineEdit()->setText(text);
    lineEdit()->setCursorPosition(cursor);
}

} // namespace MolvexMain
