#include "Readouts.hpp"

#include "FloatFault.hpp"

namespace MolvexMain {

using MolvexCore::Ext;
using MolvexCore::Real;

bool IsCountReadout(TReadout readout)
{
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
    if (IsCountReadout(readout)) return IntegerText(static_cast<std::int32_t>(value));
    return GeneralText(value, separator);
}

void TReadoutTexts::Set(TReadout readout, Real value)
{
    port_.SetReadoutText(readout, ReadoutText(readout, value, separator_));
}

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
    const auto real = [&](TReadout readout, Ext value) { sink.Set(readout, value.v); };
    const auto integer = [&](TReadout readout, std::int32_t value) { sink.Set(readout, Real(value)); };
    const Ext hundred{100};
    // The mean kinetic energy of `count` molecules over Boltzmann's constant; "0" for none.
    const auto temperature = [&](TReadout readout, Real energy, std::int32_t count) {
        if (count == 0) {
            sink.Set(readout, 0);
            return;
        }
        const Ext divisor = Ext{Real(count)} * Ext{model.Boltzmann};
        real(readout, Ext{energy} / divisor);
    };
    // ModelTime x 4 x VesselSize: the time and the walls' total length.
    const auto timeTimesPerimeter = [&] { return Ext{model.ModelTime} * Ext{4} * Ext{model.VesselSize}; };

    real(TReadout::ModelTime, Ext{model.ModelTime});
    real(TReadout::TimeStep, Ext{model.TimeStep});
    real(TReadout::MeanSpeed, Ext{model.SumSpeed} / hundred);
    real(TReadout::MeanSquareSpeed, Ext{model.SumSpeedSqr} / hundred);
    real(TReadout::MinDistance, Ext{model.MinDistance});
    {
        const Ext perMolecule = Ext{model.U0} * hundred;
        real(TReadout::SuppliedEnergy, Ext{model.SuppliedEnergy} / perMolecule);
    }
    {
        const Ext perMolecule = Ext{model.U0} * hundred;
        real(TReadout::TotalEk, Ext{model.TotalEk} / perMolecule);
    }
    {
        const Ext perMolecule = Ext{model.U0} * hundred;
        real(TReadout::TotalEp, Ext{model.TotalEp} / perMolecule);
    }
    {
        const Ext perMolecule = Ext{model.U0} * hundred;
        const Ext total = Ext{model.TotalEp} + Ext{model.TotalEk};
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
        const Ext divisor = timeTimesPerimeter();
        real(TReadout::HitFrequency, Ext{Real(model.WallHits)} / divisor);
    }
    {
        const Ext divisor = Ext{model.Boltzmann} * hundred;
        real(TReadout::Temperature, Ext{model.TotalEk} / divisor);
    }
    {
        Ext mean = Ext{model.SumSpeed} / hundred;
        mean = mean * mean;
        real(TReadout::SpeedVariance, Ext{model.SumSpeedSqr} / hundred - mean);
    }
    {
        const Ext momentum = Ext{2} * Ext{model.Mass} * Ext{model.SumSpeed} * Ext{Real(model.WallHits)};
        const Ext divisor = timeTimesPerimeter() * hundred;
        real(TReadout::WallPressure, momentum / divisor);
    }
    real(TReadout::WallClock, Ext{model.WallClock});
    // != and not >: a negative wall-clock time is divided and shown.
    if (model.WallClock != 0) real(TReadout::IterationRate, Ext{Real(model.Iteration)} / Ext{model.WallClock});
}

} // namespace MolvexMain
