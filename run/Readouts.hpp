#pragma once

#include "Controls.hpp"
#include "Model.hpp"
#include "NumberFormat.hpp"
#include "WindowPort.hpp"

#include <array>
#include <cstdint>

namespace MolvexMain {

// The 22 readouts' values in screen order (TReadout), as the labels show them: energies in
// units of U0 per molecule, the counts exactly. A value keeps its last one where a readout is
// not set (the iteration rate while the wall clock reads 0).
struct TReadoutValues {
    std::array<MolvexCore::Real, ReadoutCount> Value{};

    MolvexCore::Real operator[](TReadout readout) const { return Value[static_cast<std::size_t>(readout)]; }
};

// Whether the readout is a count, written in the integer format.
bool IsCountReadout(TReadout readout);

// Where the readouts go, one value at a time in the update order.
class TReadoutSink {
public:
    virtual void Set(TReadout readout, MolvexCore::Real value) = 0;

protected:
    ~TReadoutSink() = default;
};

// Computes the 22 readouts from the model in the update order (not the screen order), handing
// each to the sink as soon as it is computed: a fault leaves the readouts before it with their
// new values and the rest with their old ones.
void ComputeReadouts(const MolvexCore::TModel& model, TReadoutSink& sink);

// The text of a readout's value, as its label shows it.
TNumberText ReadoutText(TReadout readout, MolvexCore::Real value, char separator);

// The labels' sink: hands each readout's value to the port as soon as it is known.
class TReadoutTexts final : public TReadoutSink {
public:
    TReadoutTexts(TWindowPort& port, char separator) : port_(port), separator_(separator) {}
    void Set(TReadout readout, MolvexCore::Real value) override;

private:
    TWindowPort& port_;
    char separator_;
};

// ComputeReadouts into the labels of `port`.
void UpdateReadouts(const MolvexCore::TModel& model, TWindowPort& port, char separator);

} // namespace MolvexMain
