<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en" sourcelanguage="ru">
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
