<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en" sourcelanguage="ru">
<context>
    <name>MolvexMain::FieldMessages</name>
    <message>
        <source>%1 в поле «%2» — не число</source>
        <translation>%1 in the field “%2” is not a number</translation>
    </message>
    <message>
        <source>%1 в поле «%2» на вкладке «%3» — не число</source>
        <translation>%1 in the field “%2” on the “%3” tab is not a number</translation>
    </message>
    <message>
        <source>Радиус молекулы</source>
        <translation>Molecule radius</translation>
    </message>
</context>
<context>
    <name>MolvexMain::Pictures</name>
    <message>
        <source>молекулярная физика</source>
        <translation>molecular physics</translation>
    </message>
</context>
<context>
    <name>MolvexMain::PlotLook</name>
    <message>
        <source>с</source>
        <translation>s</translation>
    </message>
    <message>
        <source>см/с</source>
        <translation>cm/s</translation>
    </message>
    <message>
        <source>см²/с²</source>
        <translation>cm²/s²</translation>
    </message>
    <message>
        <source>U0 на молекулу</source>
        <translation>U0 per molecule</translation>
    </message>
    <message>
        <source>K</source>
        <translation>K</translation>
    </message>
    <message>
        <source>дин/см</source>
        <translation>dyn/cm</translation>
    </message>
    <message>
        <source>1/(с·см)</source>
        <translation>1/(s·cm)</translation>
    </message>
    <message>
        <source>см</source>
        <translation>cm</translation>
    </message>
    <message>
        <source>1/с</source>
        <translation>1/s</translation>
    </message>
</context>
<context>
    <name>MolvexMain::TEscapeNotice</name>
    <message>
        <source>Молекулы покидают сосуд с итерации %1</source>
        <translation>Molecules are leaving the vessel since iteration %1</translation>
    </message>
    <message numerus="yes">
        <source>%n молекула покинула сосуд</source>
        <translation>
            <numerusform>%n molecule left the vessel</numerusform>
            <numerusform>%n molecules left the vessel</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n молекулы покинули сосуд</source>
        <translation>
            <numerusform>%n molecule left the vessel</numerusform>
            <numerusform>%n molecules left the vessel</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n молекул покинули сосуд</source>
        <translation>
            <numerusform>%n molecule left the vessel</numerusform>
            <numerusform>%n molecules left the vessel</numerusform>
        </translation>
    </message>
    <message>
        <source>, первая — в итерации %1</source>
        <translation>, the first in iteration %1</translation>
    </message>
</context>
<context>
    <name>MolvexMain::TIntegratorTestTab</name>
    <message>
        <source> Параметры теста </source>
        <translation> Test settings </translation>
    </message>
    <message>
        <source>Зерно</source>
        <translation>Seed</translation>
    </message>
    <message>
        <source>Итераций при базовом шаге</source>
        <translation>Iterations at base step</translation>
    </message>
    <message>
        <source>Потоков</source>
        <translation>Threads</translation>
    </message>
    <message>
        <source>Подвод энергии на время теста отключен (Изменение Ек = 0), шаг базовый. Каждый метод идет с шагом h = «Шаг по времени», h/2 и h/4 за одно и то же модельное время. Остальные параметры берутся из вкладки « Демонстрация ». Порядок — наклон логарифма дрейфа энергии по логарифму шага.</source>
        <translation>The energy supply is off during the test (Change of Ek = 0), the step is the base one. Each method runs with the step h = “Time step”, h/2 and h/4 over one and the same model time. The other parameters are taken from the “Demonstration” tab. The order is the slope of the energy drift’s logarithm against the step’s logarithm.</translation>
    </message>
    <message>
        <source>Сохранить CSV…</source>
        <translation>Save CSV…</translation>
    </message>
    <message>
        <source>Сохранить изображение…</source>
        <translation>Save image…</translation>
    </message>
    <message>
        <source>Модельное время, с</source>
        <translation>Model time, s</translation>
    </message>
    <message>
        <source>Метод</source>
        <translation>Method</translation>
    </message>
    <message>
        <source>Порядок</source>
        <translation>Order</translation>
    </message>
    <message>
        <source>мкс на итерацию</source>
        <translation>µs per iteration</translation>
    </message>
    <message>
        <source>Ошибка</source>
        <translation>Error</translation>
    </message>
    <message>
        <source>Обращение времени (Верле): после теста.</source>
        <translation>Time reversal (Verlet): after the test.</translation>
    </message>
    <message>
        <source>Команда molvex-sim этого теста</source>
        <translation>The molvex-sim command of this test</translation>
    </message>
    <message>
        <source>Сохранить кривые</source>
        <translation>Save the curves</translation>
    </message>
    <message>
        <source>Обращение времени (Верле): идет расчет…</source>
        <translation>Time reversal (Verlet): computing…</translation>
    </message>
    <message>
        <source>Обращение времени (Верле): %1</source>
        <translation>Time reversal (Verlet): %1</translation>
    </message>
    <message>
        <source>Сохранить изображение графика</source>
        <translation>Save the chart as an image</translation>
    </message>
    <message>
        <source>Дрейф до удара (h)</source>
        <translation>Drift before a hit (h)</translation>
    </message>
    <message>
        <source>Ударов</source>
        <translation>Hits</translation>
    </message>
    <message>
        <source>Порядок за весь расчет</source>
        <translation>Order over the whole run</translation>
    </message>
    <message>
        <source>Пояснения к результатам — после теста</source>
        <translation>Notes on the results, after the test</translation>
    </message>
    <message>
        <source>Обращение времени (Верле): отменено</source>
        <translation>Time reversal (Verlet): cancelled</translation>
    </message>
    <message>
        <source>Обращение времени (Верле) из равновесного состояния: %1 вперед, все скорости обращены, %1 назад; молекулы дальше всего от начала на %2 (%3 от размера сосуда).</source>
        <translation>Time reversal (Verlet) from an equilibrium state: %1 forward, all velocities reversed, %1 back; the farthest molecule is %2 from its start (%3 of the vessel size).</translation>
    </message>
    <message numerus="yes">
        <source>%n шаг</source>
        <translation>
            <numerusform>%n step</numerusform>
            <numerusform>%n steps</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n шага</source>
        <translation>
            <numerusform>%n step</numerusform>
            <numerusform>%n steps</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n шагов</source>
        <translation>
            <numerusform>%n step</numerusform>
            <numerusform>%n steps</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>MolvexMain::TMainForm</name>
    <message>
        <source>Окно закроется, когда расчет будет остановлен</source>
        <translation>The window will close when the run is stopped</translation>
    </message>
    <message>
        <source>запись графиков на вкладке «Построение»</source>
        <translation>the recording on the “Plots” tab</translation>
    </message>
    <message>
        <source>таблица расчетов на вкладке «Рассчет»</source>
        <translation>the table of runs on the “Sweep” tab</translation>
    </message>
    <message>
        <source>Не сохранены: %1. Закрыть окно?</source>
        <translation>Not saved: %1. Close the window?</translation>
    </message>
