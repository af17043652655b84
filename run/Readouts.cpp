#include "Readouts.hpp"

#include "FloatFault.hpp"

namespace MolvexMain {

using MolvexCore::Ext;
using MolvexCore::Real;

bool IsCountReadout(TReadout readout)
{
    switch (readout) {
    case TReadout::ViewCurrentPhase1Label:
    case TReadout::ViewCurrentPhase2Label:
    case TReadout::ViewCurrentCyclesLabel:
    case TReadout::ViewCurrentCollisionLabel:
    case TReadout::ViewCurrentErrorLabel: return true;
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

void UpdateReadouts(const MolvexCore::Model& model, WindowPort& port, char separator)
{
    TReadoutTexts texts(port, separator);
    ComputeReadouts(model, texts);
}

// The update order is not the screen order; it decides which readouts a fault leaves new. Each
// value is computed before it is handed on, so the faulting readout keeps its old one.
void ComputeReadouts(const MolvexCore::Model& model, TReadoutSink& sink)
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

    real(TReadout::ViewCurrentTimeLabel, Ext{model.ModelTime});
    real(TReadout::ViewCurrentDeltaTimeLabel, Ext{model.TimeStep});
    real(TReadout::ViewCurrentFullVAvrLabel, Ext{model.SumSpeed} / hundred);
    real(TReadout::ViewCurrentFullVSqrLabel, Ext{model.SumSpeedSqr} / hundred);
    real(TReadout::ViewCurrentMinRLabel, Ext{model.MinDistance});
    {
        const Ext perMolecule = Ext{model.U0} * hundred;
        real(TReadout::ViewCurrentFullElLabel, Ext{model.SuppliedEnergy} / perMolecule);
    }
    {
        const Ext perMolecule = Ext{model.U0} * hundred;
        real(TReadout::ViewCurrentFullEkLabel, Ext{model.TotalEk} / perMolecule);
    }
    {
        const Ext perMolecule = Ext{model.U0} * hundred;
        real(TReadout::ViewCurrentFullEpLabel, Ext{model.TotalEp} / perMolecule);
    }
    {
        const Ext perMolecule = Ext{model.U0} * hundred;
        const Ext total = Ext{model.TotalEp} + Ext{model.TotalEk};
        real(TReadout::ViewCurrentFullELabel, total / perMolecule);
    }
    temperature(TReadout::ViewCurrentPhase1TLabel, model.LiquidEk, model.LiquidCount);
    temperature(TReadout::ViewCurrentPhase2TLabel, model.GasEk, model.GasCount);
    integer(TReadout::ViewCurrentPhase1Label, model.LiquidCount);
    integer(TReadout::ViewCurrentPhase2Label, model.GasCount);
    integer(TReadout::ViewCurrentCyclesLabel, model.Iteration);
    integer(TReadout::ViewCurrentCollisionLabel, model.WallHits);
    integer(TReadout::ViewCurrentErrorLabel, model.RunError);
    {
        const Ext divisor = timeTimesPerimeter();
        real(TReadout::ViewCurrentFrequencyLabel, Ext{Real(model.WallHits)} / divisor);
    }
    {
        const Ext divisor = Ext{model.Boltzmann} * hundred;
        real(TReadout::ViewCurrentFullTLabel, Ext{model.TotalEk} / divisor);
    }
    {
        Ext mean = Ext{model.SumSpeed} / hundred;
        mean = mean * mean;
        real(TReadout::ViewCurrentDispersLabel, Ext{model.SumSpeedSqr} / hundred - mean);
    }
    {
        const Ext momentum = Ext{2} * Ext{model.Mass} * Ext{model.SumSpeed} * Ext{Real(model.WallHits)};
        const Ext divisor = timeTimesPerimeter() * hundred;
        real(TReadout::ViewCurrentPressureLabel, momentum / divisor);
    }
    real(TReadout::ViewCurrentSysTimeLabel, Ext{model.WallClock});
    // != and not >: a negative wall-clock time is divided and shown.
    if (model.WallClock != 0) real(TReadout::ViewCurrentPowerLabel, Ext{Real(model.Iteration)} / Ext{model.WallClock});
}

} // namespace MolvexMain
