/*
 * Reads numbers from fields and rewords a failed conversion as a message that quotes the text and
 * names its field. ReadTabField does this for one text. ReadStartPanelForTab leaves the reading to
 * ReadStartPanel and, only after that has thrown, goes through the fields again to find the one to
 * name. Both report a bad field by throwing TConversionError.
 */
#include "FieldMessages.hpp"

#include "Conversions.hpp"
#include "StartPanel.hpp"
#include "TabTools.hpp"
#include "Words.hpp"

#include <QCoreApplication>

#include <span>

namespace MolvexMain {

namespace {

QString Text(const char* russian) { return QCoreApplication::translate("MolvexMain::FieldMessages", russian); }

// The user's text as the message repeats it: unprintable characters replaced, at most 40 shown.
QString Quoted(const std::string& utf8)
{
    constexpr qsizetype Shown = 40;
    // Cut after decoding, so the 40 are QChars and not UTF-8 bytes: a text of 41 shows its first
    // 40, and the ellipsis follows the closing quote.
    const QString text = ToQString(utf8);
    QString quoted = QStringLiteral("«");
    for (const QChar c : text.left(Shown)) quoted += c.isPrint() ? c : QChar(0xFFFD);
    return quoted + QStringLiteral("»") + (text.size() > Shown ? QStringLiteral("…") : QString());
}

} // namespace

MolvexCore::Real ReadTabField(const QString& text, char separator, const QString& caption)
{
    const std::string utf8 = text.toStdString();
    try {
        return StrToFloat(utf8, separator);
    } catch (const TConversionError&) {
        throw TConversionError(Text(QT_TRANSLATE_NOOP("MolvexMain::FieldMessages", "%1 в поле «%2» — не число"))
                                   .arg(Quoted(utf8), caption)
                                   .toStdString());
    }
}

void ReadStartPanelForTab(const TWindowPort& port, char separator, TModelParameters& parameters,
                          TDisplaySettings& display)
{
    try {
        ReadStartPanel(port, separator, parameters, display);
        return;
    } catch (const TConversionError&) {
    }
    // The first field that does not read, in the order ReadStartPanel reads them.
    const auto refuse = [](const std::string& text, const QString& caption) {
        throw TConversionError(
            Text(QT_TRANSLATE_NOOP("MolvexMain::FieldMessages", "%1 в поле «%2» на вкладке «%3» — не число"))
                .arg(Quoted(text), caption, QCoreApplication::translate("TMainForm", " Демонстрация ").trimmed())
                .toStdString());
    };
    const auto check = [&](const TParameterField& field) {
        // Entries without a real member or an edit field are passed over, and so is a field whose
        // check box is off: its text must not be blamed.
        if (field.RealMember == nullptr || !field.Field || (field.Box && !port.IsChecked(*field.Box))) return;
        const std::string text = port.EditText(*field.Field);
        try {
            StrToFloat(text, separator);
        } catch (const TConversionError&) {
            refuse(text, Translated(field.Caption));
        }
    };
    const std::span<const TParameterField> fields(ParameterFields);
    for (const TParameterField& field : fields.first(ModelParameterCount)) check(field);
    // Checked between the two parts of the table, and as a whole number: if the radius and a field
    // after it are both bad, the message names the radius.
    const std::string radius = port.EditText(TEditField::ViewSystemRdEdit);
    try {
        StrToInt(radius);
    } catch (const TConversionError&) {
        refuse(radius, Text(QT_TRANSLATE_NOOP("MolvexMain::FieldMessages", "Радиус молекулы")));
    }
    for (const TParameterField& field : fields.subspan(ModelParameterCount)) check(field);
    // Nothing found: the start panel's own message.
    ReadStartPanel(port, separator, parameters, display);
}

} // namespace MolvexMain
