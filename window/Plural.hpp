#pragma once

#include <QString>

namespace MolvexMain {

// The three forms a Russian noun takes after a count.
enum class TRussianPlural { One, Few, Many };

// One for 1, 21, 101 …, few for 2–4, 22–24 …, many otherwise, the teens 11–14 included.
constexpr TRussianPlural RussianPluralOf(long long count)
{
    const long long n = count < 0 ? -(count % 100) : count % 100;
    if (n >= 11 && n <= 14) return TRussianPlural::Many;
    if (n % 10 == 1) return TRussianPlural::One;
    if (n % 10 >= 2 && n % 10 <= 4) return TRussianPlural::Few;
    return TRussianPlural::Many;
}

// The text of the form `count` takes. Each form is its own tr() with %n, so that a translation
// gives the count its own language's plurals.
inline QString RussianPlural(long long count, const QString& one, const QString& few, const QString& many)
{
    switch (RussianPluralOf(count)) {
    case TRussianPlural::One: return one;
    case TRussianPlural::Few: return few;
    case TRussianPlural::Many: break;
    }
    return many;
}

} // namespace MolvexMain