</context>
<context>
    <name>MolvexMain::TMeasuredView</name>
    <message>
        <source>Время, с</source>
        <translation>Time, s</translation>
    </message>
    <message>
        <source>Давление, дин/см</source>
        <translation>Pressure, dyn/cm</translation>
    </message>
    <message>
        <source>Z = PA / NkT</source>
        <translation>Z = PA / NkT</translation>
    </message>
    <message>
        <source>идеальный газ, Z = 1</source>
        <translation>ideal gas, Z = 1</translation>
    </message>
    <message>
        <source>по ударам о стенки</source>
        <translation>from wall hits</translation>
    </message>
    <message>
        <source>по вириалу</source>
        <translation>from the virial</translation>
    </message>
    <message>
        <source>Z по вириалу</source>
        <translation>Z from the virial</translation>
    </message>
    <message>
        <source>(среднее ± ст. ошибка среднего)</source>
        <translation>(mean ± standard error of the mean)</translation>
    </message>
    <message>
        <source>стенки: %1 %2</source>
        <translation>walls: %1 %2</translation>
    </message>
    <message>
        <source>вириал: %1 %2</source>
        <translation>virial: %1 %2</translation>
    </message>
    <message>
        <source>Z: %1 %2</source>
        <translation>Z: %1 %2</translation>
    </message>
    <message>
        <source>Расстояние r, R0</source>
        <translation>Distance r, R0</translation>
    </message>
    <message>
        <source>g(r)</source>
        <translation>g(r)</translation>
    </message>
    <message>
        <source>все молекулы</source>
        <translation>all molecules</translation>
    </message>
    <message>
        <source>от твердых</source>
        <translation>from solid</translation>
    </message>
    <message>
        <source>%1: таких молекул не было</source>
        <translation>%1: no such molecules</translation>
    </message>
    <message>
        <source>от жидких</source>
        <translation>from liquid</translation>
    </message>
    <message>
        <source>от газа</source>
        <translation>from gas</translation>
    </message>
    <message>
        <source>без взаимодействия, g = 1</source>
        <translation>without interaction, g = 1</translation>
    </message>
    <message>
        <source>Время t, с</source>
        <translation>Time t, s</translation>
    </message>
    <message>
        <source>СКС, см²</source>
        <translation>MSD, cm²</translation>
    </message>
    <message>
        <source>⟨v(0)·v(t)⟩, см²/с²</source>
        <translation>⟨v(0)·v(t)⟩, cm²/s²</translation>
    </message>
    <message>
        <source>среднеквадратичное смещение</source>
        <translation>mean squared displacement</translation>
    </message>
    <message>
        <source>автокорреляция скорости</source>
        <translation>velocity autocorrelation</translation>
    </message>
    <message>
        <source>4Dt + b на участке подгонки, D по СКС = %1 см²/с</source>
        <translation>4Dt + b over the fitted range, D from the MSD = %1 cm²/s</translation>
    </message>
    <message>
        <source>автокорреляция скорости, D по Грину — Кубо = %1 см²/с</source>
        <translation>velocity autocorrelation, Green–Kubo D = %1 cm²/s</translation>
    </message>
    <message>
        <source>Количество молекул</source>
        <translation>Number of molecules</translation>
    </message>
    <message>
        <source>твердые</source>
        <translation>solid</translation>
    </message>
    <message>
        <source>жидкие</source>
        <translation>liquid</translation>
    </message>
    <message>
        <source>газ</source>
        <translation>gas</translation>
    </message>
    <message>
        <source>Высота над дном, см</source>
        <translation>Height above the bottom, cm</translation>
    </message>
    <message>
        <source>Молекул в слое</source>
        <translation>Molecules in the layer</translation>
    </message>
    <message>
        <source>измерено</source>
        <translation>measured</translation>
    </message>
    <message>
        <source>n(0)·exp(−mgh/kT)</source>
        <translation>n(0)·exp(−mgh/kT)</translation>
    </message>
    <message>
        <source>Давление и Z</source>
        <translation>Pressure and Z</translation>
    </message>
    <message>
        <source>Диффузия (СКС)</source>
        <translation>Diffusion (MSD)</translation>
    </message>
    <message>
        <source>Состояния по структуре</source>
        <translation>States by structure</translation>
    </message>
    <message>
        <source>Барометрическая формула</source>
        <translation>Barometric formula</translation>
    </message>
    <message>
        <source>стенки: ударов еще не было</source>
        <translation>walls: no hits yet</translation>
    </message>
    <message>
        <source>Подведенная энергия, U0 на молекулу</source>
        <translation>Supplied energy, U0 per molecule</translation>
    </message>
    <message>
        <source>Температура, K</source>
        <translation>Temperature, K</translation>
    </message>
    <message>
        <source>T системы (среднее по бину подвода)</source>
        <translation>system&apos;s T (mean over a bin of supply)</translation>
    </message>
    <message>
        <source>переход: точек еще нет</source>
        <translation>transition: no points yet</translation>
    </message>
    <message>
        <source>Энергия не подводится: кривая нагрева стоит в одной точке.
