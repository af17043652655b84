#include "Words.hpp"

#include "Language.hpp"

#include <QCoreApplication>

#include <array>

namespace MolvexMain {

namespace {

constexpr const char* Context = "MolvexTexts";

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
};

} // namespace

QString Translated(std::string_view russian)
{
    // The texts come from constant tables, but a view need not end where its text does.
    const std::string text(russian);
    return QCoreApplication::translate(Context, text.c_str());
}

std::string TranslatedUtf8(std::string_view russian) { return Translated(russian).toStdString(); }

std::span<const char* const> QtFreeSourceTexts() { return SourceTexts; }

MolvexAnalysis::TCaptionWords WindowCaptionWords()
{
    if (InterfaceLanguage() == TLanguage::Russian) return {};
    return [](std::string_view russian) { return TranslatedUtf8(russian); };
}

} // namespace MolvexMain
