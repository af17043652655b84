/*
 * Checks how the Start panel's controls are read into the model parameters and the display
 * settings, with TFakePort standing for the window. One test marks each slot, spoils one field and
 * walks ReadOrder to see where the read stopped; the other gives the controls distinct values and
 * looks for each in its own member. Marks, bad rows and read order are tied by slot name and
 * sequence, so a change to the order of reading has to be made in ReadOrder too.
 */
#include "StartPanel.hpp"
#include "Conversions.hpp"
#include "FakePort.hpp"
#include "TestRows.hpp"

#include <gtest/gtest.h>

using namespace MolvexMain;

namespace {

using TDisplay = TDisplaySettings;
using TParameters = TModelParameters;

// The marks have to differ from what the fake port's fields give, since a slot read as its own
// mark would pass for one never read.
constexpr MolvexCore::Real RealMark = -7;
constexpr std::int32_t IntegerMark = -7;
constexpr std::uint32_t ColorMark = 0xDEADu;

// What a Start reads, in the order it must read and store it, each with a test of whether it
// still holds the mark it was given before the read.
struct TReadSlot {
    // Compared with TBadField::name, so the two spellings must agree.
    const char* name;
    // True while the slot still holds its mark; the lambdas capture nothing, so they convert to
    // this plain function pointer.
    bool (*marked)(const TParameters&, const TDisplay&);
};

// The order is what the test is about: Method and LimitStep come after the display settings, so a
// bad DotRadius must leave them unread.
const TReadSlot ReadOrder[] = {
    {"VesselSize", [](const TParameters& p, const TDisplay&) { return p.VesselSize == RealMark; }},
    {"R0", [](const TParameters& p, const TDisplay&) { return p.R0 == RealMark; }},
    {"U0", [](const TParameters& p, const TDisplay&) { return p.U0 == RealMark; }},
    {"Mass", [](const TParameters& p, const TDisplay&) { return p.Mass == RealMark; }},
    {"Boltzmann", [](const TParameters& p, const TDisplay&) { return p.Boltzmann == RealMark; }},
    {"Gravity", [](const TParameters& p, const TDisplay&) { return p.Gravity == RealMark; }},
    {"StepParam", [](const TParameters& p, const TDisplay&) { return p.StepParam == RealMark; }},
    {"BaseTimeStep", [](const TParameters& p, const TDisplay&) { return p.BaseTimeStep == RealMark; }},
    {"StartEk", [](const TParameters& p, const TDisplay&) { return p.StartEk == RealMark; }},
    {"DeltaEk", [](const TParameters& p, const TDisplay&) { return p.DeltaEk == RealMark; }},
    {"MaxEl", [](const TParameters& p, const TDisplay&) { return p.MaxEl == RealMark; }},
    {"FormKind", [](const TParameters& p, const TDisplay&) { return p.FormKind == IntegerMark; }},
    {"StepKind", [](const TParameters& p, const TDisplay&) { return p.StepKind == IntegerMark; }},
    {"DotRadius", [](const TParameters&, const TDisplay& d) { return d.DotRadius == IntegerMark; }},
    {"BackColor", [](const TParameters&, const TDisplay& d) { return d.BackColor == ColorMark; }},
    {"LiquidColor", [](const TParameters&, const TDisplay& d) { return d.LiquidColor == ColorMark; }},
    {"GasColor", [](const TParameters&, const TDisplay& d) { return d.GasColor == ColorMark; }},
    {"Method", [](const TParameters& p, const TDisplay&) { return p.Method == IntegerMark; }},
    {"LimitStep", [](const TParameters& p, const TDisplay&) { return p.LimitStep == IntegerMark; }},
};

struct TBadField {
    const char* name; // the slot the field gives
    TEditField field;
    const char* text;
};

using TestRows::PrintTo;

class BadStartField : public testing::TestWithParam<TBadField> {};

// A field that does not convert leaves what was read before it in effect and everything after it,
// choices and display settings included, as it was.
TEST_P(BadStartField, LeavesTheEarlierReadAndTheLaterAsTheyWere)
{
    const TBadField& bad = GetParam();
    TFakePort port(',');
    // Ticked for every row, as the Gravity row needs its empty edit to reach the conversion.
    port.checks[TCheckBox::ViewConstGravityCheckBox] = true;
    port.edits[bad.field] = bad.text;
    TParameters parameters;
    // A row of ParameterFields may lack either member pointer, so each is tested before it is
    // followed; marking through the table reaches the parameters without naming them here.
    for (const TParameterField& field : ParameterFields) {
        if (field.RealMember != nullptr) parameters.*field.RealMember = RealMark;
        if (field.IntegerMember != nullptr) parameters.*field.IntegerMember = IntegerMark;
    }
    TDisplay display{IntegerMark, ColorMark, ColorMark, ColorMark};

    // The read stores straight into the two objects, so what it had done before throwing can be
    // inspected afterwards.
    EXPECT_THROW(ReadStartPanel(port, ',', parameters, display), TConversionError);

    bool before = true;
    for (const TReadSlot& slot : ReadOrder) {
        // Cleared before the check, so the bad slot itself must keep its mark. For U0, VesselSize
        // and R0 must have changed, while U0 and the 16 slots after it must not.
        if (std::string_view(slot.name) == bad.name) before = false;
        EXPECT_EQ(slot.marked(parameters, display), !before) << slot.name;
    }
    // Fails when the row's name matches no slot, in which case the loop above never cleared the
    // flag.
    EXPECT_FALSE(before) << "the bad field's slot is in the read order";
}

// With ',' as separator, 1.5 does not convert, and 5,0 fails because DotRadius is an integer. The
// other rows give a letter, an exponent without digits, an empty text, trailing characters and a
// lone sign.
INSTANTIATE_TEST_SUITE_P(Fields, BadStartField,
                         testing::Values(TBadField{"VesselSize", TEditField::ViewConstLEdit, "x"},
                                         TBadField{"U0", TEditField::ViewConstU0Edit, "1e"},
                                         TBadField{"Gravity", TEditField::ViewConstGEdit, ""},
                                         TBadField{"StepParam", TEditField::ViewStartStepKindEdit, "1.5"},
                                         TBadField{"BaseTimeStep", TEditField::ViewStartDeltaTimeEdit, "1e-15s"},
                                         TBadField{"MaxEl", TEditField::ViewStartMaxElEdit, "-"},
                                         TBadField{"DotRadius", TEditField::ViewSystemRdEdit, "5,0"}),
                         TestRows::RowName);

// Every control gives its own parameter: a value no other control holds comes out where it
// belongs, so a row that pairs a parameter with another's field shows.
TEST(StartPanel, EachControlGivesItsOwnParameter)
{
    TFakePort port('.');
    const struct {
        TEditField field;
        const char* text;
        MolvexCore::Real TParameters::*member;
        MolvexCore::Real value;
    } reals[] = {
        {TEditField::ViewConstLEdit, "11", &TParameters::VesselSize, 11},
        {TEditField::ViewConstR0Edit, "12", &TParameters::R0, 12},
        {TEditField::ViewConstU0Edit, "13", &TParameters::U0, 13},
        {TEditField::ViewConstMEdit, "14", &TParameters::Mass, 14},
        {TEditField::ViewConstKEdit, "15", &TParameters::Boltzmann, 15},
        {TEditField::ViewConstGEdit, "16", &TParameters::Gravity, 16},
        {TEditField::ViewStartStepKindEdit, "17", &TParameters::StepParam, 17},
        {TEditField::ViewStartDeltaTimeEdit, "18", &TParameters::BaseTimeStep, 18},
        {TEditField::ViewStartFullEkEdit, "19", &TParameters::StartEk, 19},
        {TEditField::ViewStartDeltaEkEdit, "20", &TParameters::DeltaEk, 20},
        {TEditField::ViewStartMaxElEdit, "21", &TParameters::MaxEl, 21},
    };
    const struct {
        TChoice group;
        std::int32_t TParameters::*member;
    } choices[] = {
        {TChoice::ViewStartFormKindGroup, &TParameters::FormKind},
        {TChoice::ViewStartStepKindGroup, &TParameters::StepKind},
        {TChoice::ViewStartMethodKindGroup, &TParameters::Method},
    };
    for (const auto& real : reals) port.edits[real.field] = real.text;
    // The groups get 31, 32 and 33, apart from the 11 to 21 of the edits, and the read is expected
    // to pass the index on unchanged.
    for (std::size_t k = 0; k < std::size(choices); ++k) port.choices[choices[k].group] = 31 + static_cast<int>(k);
    port.checks[TCheckBox::ViewConstGravityCheckBox] = true;
    port.checks[TCheckBox::StartDeltaTimeCheckBox] = true;
    port.edits[TEditField::ViewSystemRdEdit] = "9";
    port.choices[TChoice::ViewSystemBackColorEdit] = 3;
    port.choices[TChoice::ViewSystemPhase1ColorEdit] = 4;
    port.choices[TChoice::ViewSystemPhase2ColorEdit] = 5;

    TParameters parameters;
    TDisplay display;
    ReadStartPanel(port, '.', parameters, display);

    for (const auto& real : reals) EXPECT_EQ(parameters.*real.member, real.value) << NameOf(real.field);
    for (std::size_t k = 0; k < std::size(choices); ++k)
        EXPECT_EQ(parameters.*choices[k].member, 31 + static_cast<int>(k)) << NameOf(choices[k].group);
    EXPECT_EQ(parameters.LimitStep, 1);
    EXPECT_EQ(display.DotRadius, 9);
    // Looked up by list and item, so the items picked above must be ones that have a colour.
    EXPECT_EQ(display.BackColor, *ColorOfItem(TChoice::ViewSystemBackColorEdit, 3));
    EXPECT_EQ(display.LiquidColor, *ColorOfItem(TChoice::ViewSystemPhase1ColorEdit, 4));
    EXPECT_EQ(display.GasColor, *ColorOfItem(TChoice::ViewSystemPhase2ColorEdit, 5));
}

} // namespace