Задайте стенкам плавный нагрев («Плавно до, K») или
«Изменение Ек» больше 0 на панели старта.</source>
        <translation>No energy is supplied: the heating curve stays at one point.
Give the walls a slow heating (“Ramp to, K”) or
“Change of Ek” above 0 on the start panel.</translation>
    </message>
    <message>
        <source>перехода нет: конденсированных убыло меньше чем на %1 молекул
или кривая еще не ушла за него по обе стороны</source>
        <translation>no transition: the condensed count fell by fewer than %1 molecules
or the curve has not yet gone past it on both sides</translation>
    </message>
    <message>
        <source>плато: наклон в переходе меньше половины боковых</source>
        <translation>a plateau: the slope within is under half the sides&apos;</translation>
    </message>
    <message>
        <source>плато нет: наклон в переходе не меньше половины боковых</source>
        <translation>no plateau: the slope within is not under half the sides&apos;</translation>
    </message>
    <message>
        <source>переход (полоса): %1…%2 U0 на молекулу, T %3…%4 K
dT/dE: ниже %5, в переходе %6, выше %7 K на U0;
%8
теплота перехода %9; ± — сдвиг краев на бин, не ст. ошибка</source>
        <translation>transition (band): %1…%2 U0 per molecule, T %3…%4 K
dT/dE: below %5, within %6, above %7 K per U0;
%8
latent heat %9; ± — edges moved by a bin, not a standard error</translation>
    </message>
    <message>
        <source>%1 ± %2 U0 на молекулу (%3 K)</source>
        <translation>%1 ± %2 U0 per molecule (%3 K)</translation>
    </message>
    <message>
        <source>Кривая нагрева</source>
        <translation>Heating curve</translation>
    </message>
</context>
<context>
    <name>MolvexMain::TOptionsTab</name>
    <message>
        <source>Состояние Molvex (*.molvexrun);;Все файлы (*)</source>
        <translation>Molvex state (*.molvexrun);;All files (*)</translation>
    </message>
    <message>
        <source> Состояние прогона </source>
        <translation> Run state </translation>
    </message>
    <message>
        <source>Сохранить состояние…</source>
        <translation>Save state…</translation>
    </message>
    <message>
        <source>Открыть и продолжить…</source>
        <translation>Open and continue…</translation>
    </message>
    <message>
        <source> Готовые опыты </source>
        <translation> Ready experiments </translation>
    </message>
    <message>
        <source>Применить</source>
        <translation>Apply</translation>
    </message>
    <message>
        <source> Работа программы </source>
        <translation> Program behaviour </translation>
    </message>
    <message>
        <source>Ограничить скорость расчета</source>
        <translation>Limit the run&apos;s speed</translation>
    </message>
    <message>
        <source>итераций в секунду, не более</source>
        <translation>iterations per second at most</translation>
    </message>
    <message>
        <source>F8 во время паузы — ровно одна итерация; прогон остается на паузе.</source>
        <translation>F8 while paused: exactly one iteration; the run stays paused.</translation>
    </message>
    <message>
        <source>Запоминать поля стартовой панели</source>
        <translation>Remember the start panel&apos;s fields</translation>
    </message>
    <message>
        <source>Цвета, различимые при дальтонизме</source>
        <translation>Colours for colour-blind viewers</translation>
    </message>
    <message>
        <source>Язык интерфейса</source>
        <translation>Interface language</translation>
    </message>
    <message>
        <source>Как в системе</source>
        <translation>As the system</translation>
    </message>
    <message>
        <source>Русский</source>
        <translation>Russian</translation>
    </message>
    <message>
        <source>English</source>
        <translation>English</translation>
    </message>
    <message>
        <source>Язык сменится при следующем запуске программы.</source>
        <translation>The language changes at the program&apos;s next start.</translation>
    </message>
    <message>
        <source>Сохранить состояние</source>
        <translation>Save state</translation>
    </message>
    <message>
        <source>Открыть и продолжить</source>
        <translation>Open and continue</translation>
    </message>
    <message>
        <source>файл не найден</source>
        <translation>no such file</translation>
    </message>
    <message>
        <source>это не обычный файл</source>
        <translation>not a regular file</translation>
    </message>
    <message>
        <source>Файл %1 не прочитан: %2.</source>
        <translation>The file %1 was not read: %2.</translation>
    </message>
    <message>
        <source>Состояние не записано в %1: %2.</source>
        <translation>The state was not written to %1: %2.</translation>
    </message>
    <message>
        <source>Файл %1 слишком велик для сохраненного состояния.</source>
        <translation>The file %1 is too large for a saved state.</translation>
    </message>
    <message>
        <source>Файл %1 пуст: это не сохраненное состояние.</source>
        <translation>The file %1 is empty: it is not a saved state.</translation>
    </message>
    <message>
        <source>Файл %1 — не сохраненное состояние Molvex (строка 1).</source>
        <translation>The file %1 is not a saved Molvex state (line 1).</translation>
    </message>
    <message>
        <source>Файл %1 сохранен более новой версией программы.</source>
        <translation>The file %1 was saved by a newer version of the program.</translation>
    </message>
    <message>
        <source>Файл %1 обрывается: в строке %2 должно быть поле %3.</source>
        <translation>The file %1 breaks off: line %2 should hold the field %3.</translation>
    </message>
    <message>
        <source>Файл %1, строка %2: ожидалось поле %3.</source>
        <translation>The file %1, line %2: the field %3 was expected.</translation>
    </message>
    <message>
        <source>Файл %1, строка %2: поле %3 не читается.</source>
        <translation>The file %1, line %2: the field %3 does not read.</translation>
    </message>
    <message>
        <source>Файл %1, строка %2, поле %3: %4 — не число нужного вида.</source>
        <translation>The file %1, line %2, field %3: %4 is not a number of the right kind.</translation>
    </message>
    <message>
        <source>Файл %1, строка %2, поле %3: недопустимое значение %4.</source>
        <translation>The file %1, line %2, field %3: the value %4 is not allowed.</translation>
    </message>
    <message>
        <source>Файл %1, строка %2: текст после строки End.</source>
        <translation>The file %1, line %2: text after the End line.</translation>
    </message>
    <message>
        <source>Файл %1 изменен после сохранения: контрольная сумма не совпадает.</source>
        <translation>The file %1 was changed after it was saved: the checksum does not match.</translation>
    </message>
