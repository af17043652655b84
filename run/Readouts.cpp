/*
 * Turns the model's sums and counters into the values on display and into their label texts.
 * UpdateReadouts wraps a port in a TReadoutTexts sink and runs ComputeReadouts, which pushes value
 * after value through the sink's Set; from there TWindowPort::SetReadoutValue formats the value
 * with ReadoutText. The arithmetic runs in TExt and is cut to Real only when a value is handed
 * over. Nothing is kept here between calls, so the receiver of the values holds whatever a pass
 * did not set.
 */
#include "Readouts.hpp"

#include "FloatFault.hpp"

namespace MolvexMain {

using MolvexCore::Real;
using MolvexCore::TExt;

bool IsCountReadout(TReadout readout)
{
    // The same readouts that ComputeReadouts sends through `integer`; a count added there needs
    // its case here too, or it is written in the general format.
    switch (readout) {
    case TReadout::LiquidCount:
    case TReadout::GasCount:
    case TReadout::Iteration:
    case TReadout::WallHits:
    case TReadout::RunError: return true;
    default: return false;
    }
}

TNumberText ReadoutText(TReadout readout, Real value, char separator)
{
    // The sink's interface carries a Real, so a count was widened on its way here and is turned
    // back before formatting.
    if (IsCountReadout(readout)) return IntegerText(static_cast<std::int32_t>(value));
    return GeneralText(value, separator);
}

void TWindowPort::SetReadoutValue(TReadout readout, Real value, char separator)
{
    SetReadoutText(readout, ReadoutText(readout, value, separator));
}

void TReadoutTexts::Set(TReadout readout, Real value) { port_.SetReadoutValue(readout, value, separator_); }

void UpdateReadouts(const MolvexCore::TModel& model, TWindowPort& port, char separator)
{
    TReadoutTexts texts(port, separator);
    ComputeReadouts(model, texts);
}

// The update order is not the screen order; it decides which readouts a fault leaves new. Each
// value is computed before it is handed on, so the faulting readout keeps its old one.
void ComputeReadouts(const MolvexCore::TModel& model, TReadoutSink& sink)
{
    MolvexCore::ClearFloatFaults();
    const auto real = [&](TReadout readout, TExt value) { sink.Set(readout, value.v); };
    const auto integer = [&](TReadout readout, std::int32_t value) { sink.Set(readout, Real(value)); };
    const TExt hundred{100};
    // The mean kinetic energy of `count` molecules over Boltzmann's constant; "0" for none.
    const auto temperature = [&](TReadout readout, Real energy, std::int32_t count) {
        // Without molecules in the phase the division would be by zero; setting 0 also keeps the
        // last temperature from staying on show.
        if (count == 0) {
            sink.Set(readout, 0);
            return;
        }
        const TExt divisor = TExt{Real(count)} * TExt{model.Boltzmann};
        real(readout, TExt{energy} / divisor);
    };
    // ModelTime x 4 x VesselSize: the time and the walls' total length; with a piston moved, the
    // length they have now.
    const auto timeTimesPerimeter = [&] {
        // With PistonY at a quarter of the vessel size, the height is 0.75 and the sides 1.75
        // sizes, so the perimeter is 3.5 sizes instead of 4.
        if (model.PistonY == 0) return TExt{model.ModelTime} * TExt{4} * TExt{model.VesselSize};
        const TExt height = TExt{model.VesselSize} - TExt{model.PistonY};
        const TExt sides = TExt{model.VesselSize} + height;
        return TExt{model.ModelTime} * TExt{2} * sides;
    };

    real(TReadout::ModelTime, TExt{model.ModelTime});
    real(TReadout::TimeStep, TExt{model.TimeStep});
    real(TReadout::MeanSpeed, TExt{model.SumSpeed} / hundred);
    real(TReadout::MeanSquareSpeed, TExt{model.SumSpeedSqr} / hundred);
    real(TReadout::MinDistance, TExt{model.MinDistance});
    {
        // With U0 = 2.7613e-14 the divisor is 2.7613e-12, so a sum of 5.5226e-12 erg is shown as
        // 2.
        const TExt perMolecule = TExt{model.U0} * hundred;
        real(TReadout::SuppliedEnergy, TExt{model.SuppliedEnergy} / perMolecule);
    }
    {
        const TExt perMolecule = TExt{model.U0} * hundred;
        real(TReadout::TotalEk, TExt{model.TotalEk} / perMolecule);
    }
    {
        const TExt perMolecule = TExt{model.U0} * hundred;
        real(TReadout::TotalEp, TExt{model.TotalEp} / perMolecule);
    }
    {
        const TExt perMolecule = TExt{model.U0} * hundred;
        // Added before dividing, so the last digit can differ from the sum of the two energies
        // shown.
        const TExt total = TExt{model.TotalEp} + TExt{model.TotalEk};
        real(TReadout::TotalE, total / perMolecule);
    }
    temperature(TReadout::LiquidTemperature, model.LiquidEk, model.LiquidCount);
    temperature(TReadout::GasTemperature, model.GasEk, model.GasCount);
    integer(TReadout::LiquidCount, model.LiquidCount);
    integer(TReadout::GasCount, model.GasCount);
    integer(TReadout::Iteration, model.Iteration);
    integer(TReadout::WallHits, model.WallHits);
    integer(TReadout::RunError, model.RunError);
    {
        const TExt divisor = timeTimesPerimeter();
        real(TReadout::HitFrequency, TExt{Real(model.WallHits)} / divisor);
    }
    {
        // The same quotient as in `temperature`, but over all molecules, whose number is fixed, so
        // no test for zero is needed.
        const TExt divisor = TExt{model.Boltzmann} * hundred;
        real(TReadout::Temperature, TExt{model.TotalEk} / divisor);
    }
    {
        // The mean of the squares less the square of the mean: sums of 200 and 500 give 5 - 2 x 2
        // = 1.
        TExt mean = TExt{model.SumSpeed} / hundred;
        mean = mean * mean;
        real(TReadout::SpeedVariance, TExt{model.SumSpeedSqr} / hundred - mean);
    }
    {
        // Each hit counts as turning back a molecule of mean speed, a momentum of 2 x Mass x
        // speed; the hundred that makes SumSpeed a mean is in the divisor.
        const TExt momentum = TExt{2} * TExt{model.Mass} * TExt{model.SumSpeed} * TExt{Real(model.WallHits)};
        const TExt divisor = timeTimesPerimeter() * hundred;
        real(TReadout::WallPressure, momentum / divisor);
    }
    real(TReadout::WallClock, TExt{model.WallClock});
    // != and not >: a negative wall-clock time is divided and shown.
    if (model.WallClock != 0) real(TReadout::IterationRate, TExt{Real(model.Iteration)} / TExt{model.WallClock});
}

} // namespace MolvexMain
