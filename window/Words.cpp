/*
 * Turns Russian texts into the interface language through Qt's translator, first as whole texts
 * and then, if that changes nothing, as composed ones. Composed texts are matched against
 * expressions built once from the pattern table; the captured parts go back through the same
 * lookup and are put into the translated pattern. The remaining functions wrap this lookup for
 * UTF-8 strings and captions, or expose the two tables.
 */
#include "Words.hpp"

#include "Language.hpp"

#include <QCoreApplication>
#include <QRegularExpression>

#include <array>
#include <vector>

namespace MolvexMain {

namespace {

// Must equal the context literal repeated in the tables below. lupdate reads the literal there,
// and under another context translate() would find no entry and return the Russian text.
constexpr const char* Context = "MolvexTexts";

// QT_TRANSLATE_NOOP yields the bare literal, so this is an array of plain pointers whose size
// follows from its entries. Translated() does not search it: an entry makes lupdate extract the
// text, and the spelling must match the text passed at run time exactly, because that text is the
// key.
constexpr std::array SourceTexts{
    // The readouts.
    QT_TRANSLATE_NOOP("MolvexTexts", "Время"),
    QT_TRANSLATE_NOOP("MolvexTexts", "Шаг по времени"),
    QT_TRANSLATE_NOOP("MolvexTexts", "Ср. скорость"),
    QT_TRANSLATE_NOOP("MolvexTexts", "Кв. скорость"),
    QT_TRANSLATE_NOOP("MolvexTexts", "Дисперсия"),
    QT_TRANSLATE_NOOP("MolvexTexts", "Кинетическая энергия"),
    QT_TRANSLATE_NOOP("MolvexTexts", "Потенциальная энергия"),
    QT_TRANSLATE_NOOP("MolvexTexts", "Полная энергия"),
    QT_TRANSLATE_NOOP("MolvexTexts", "Подведенная энергия"),
    QT_TRANSLATE_NOOP("MolvexTexts", "Полная температура"),
    QT_TRANSLATE_NOOP("MolvexTexts", "Давление на стенки"),
    QT_TRANSLATE_NOOP("MolvexTexts", "Количество жидкости"),
    QT_TRANSLATE_NOOP("MolvexTexts", "Количество газа"),
    QT_TRANSLATE_NOOP("MolvexTexts", "Температура жидкости"),
    QT_TRANSLATE_NOOP("MolvexTexts", "Температура газа"),
    QT_TRANSLATE_NOOP("MolvexTexts", "Частота столкновений"),
    QT_TRANSLATE_NOOP("MolvexTexts", "Столкновения"),
    QT_TRANSLATE_NOOP("MolvexTexts", "Мин. расстояние"),
    QT_TRANSLATE_NOOP("MolvexTexts", "Количество итераций"),
    QT_TRANSLATE_NOOP("MolvexTexts", "Системное время"),
    QT_TRANSLATE_NOOP("MolvexTexts", "Производительность"),
    QT_TRANSLATE_NOOP("MolvexTexts", "Состояние работы"),
    // The colours.
    QT_TRANSLATE_NOOP("MolvexTexts", "По умолчанию"),
    QT_TRANSLATE_NOOP("MolvexTexts", "Черный"),
    QT_TRANSLATE_NOOP("MolvexTexts", "Темно-красный"),
    QT_TRANSLATE_NOOP("MolvexTexts", "Зеленый"),
    QT_TRANSLATE_NOOP("MolvexTexts", "Оливковый"),
    QT_TRANSLATE_NOOP("MolvexTexts", "Темно-синий"),
    QT_TRANSLATE_NOOP("MolvexTexts", "Фиолетовый"),
    QT_TRANSLATE_NOOP("MolvexTexts", "Темно-зеленый"),
    QT_TRANSLATE_NOOP("MolvexTexts", "Темно-серый"),
    QT_TRANSLATE_NOOP("MolvexTexts", "Светло-серый"),
    QT_TRANSLATE_NOOP("MolvexTexts", "Красный"),
    QT_TRANSLATE_NOOP("MolvexTexts", "Лимонный"),
    QT_TRANSLATE_NOOP("MolvexTexts", "Желтый"),
    QT_TRANSLATE_NOOP("MolvexTexts", "Синий"),
    QT_TRANSLATE_NOOP("MolvexTexts", "Розовый"),
    QT_TRANSLATE_NOOP("MolvexTexts", "Голубой"),
    QT_TRANSLATE_NOOP("MolvexTexts", "Белый"),
    QT_TRANSLATE_NOOP("MolvexTexts", "Светло-зеленый"),
    QT_TRANSLATE_NOOP("MolvexTexts", "Небесный"),
    QT_TRANSLATE_NOOP("MolvexTexts", "Кремовый"),
    QT_TRANSLATE_NOOP("MolvexTexts", "Серый"),
    QT_TRANSLATE_NOOP("MolvexTexts", "Фоновый"),
    // The run buttons.
    QT_TRANSLATE_NOOP("MolvexTexts", "Старт"),
    QT_TRANSLATE_NOOP("MolvexTexts", "Стоп"),
    QT_TRANSLATE_NOOP("MolvexTexts", "Пауза"),
    QT_TRANSLATE_NOOP("MolvexTexts", "Продолжить"),
    // The parameters.
    QT_TRANSLATE_NOOP("MolvexTexts", "Линейный размер сосуда"),
    QT_TRANSLATE_NOOP("MolvexTexts", "Равновесное расстояние"),
    QT_TRANSLATE_NOOP("MolvexTexts", "Потенциал взаимодействия"),
    QT_TRANSLATE_NOOP("MolvexTexts", "Масса одной молекулы"),
    QT_TRANSLATE_NOOP("MolvexTexts", "Постоянная Больцмана"),
    QT_TRANSLATE_NOOP("MolvexTexts", "Ускорение свободного падения"),
    QT_TRANSLATE_NOOP("MolvexTexts", "Параметр эвристического шага"),
    QT_TRANSLATE_NOOP("MolvexTexts", "Начальная Ек"),
    QT_TRANSLATE_NOOP("MolvexTexts", "Изменение Ек"),
    QT_TRANSLATE_NOOP("MolvexTexts", "Подведенная Ек"),
    QT_TRANSLATE_NOOP("MolvexTexts", "Форма расположения"),
    QT_TRANSLATE_NOOP("MolvexTexts", "Алгоритм решения уравнений"),
    QT_TRANSLATE_NOOP("MolvexTexts", "Ограничить максимальный шаг базовым шагом"),
    // The methods.
    QT_TRANSLATE_NOOP("MolvexTexts", "Верле"),
    QT_TRANSLATE_NOOP("MolvexTexts", "Рунге-Кутты"),
    QT_TRANSLATE_NOOP("MolvexTexts", "Эйлера"),
    // The CSV columns.
    QT_TRANSLATE_NOOP("MolvexTexts", "Итерация"),
    QT_TRANSLATE_NOOP("MolvexTexts", "Зерно"),
    QT_TRANSLATE_NOOP("MolvexTexts", "Ошибка"),
    QT_TRANSLATE_NOOP("MolvexTexts", "Метод"),
    QT_TRANSLATE_NOOP("MolvexTexts", "Шаг"),
    QT_TRANSLATE_NOOP("MolvexTexts", "Относительная ошибка энергии"),
    QT_TRANSLATE_NOOP("MolvexTexts", "Изменения"),
    // The speed histogram's selections.
    QT_TRANSLATE_NOOP("MolvexTexts", "все молекулы"),
    QT_TRANSLATE_NOOP("MolvexTexts", "«жидкость»"),
    QT_TRANSLATE_NOOP("MolvexTexts", "«газ»"),
    // The integrator test's notes without numbers.
    QT_TRANSLATE_NOOP("MolvexTexts", "Кривые Верле и Рунге-Кутты совпадают: метод второго порядка в этой модели "
                                     "алгебраически совпадает со скоростным Верле (одно вычисление сил на шаг), и "
                                     "результаты различаются только округлением."),
    QT_TRANSLATE_NOOP("MolvexTexts", "Обращение времени: в точной арифметике Верле обратим, но ошибки округления "
                                     "растут экспоненциально, потому что движение молекул хаотично; расстояние после N "
                                     "шагов вперед и N назад растет с N, пока не достигнет размера сосуда."),
    QT_TRANSLATE_NOOP("MolvexTexts", "Полунеявный метод Эйлера необратим и в точной арифметике, а адаптивный шаг "
                                     "нарушает обратимость любого метода: после обращения скоростей шаги выбираются "
                                     "заново."),
};

// Texts the rooms compose around numbers and names, as patterns: %1, %2, ... stand for the parts,
// which are translated in turn.
constexpr std::array SourcePatterns{
    QT_TRANSLATE_NOOP("MolvexTexts", "Гистограмма: %1, молекул: %2"),
    QT_TRANSLATE_NOOP("MolvexTexts", "Максвелл (2D) при температуре системы, T = %1 K"),
    QT_TRANSLATE_NOOP("MolvexTexts", "Максвелл (2D) при температуре выборки, T = %1 K: выборка по скорости, не "
                                     "равновесие"),
    QT_TRANSLATE_NOOP("MolvexTexts", "Максвелл (2D) при температуре всей системы, T = %1 K"),
    QT_TRANSLATE_NOOP("MolvexTexts", "%1: первый удар о стенку в момент %2 (ударов за расчет: %3); порядок измерен "
                                     "до него, потому что отражение от стенки дает ошибку первого порядка при любом "
                                     "методе."),
    QT_TRANSLATE_NOOP("MolvexTexts", "%1: измеренный порядок не имеет смысла: дрейфы при h, h/2 и h/4 не убывают в "
                                     "одно и то же число раз (шаг слишком велик, дрейф на уровне округления, ошибка в "
                                     "расчете или до первого удара о стенку слишком мало шагов)."),
    QT_TRANSLATE_NOOP("MolvexTexts", "%1: половина размера сосуда достигнута при N = %2."),
    QT_TRANSLATE_NOOP("MolvexTexts", "%1, адаптивный шаг"),
    QT_TRANSLATE_NOOP("MolvexTexts", "Молекулы покинули сосуд: %1, с итерации %2"),
};

// The source pointer refers to a literal in the table, so it stays valid in copies, and it doubles
// as the key for the pattern's translation.
struct TPattern {
    const char* source;
    QRegularExpression match; // the source with its parts as groups
};

// Builds one expression per pattern, in table order: literal stretches are escaped, since some
// hold brackets and dots, and each placeholder becomes a group. Groups are numbered by position,
// so the Russian source must use %1, %2, %3 in that order and once each, or parts would land in
// the wrong places.
std::vector<TPattern> Patterns()
{
    std::vector<TPattern> patterns;
    // A single digit, so a pattern can have at most nine parts; "%10" would be read as %1 followed
    // by a zero.
    const QRegularExpression part(QStringLiteral("%[1-9]"));
    for (const char* source : SourcePatterns) {
        const QString text = QString::fromUtf8(source);
        QString expression;
        qsizetype from = 0;
        for (const QRegularExpressionMatch& found : part.globalMatch(text)) {
            // A part needs at least one character and is lazy, ending at the first place that lets
            // the rest match. "Гистограмма: «газ», молекул: 120" gives "«газ»" and "120".
            expression +=
                QRegularExpression::escape(text.mid(from, found.capturedStart() - from)) + QStringLiteral("(.+?)");
            from = found.capturedEnd();
        }
        expression += QRegularExpression::escape(text.mid(from));
        // The match must cover the whole text. Without the anchors a lazy group at the end of a
        // pattern would stop after one character, giving "1" instead of "120".
        patterns.push_back({source, QRegularExpression(QRegularExpression::anchoredPattern(expression))});
    }
    return patterns;
}

} // namespace

// Calls itself for the parts of a composed text. This ends because each pattern has literal text
// besides its placeholders, so a part is shorter than the text it came from; a pattern of just
// "%1" would recurse without end.
QString Translated(std::string_view russian)
{
    // The texts come from constant tables, but a view need not end where its text does.
    const std::string text(russian);
    const QString source = QString::fromUtf8(text.c_str());
    const QString translated = QCoreApplication::translate(Context, text.c_str());
    // translate() returns its input when it has no entry, so a difference means a translation was
    // found. In Russian the unchanged text is already the answer, and the patterns are not built.
    if (translated != source || InterfaceLanguage() == TLanguage::Russian) return translated;
    // Built once, read only after.
    static const std::vector<TPattern> patterns = Patterns();
    // The first match wins, so where two patterns could fit the same text, their order in the
    // table decides.
    for (const TPattern& pattern : patterns) {
        const QRegularExpressionMatch found = pattern.match.match(source);
        if (!found.hasMatch()) continue;
        // The placeholders are filled by number, so a translation may put them in another order.
        // If the pattern itself has no translation, the Russian wording stays and its parts are
        // still translated.
        QString words = QCoreApplication::translate(Context, pattern.source);
        // Group k fills placeholder %k. For "Верле, адаптивный шаг" the one part, "Верле", is
        // looked up as a text of its own; a number such as "120" comes back unchanged.
        for (int k = 1; k <= found.lastCapturedIndex(); ++k)
            words.replace(QStringLiteral("%") + QString::number(k), Translated(found.captured(k).toStdString()));
        return words;
    }
    return translated;
}

// toStdString() encodes as UTF-8, the same encoding the lookup expects of its input.
std::string TranslatedUtf8(std::string_view russian) { return Translated(russian).toStdString(); }

// The span views a constant array with static storage, so it stays valid for the whole run.
std::span<const char* const> QtFreeSourceTexts() { return SourceTexts; }

// Gives the patterns as written, with their %1 placeholders, not the expressions built from them.
std::span<const char* const> QtFreeSourcePatterns() { return SourcePatterns; }

// The language is read at the call to choose between a default-constructed result and a function.
// The function captures nothing and goes through the full lookup each time, so composed captions
// are handled too.
MolvexAnalysis::TCaptionWords WindowCaptionWords()
{
    if (InterfaceLanguage() == TLanguage::Russian) return {};
    return [](std::string_view russian) { return TranslatedUtf8(russian); };
}

} // namespace MolvexMain