</context>
<context>
    <name>MolvexMain::TPlotTab</name>
    <message>
        <source>Кинетическая</source>
        <translation>Kinetic</translation>
    </message>
    <message>
        <source>Потенциальная</source>
        <translation>Potential</translation>
    </message>
    <message>
        <source>Полная</source>
        <translation>Total</translation>
    </message>
    <message>
        <source>Подведенная</source>
        <translation>Supplied</translation>
    </message>
    <message>
        <source>T полная</source>
        <translation>T total</translation>
    </message>
    <message>
        <source>T жидкости</source>
        <translation>T liquid</translation>
    </message>
    <message>
        <source>T газа</source>
        <translation>T gas</translation>
    </message>
    <message>
        <source>N жидкости</source>
        <translation>N liquid</translation>
    </message>
    <message>
        <source>N газа</source>
        <translation>N gas</translation>
    </message>
    <message>
        <source>Энергия на молекулу, U0</source>
        <translation>Energy per molecule, U0</translation>
    </message>
    <message>
        <source>Количество молекул</source>
        <translation>Number of molecules</translation>
    </message>
    <message>
        <source> Графики </source>
        <translation> Charts </translation>
    </message>
    <message>
        <source>Ось X</source>
        <translation>X axis</translation>
    </message>
    <message>
        <source>Окно</source>
        <translation>Window</translation>
    </message>
    <message>
        <source>весь прогон</source>
        <translation>whole run</translation>
    </message>
    <message>
        <source>последние N</source>
        <translation>last N</translation>
    </message>
    <message>
        <source>Каждая k-я итерация</source>
        <translation>Every k-th iteration</translation>
    </message>
    <message>
        <source>Действует со следующего старта или очистки</source>
        <translation>Takes effect from the next start or clearing</translation>
    </message>
    <message>
        <source>Распределение</source>
        <translation>Distribution</translation>
    </message>
    <message>
        <source>все молекулы</source>
        <translation>all molecules</translation>
    </message>
    <message>
        <source>жидкость</source>
        <translation>liquid</translation>
    </message>
    <message>
        <source>газ</source>
        <translation>gas</translation>
    </message>
    <message>
        <source>мгновенное</source>
        <translation>instant</translation>
    </message>
    <message>
        <source>среднее</source>
        <translation>mean</translation>
    </message>
    <message>
        <source>Очистить</source>
        <translation>Clear</translation>
    </message>
    <message>
        <source>Сохранить CSV…</source>
        <translation>Save CSV…</translation>
    </message>
    <message>
        <source>Сохранить изображение…</source>
        <translation>Save image…</translation>
    </message>
    <message>
        <source>Точек: %1, записывается каждая %2-я итерация</source>
        <translation>Points: %1, recording one iteration in %2</translation>
    </message>
    <message>
        <source>за 1000</source>
        <translation>over 1000</translation>
    </message>
    <message>
        <source>за 10 000</source>
        <translation>over 10 000</translation>
    </message>
    <message>
        <source>0 — прежнее правило подвода энергии</source>
        <translation>0: the energy supply rule as before</translation>
    </message>
    <message>
        <source>Стенки, K</source>
        <translation>Walls, K</translation>
    </message>
    <message>
        <source>Задать</source>
        <translation>Set</translation>
    </message>
    <message>
        <source>Обратить время</source>
        <translation>Reverse time</translation>
    </message>
    <message>
        <source>Плавно до, K</source>
        <translation>Ramp to, K</translation>
    </message>
    <message>
        <source>Итераций на весь нагрев или охлаждение</source>
        <translation>Iterations for the whole heating or cooling</translation>
    </message>
    <message>
        <source>за</source>
        <translation>in</translation>
    </message>
    <message>
        <source>Начать</source>
        <translation>Begin</translation>
    </message>
    <message>
        <source>Высота сосуда в процентах его стороны; 100 — крышка на своём месте</source>
        <translation>The vessel&apos;s height as a percentage of its side; 100 puts the lid in its own place</translation>
    </message>
    <message>
        <source>Поршень: высота</source>
        <translation>Piston: height</translation>
    </message>
    <message>
        <source>Двигать</source>
        <translation>Move</translation>
    </message>
    <message>
        <source>Время, с (для H)</source>
        <translation>Time, s (for H)</translation>
    </message>
    <message>
        <source>H = Σ f ln f</source>
        <translation>H = Σ f ln f</translation>
    </message>
    <message>
        <source>H по времени</source>
        <translation>H over time</translation>
    </message>
    <message>
        <source>Температура, K</source>
        <translation>Temperature, K</translation>
    </message>
    <message>
        <source>Плотность вероятности, с/см</source>
        <translation>Probability density, s/cm</translation>
    </message>
    <message>
        <source>Скорость, см/с</source>
        <translation>Speed, cm/s</translation>
    </message>
    <message>
        <source>Колесо — масштаб, перетаскивание — сдвиг, двойной щелчок — весь график</source>
        <translation>Wheel: zoom; drag: pan; double click: whole plot</translation>
    </message>
    <message>
        <source>Параметры прогона:</source>
        <translation>Run parameters:</translation>
    </message>
    <message>
        <source>«%1» не меняется в этой записи (всё время %2):
все точки на одной вертикали. Выберите другую ось X.</source>
        <translation>“%1” does not change in this recording (always %2):
all points lie on one vertical line. Choose another X axis.</translation>
    </message>
    <message>
        <source>k = %1 — со следующего старта или «Очистить»</source>
        <translation>k = %1 from the next Start or “Clear”</translation>
    </message>
    <message>
        <source>Показывать</source>
        <translation>Show</translation>
    </message>
    <message>
        <source>Показания</source>
        <translation>Readouts</translation>
    </message>
    <message>
        <source>Цвет по структуре</source>
        <translation>Colour by structure</translation>
    </message>
    <message>
        <source>Путь молекул №</source>
        <translation>Trace molecules no.</translation>
    </message>
    <message>
        <source>Номера молекул от 1 до 100 через запятую, до пяти; пусто — без пути</source>
        <translation>Molecule numbers from 1 to 100, separated by commas, up to five; empty: no path</translation>
    </message>
</context>
<context>
    <name>MolvexMain::TSweepTab</name>
    <message>
        <source> Параметры расчета </source>
        <translation> Sweep settings </translation>
    </message>
    <message>
        <source>Параметр</source>
        <translation>Parameter</translation>
    </message>
    <message>
        <source>От</source>
        <translation>From</translation>
    </message>
    <message>
        <source>До</source>
        <translation>To</translation>
    </message>
    <message>
        <source>Точек</source>
        <translation>Points</translation>
    </message>
    <message>
        <source>Итераций в расчете</source>
        <translation>Iterations per run</translation>
    </message>
    <message>
        <source>Зерен в точке</source>
        <translation>Seeds per point</translation>
    </message>
    <message>
        <source>Первое зерно</source>
        <translation>First seed</translation>
    </message>
    <message>
        <source>Результат</source>
        <translation>Result</translation>
    </message>
    <message>
        <source>Конечные значения</source>
        <translation>Final values</translation>
    </message>
    <message>
        <source>Среднее за конец</source>
        <translation>Mean over the end</translation>
    </message>
    <message>
        <source>Доля для среднего</source>
        <translation>Fraction for mean</translation>
    </message>
    <message>
        <source>Потоков</source>
        <translation>Threads</translation>
    </message>
    <message>
        <source>Остальные параметры, метод и правило шага берутся из вкладки « Демонстрация ». Каждый расчет идет на своей модели в отдельном потоке.</source>
        <translation>The other parameters, the method and the step rule are taken from the “Demonstration” tab. Each run goes on its own model in a thread of its own.</translation>
    </message>
    <message>
        <source>Сохранить CSV…</source>
        <translation>Save CSV…</translation>
    </message>
    <message>
        <source>Сохранить изображение…</source>
        <translation>Save image…</translation>
    </message>
    <message>
        <source>Копировать команду</source>
        <translation>Copy command</translation>
    </message>
    <message>
        <source>На графике</source>
        <translation>Plotted</translation>
    </message>
    <message>
        <source>Команда molvex-sim выбранной строки</source>
        <translation>The selected row&apos;s molvex-sim command</translation>
    </message>
    <message>
        <source>Сохранить таблицу</source>
        <translation>Save the table</translation>
    </message>
    <message>
        <source>Доля для среднего должна быть больше 0 и не больше 1</source>
        <translation>The fraction for the mean must be greater than 0 and at most 1</translation>
    </message>
    <message>
        <source>Команда molvex-sim</source>
        <translation>molvex-sim command</translation>
    </message>
    <message>
        <source>; с ошибкой: %1 (красные строки)</source>
        <translation>; with an error: %1 (red rows)</translation>
    </message>
    <message>
        <source>Сохранить изображение графика</source>
        <translation>Save the chart as an image</translation>
    </message>
    <message>
        <source> (среднее ± ст. ошибка среднего)</source>
        <translation> (mean ± std. error of the mean)</translation>
    </message>
    <message>
        <source>; молекулы покинули сосуд: %1 (красные строки, не входят в средние)</source>
        <translation>; molecules left the vessel: %1 (red rows, left out of the means)</translation>
    </message>
</context>
<context>
    <name>MolvexMain::TabTools</name>
    <message>
        <source>Запустить</source>
        <translation>Run</translation>
    </message>
    <message>
        <source>Отменить</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>%v из %m</source>
        <translation>%v of %m</translation>
    </message>
    <message>
        <source>%1 с</source>
        <translation>%1 s</translation>
    </message>
    <message>
        <source>%1 мин %2 с</source>
        <translation>%1 min %2 s</translation>
    </message>
    <message>
        <source>%1 ч %2 мин</source>
        <translation>%1 h %2 min</translation>
    </message>
    <message>
        <source>Выполнено %1 из %2</source>
        <translation>%1 of %2 done</translation>
    </message>
    <message>
        <source>, осталось </source>
        <translation>, remaining </translation>
    </message>
    <message>
        <source>Готово за </source>
        <translation>Done in </translation>
    </message>
    <message>
        <source>Отменено: готово %1 из %2</source>
        <translation>Cancelled: %1 of %2 done</translation>
    </message>
    <message>
        <source>Идет расчет…</source>
        <translation>Computing…</translation>
    </message>
    <message>
        <source>Excel (русский) (*.csv)</source>
        <translation>Excel (Russian) (*.csv)</translation>
    </message>
    <message>
        <source>Не удалось сохранить файл «%1»: %2</source>
        <translation>Could not save the file “%1”: %2</translation>
    </message>
    <message>
        <source>Не удалось сохранить изображение «%1»</source>
        <translation>Could not save the image “%1”</translation>
    </message>
</context>
<context>
    <name>MolvexTexts</name>
    <message>
        <source>Время</source>
        <translation>Time</translation>
    </message>
    <message>
        <source>Шаг по времени</source>
        <translation>Time step</translation>
    </message>
    <message>
        <source>Ср. скорость</source>
        <translation>Mean speed</translation>
    </message>
    <message>
        <source>Кв. скорость</source>
        <translation>Mean sq. speed</translation>
    </message>
    <message>
        <source>Дисперсия</source>
        <translation>Dispersion</translation>
    </message>
    <message>
        <source>Кинетическая энергия</source>
        <translation>Kinetic energy</translation>
    </message>
    <message>
        <source>Потенциальная энергия</source>
        <translation>Potential energy</translation>
    </message>
    <message>
        <source>Полная энергия</source>
        <translation>Total energy</translation>
    </message>
    <message>
        <source>Подведенная энергия</source>
        <translation>Supplied energy</translation>
    </message>
    <message>
        <source>Полная температура</source>
        <translation>Total temperature</translation>
    </message>
    <message>
        <source>Давление на стенки</source>
        <translation>Pressure on walls</translation>
    </message>
    <message>
        <source>Количество жидкости</source>
        <translation>Liquid amount</translation>
    </message>
    <message>
        <source>Количество газа</source>
        <translation>Gas amount</translation>
    </message>
    <message>
        <source>Температура жидкости</source>
        <translation>Liquid temperature</translation>
    </message>
    <message>
        <source>Температура газа</source>
        <translation>Gas temperature</translation>
    </message>
    <message>
        <source>Частота столкновений</source>
        <translation>Collision rate</translation>
    </message>
    <message>
        <source>Столкновения</source>
        <translation>Collisions</translation>
    </message>
    <message>
        <source>Мин. расстояние</source>
        <translation>Min. distance</translation>
    </message>
    <message>
        <source>Количество итераций</source>
        <translation>Iteration count</translation>
    </message>
    <message>
        <source>Системное время</source>
        <translation>Wall-clock time</translation>
    </message>
    <message>
        <source>Производительность</source>
        <translation>Performance</translation>
    </message>
    <message>
        <source>Состояние работы</source>
        <translation>Run status</translation>
    </message>
    <message>
        <source>По умолчанию</source>
        <translation>Defaults</translation>
    </message>
    <message>
        <source>Черный</source>
        <translation>Black</translation>
    </message>
    <message>
        <source>Темно-красный</source>
        <translation>Dark red</translation>
    </message>
    <message>
        <source>Зеленый</source>
        <translation>Green</translation>
    </message>
    <message>
        <source>Оливковый</source>
        <translation>Olive</translation>
    </message>
    <message>
        <source>Темно-синий</source>
        <translation>Dark blue</translation>
    </message>
    <message>
        <source>Фиолетовый</source>
        <translation>Purple</translation>
    </message>
    <message>
        <source>Темно-зеленый</source>
        <translation>Dark green</translation>
    </message>
    <message>
        <source>Темно-серый</source>
        <translation>Dark grey</translation>
    </message>
    <message>
        <source>Светло-серый</source>
        <translation>Light grey</translation>
    </message>
    <message>
        <source>Красный</source>
        <translation>Red</translation>
    </message>
    <message>
        <source>Лимонный</source>
        <translation>Lime</translation>
    </message>
    <message>
        <source>Желтый</source>
        <translation>Yellow</translation>
    </message>
    <message>
        <source>Синий</source>
        <translation>Blue</translation>
    </message>
    <message>
        <source>Розовый</source>
        <translation>Pink</translation>
    </message>
    <message>
        <source>Голубой</source>
        <translation>Light blue</translation>
    </message>
    <message>
        <source>Белый</source>
        <translation>White</translation>
    </message>
    <message>
        <source>Светло-зеленый</source>
        <translation>Light green</translation>
    </message>
    <message>
        <source>Небесный</source>
        <translation>Sky blue</translation>
    </message>
    <message>
        <source>Кремовый</source>
        <translation>Cream</translation>
    </message>
    <message>
        <source>Серый</source>
        <translation>Grey</translation>
    </message>
    <message>
        <source>Фоновый</source>
        <translation>Background</translation>
    </message>
    <message>
        <source>Старт</source>
        <translation>Start</translation>
    </message>
    <message>
        <source>Стоп</source>
        <translation>Stop</translation>
    </message>
    <message>
        <source>Пауза</source>
        <translation>Pause</translation>
    </message>
    <message>
        <source>Продолжить</source>
        <translation>Continue</translation>
    </message>
    <message>
        <source>Линейный размер сосуда</source>
        <translation>Vessel size</translation>
    </message>
    <message>
        <source>Равновесное расстояние</source>
        <translation>Equilibrium distance</translation>
    </message>
    <message>
        <source>Потенциал взаимодействия</source>
        <translation>Interaction energy</translation>
    </message>
    <message>
        <source>Масса одной молекулы</source>
        <translation>Mass of a molecule</translation>
    </message>
    <message>
        <source>Постоянная Больцмана</source>
        <translation>Boltzmann constant</translation>
    </message>
    <message>
        <source>Ускорение свободного падения</source>
        <translation>Gravity acceleration</translation>
    </message>
    <message>
        <source>Параметр эвристического шага</source>
        <translation>Heuristic step parameter</translation>
    </message>
    <message>
        <source>Начальная Ек</source>
        <translation>Initial Ek</translation>
    </message>
    <message>
        <source>Изменение Ек</source>
        <translation>Change of Ek</translation>
    </message>
    <message>
        <source>Подведенная Ек</source>
        <translation>Supplied Ek cap</translation>
    </message>
    <message>
        <source>Форма расположения</source>
        <translation>Arrangement</translation>
    </message>
    <message>
        <source>Алгоритм решения уравнений</source>
        <translation>Integration method</translation>
    </message>
    <message>
        <source>Ограничить максимальный шаг базовым шагом</source>
        <translation>Limit the largest step to the base step</translation>
    </message>
    <message>
        <source>Верле</source>
        <translation>Verlet</translation>
    </message>
    <message>
        <source>Рунге-Кутты</source>
        <translation>Runge-Kutta</translation>
    </message>
    <message>
        <source>Эйлера</source>
        <translation>Euler</translation>
    </message>
    <message>
        <source>Итерация</source>
        <translation>Iteration</translation>
    </message>
    <message>
        <source>Зерно</source>
        <translation>Seed</translation>
    </message>
    <message>
        <source>Ошибка</source>
        <translation>Error</translation>
    </message>
    <message>
        <source>Метод</source>
        <translation>Method</translation>
    </message>
    <message>
        <source>Шаг</source>
        <translation>Step</translation>
    </message>
    <message>
        <source>Относительная ошибка энергии</source>
        <translation>Relative energy error</translation>
    </message>
    <message>
        <source>все молекулы</source>
        <translation>all molecules</translation>
    </message>
    <message>
        <source>«жидкость»</source>
        <translation>“liquid”</translation>
    </message>
    <message>
        <source>«газ»</source>
        <translation>“gas”</translation>
    </message>
    <message>
        <source>Кривые Верле и Рунге-Кутты совпадают: метод второго порядка в этой модели алгебраически совпадает со скоростным Верле (одно вычисление сил на шаг), и результаты различаются только округлением.</source>
        <translation>The Verlet and Runge-Kutta curves coincide: in this model the second-order method is algebraically the same as velocity Verlet (one computation of the forces per step), and the results differ only by rounding.</translation>
    </message>
    <message>
        <source>Обращение времени: в точной арифметике Верле обратим, но ошибки округления растут экспоненциально, потому что движение молекул хаотично; расстояние после N шагов вперед и N назад растет с N, пока не достигнет размера сосуда.</source>
        <translation>Time reversal: in exact arithmetic Verlet is reversible, but rounding errors grow exponentially because the molecules&apos; motion is chaotic; the distance after N steps forward and N back grows with N until it reaches the size of the vessel.</translation>
    </message>
    <message>
        <source>Полунеявный метод Эйлера необратим и в точной арифметике, а адаптивный шаг нарушает обратимость любого метода: после обращения скоростей шаги выбираются заново.</source>
        <translation>The semi-implicit Euler method is irreversible even in exact arithmetic, and the adaptive step breaks the reversibility of any method: after the velocities are reversed, the steps are chosen anew.</translation>
    </message>
    <message>
        <source>Гистограмма: %1, молекул: %2</source>
        <translation>Histogram: %1, molecules: %2</translation>
    </message>
    <message>
        <source>Максвелл (2D) при температуре системы, T = %1 K</source>
        <translation>Maxwell (2D) at the system&apos;s temperature, T = %1 K</translation>
    </message>
    <message>
        <source>Максвелл (2D) при температуре выборки, T = %1 K: выборка по скорости, не равновесие</source>
        <translation>Maxwell (2D) at the sample&apos;s temperature, T = %1 K: a selection by speed, not an equilibrium</translation>
    </message>
    <message>
        <source>Максвелл (2D) при температуре всей системы, T = %1 K</source>
        <translation>Maxwell (2D) at the whole system&apos;s temperature, T = %1 K</translation>
    </message>
    <message>
        <source>%1: первый удар о стенку в момент %2 (ударов за расчет: %3); порядок измерен до него, потому что отражение от стенки дает ошибку первого порядка при любом методе.</source>
        <translation>%1: the first wall hit at time %2 (hits in the run: %3); the order is measured before it, because a reflection from a wall gives a first-order error with any method.</translation>
    </message>
    <message>
        <source>%1: измеренный порядок не имеет смысла: дрейфы при h, h/2 и h/4 не убывают в одно и то же число раз (шаг слишком велик, дрейф на уровне округления, ошибка в расчете или до первого удара о стенку слишком мало шагов).</source>
        <translation>%1: the measured order means nothing: the drifts at h, h/2 and h/4 do not fall by one and the same factor (the step is too large, the drift is at the rounding level, the run failed, or there are too few steps before the first wall hit).</translation>
    </message>
    <message>
        <source>%1: половина размера сосуда достигнута при N = %2.</source>
        <translation>%1: half the vessel size reached at N = %2.</translation>
    </message>
    <message>
        <source>%1, адаптивный шаг</source>
        <translation>%1, adaptive step</translation>
    </message>
    <message>
        <source>Молекулы покинули сосуд: %1, с итерации %2</source>
        <translation>Molecules left the vessel: %1, from iteration %2</translation>
    </message>
    <message>
        <source>Изменения</source>
        <translation>Changes</translation>
    </message>
</context>
<context>
    <name>TMainForm</name>
    <message>
        <source>Molvex</source>
        <translation>Molvex</translation>
    </message>
    <message>
        <source> Демонстрация </source>
        <translation> Demonstration </translation>
    </message>
    <message>
        <source>Пауза</source>
        <translation>Pause</translation>
    </message>
    <message>
        <source> Текущие параметры </source>
        <translation> Current values </translation>
    </message>
    <message>
        <source>Время</source>
        <translation>Time</translation>
    </message>
    <message>
        <source>0</source>
        <translation>0</translation>
    </message>
    <message>
        <source>Шаг по времени</source>
        <translation>Time step</translation>
    </message>
    <message>
        <source>Ср. скорость</source>
        <translation>Mean speed</translation>
    </message>
    <message>
        <source>Кв. скорость</source>
        <translation>Mean sq. speed</translation>
    </message>
    <message>
        <source>Дисперсия</source>
        <translation>Dispersion</translation>
    </message>
    <message>
        <source>Кинетическая энергия</source>
        <translation>Kinetic energy</translation>
    </message>
    <message>
        <source>Потенциальная энергия</source>
        <translation>Potential energy</translation>
    </message>
    <message>
        <source>Полная энергия</source>
        <translation>Total energy</translation>
    </message>
    <message>
        <source>Подведенная энергия</source>
        <translation>Supplied energy</translation>
    </message>
    <message>
        <source>Полная температура</source>
        <translation>Total temperature</translation>
    </message>
    <message>
        <source>Давление на стенки</source>
        <translation>Pressure on walls</translation>
    </message>
    <message>
        <source>Количество жидкости</source>
        <translation>Liquid amount</translation>
    </message>
    <message>
        <source>Количество газа</source>
        <translation>Gas amount</translation>
    </message>
    <message>
        <source>Температура жидкости</source>
        <translation>Liquid temperature</translation>
    </message>
    <message>
        <source>Температура газа</source>
        <translation>Gas temperature</translation>
    </message>
    <message>
        <source>Частота столкновений</source>
        <translation>Collision rate</translation>
    </message>
    <message>
        <source>Столкновения</source>
        <translation>Collisions</translation>
    </message>
    <message>
        <source>Мин. расстояние</source>
        <translation>Min. distance</translation>
    </message>
    <message>
        <source>Количество итераций</source>
        <translation>Iteration count</translation>
    </message>
    <message>
        <source>Системное время</source>
        <translation>Wall-clock time</translation>
    </message>
    <message>
        <source>Производительность</source>
        <translation>Performance</translation>
    </message>
    <message>
        <source>Состояние работы</source>
        <translation>Run status</translation>
    </message>
    <message>
        <source> Начальные параметры </source>
        <translation> Start conditions </translation>
    </message>
    <message>
        <source>Начальная Ек</source>
        <translation>Initial Ek</translation>
    </message>
    <message>
        <source>Изменение Ек</source>
        <translation>Change of Ek</translation>
    </message>
    <message>
        <source>Подведенная Ек</source>
        <translation>Supplied Ek cap</translation>
    </message>
    <message>
        <source> Шаг по времени </source>
        <translation> Time step </translation>
    </message>
    <message>
        <source>Базовый</source>
        <translation>Base</translation>
    </message>
    <message>
        <source>Адаптивный</source>
        <translation>Adaptive</translation>
    </message>
    <message>
        <source>Эвристический с параметром</source>
        <translation>Heuristic with parameter</translation>
    </message>
    <message>
        <source>Ограничить максимальный шаг базовым шагом</source>
        <translation>Limit the largest step to the base step</translation>
    </message>
    <message>
        <source> Форма расположения </source>
        <translation> Arrangement </translation>
    </message>
    <message>
        <source>Квадрат</source>
        <translation>Square</translation>
    </message>
    <message>
        <source>Шестиугольник</source>
        <translation>Hexagon</translation>
    </message>
    <message>
        <source> Алгоритм решения уравнений </source>
        <translation> Integration method </translation>
    </message>
    <message>
        <source>Верле (2 порядок)</source>
        <translation>Verlet (2nd order)</translation>
    </message>
    <message>
        <source>Рунге-Кутты (2 порядок)</source>
        <translation>Runge-Kutta (2nd order)</translation>
    </message>
    <message>
        <source>Эйлера (1 порядок)</source>
        <translation>Euler (1st order)</translation>
    </message>
    <message>
        <source>По умолчанию</source>
        <translation>Defaults</translation>
    </message>
    <message>
        <source> Параметры модели </source>
        <translation> Model constants </translation>
    </message>
    <message>
        <source>Линейный размер сосуда</source>
        <translation>Vessel size</translation>
    </message>
    <message>
        <source>Равновесное расстояние</source>
        <translation>Equilibrium distance</translation>
    </message>
    <message>
        <source>Масса одной молекулы</source>
        <translation>Mass of a molecule</translation>
    </message>
    <message>
        <source>Потенциал взаимодействия</source>
        <translation>Interaction energy</translation>
    </message>
    <message>
        <source>Постоянная Больцмана</source>
        <translation>Boltzmann constant</translation>
    </message>
    <message>
        <source>Количество молекул</source>
        <translation>Number of molecules</translation>
    </message>
    <message>
        <source>Ускорение свободного падения</source>
        <translation>Gravity acceleration</translation>
    </message>
    <message>
        <source>Внешняя сила тяготения</source>
        <translation>External gravity</translation>
    </message>
    <message>
        <source> Параметры программы </source>
        <translation> Display settings </translation>
    </message>
    <message>
        <source>Радиус молекулы</source>
        <translation>Molecule radius</translation>
    </message>
    <message>
        <source>Цвет фона</source>
        <translation>Background colour</translation>
    </message>
    <message>
        <source>Цвет молекул жидкости</source>
        <translation>Liquid molecules colour</translation>
    </message>
    <message>
        <source>Цвет молекул газа</source>
        <translation>Gas molecules colour</translation>
    </message>
    <message>
        <source>Старт</source>
        <translation>Start</translation>
    </message>
    <message>
        <source> Рассчет </source>
        <translation> Sweep </translation>
    </message>
    <message>
        <source> Построение </source>
        <translation> Plots </translation>
    </message>
    <message>
        <source> Тест </source>
        <translation> Test </translation>
    </message>
    <message>
        <source> Настройки </source>
        <translation> Options </translation>
    </message>
    <message>
        <source> Справка </source>
        <translation> Help </translation>
    </message>
    <message>
        <source> Версии </source>
        <translation> Versions </translation>
    </message>
    <message>
        <source>Текущая версия:

 - Molvex 0.650.0 beta
 - special edition 14.03.2006

Эта редакция подготовлена для учебных занятий по молекулярной физике.

2004-2006, авторы проекта Molvex</source>
        <translation>Current version:

 - Molvex 0.650.0 beta
 - special edition 14.03.2006

This edition was prepared for classes in molecular physics.

2004-2006, the Molvex project authors</translation>
    </message>
    <message>
        <source> О программе </source>
        <translation> About </translation>
    </message>
    <message>
        <source>Программа предназначена для моделирования процессов
молекулярной физики самого разного рода.

Эта редакция подготовлена для учебных занятий по молекулярной физике.

Особые благодарности:

 - преподавателям, предложившим эту модель
 - студентам, первыми испытавшим программу
 - участникам обсуждений программы
 - авторам учебников по молекулярной физике
 - всем, кто присылал замечания

Пожалуйста, делитесь своими пожеланиями и предложениями!

Связь с разработчиком:
                      
 - страница проекта: https://molvex.example.org
 - зеркало: https://www.example.com/molvex
 - электронная почта: —
 - мессенджер: —

2004-2006, авторы проекта Molvex</source>
        <translation>The program models processes of molecular physics
of the most various kinds.

This edition was prepared for classes in molecular physics.

Special thanks:

 - to the teachers who proposed this model
 - to the students who were the first to try the program
 - to everyone who took part in discussing the program
 - to the authors of textbooks on molecular physics
 - to everyone who sent remarks

Please share your wishes and suggestions!

Contacting the developer:
                      
 - project page: https://molvex.example.org
 - mirror: https://www.example.com/molvex
 - e-mail: —
 - messenger: —

2004-2006, the Molvex project authors</translation>
    </message>
</context>
</TS>
