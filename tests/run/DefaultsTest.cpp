/*
 * Checks that the defaults shown to the user and those of the model agree: the colour list, what
 * the three default buttons write, and the texts of a new start panel. TFakePort takes the place
 * of the window: a test presets its edits, choices and checks, Dispatch runs the handler of a
 * button, and the port's maps and log then show what was written and in which order. The last test
 * bypasses the buttons and reads a new port through ReadStartPanel, to compare the result with
 * DefaultParameters().
 */
#include "Defaults.hpp"
#include "Conversions.hpp"
#include "FakePort.hpp"
#include "ModelTesting.hpp"
#include "Parameters.hpp"
#include "RunControl.hpp"
#include "StartPanel.hpp"

#include <gtest/gtest.h>

using namespace MolvexMain;

namespace {

TEST(ColorTable, ItemsAndTheirDefaults)
{
    // Item 0 means the field's own default, so its colour depends on the field; each of these
    // defaults also has a fixed item of its own, 21, 13 and 10. Valid indices end at 21, and
    // anything outside, such as -1 or 22, gives no colour.
    const struct {
        TChoice field;
        std::int32_t index;
        std::optional<std::uint32_t> color;
    } cases[] = {
        {TChoice::ViewSystemBackColorEdit, 0, 0xFF00000Fu},
        {TChoice::ViewSystemPhase1ColorEdit, 0, 0xFF0000u},
        {TChoice::ViewSystemPhase2ColorEdit, 0, 0x0000FFu},
        {TChoice::ViewSystemBackColorEdit, 21, 0xFF00000Fu},
        {TChoice::ViewSystemPhase1ColorEdit, 13, 0xFF0000u},
        {TChoice::ViewSystemPhase2ColorEdit, 10, 0x0000FFu},
        {TChoice::ViewSystemPhase1ColorEdit, 1, 0x000000u},
        {TChoice::ViewSystemPhase1ColorEdit, 7, 0x808000u},
        {TChoice::ViewSystemPhase2ColorEdit, 18, 0xF0CAA6u},
        {TChoice::ViewSystemBackColorEdit, 20, 0xA4A0A0u},
        {TChoice::ViewSystemBackColorEdit, -1, std::nullopt},
        {TChoice::ViewSystemBackColorEdit, 22, std::nullopt},
        {TChoice::ViewSystemPhase1ColorEdit, INT32_MIN, std::nullopt},
    };
    for (const auto& c : cases) EXPECT_EQ(ColorOfItem(c.field, c.index), c.color) << NameOf(c.field) << " " << c.index;
    // Checking the captions at both ends shows a list that has shifted against the colours.
    EXPECT_EQ(ColorItemCaptions[0], "По умолчанию");
    EXPECT_EQ(ColorItemCaptions[21], "Фоновый");
}

TEST(ColorTable, TypedTextKeepsThePreviousColour)
{
    TFakePort port(',');
    TRunEngine engine(port);
    TRunControl control(engine, port, ',');
    port.choices[TChoice::ViewSystemPhase2ColorEdit] = 16; // white
    // Has the port press the start button a second time after one iteration, which ends the run.
    // It must be set up anew before each start.
    const auto stopAfterOne = [&] {
        port.AfterIterations(1, [&] { control.Dispatch(&TRunControl::ViewStartButtonClick); });
    };
    stopAfterOne();
    control.Dispatch(&TRunControl::ViewStartButtonClick);
    EXPECT_EQ(control.Display.GasColor, 0xFFFFFFu);

    port.choices[TChoice::ViewSystemPhase2ColorEdit] = -1; // text typed into the field
    // ColorOfItem has no colour for -1, so the second start must keep what the first one set:
    // white from item 16 for the gas, and 0xFF00000F from the background choice as it then stood.
    port.choices[TChoice::ViewSystemBackColorEdit] = -1;
    stopAfterOne();
    control.Dispatch(&TRunControl::ViewStartButtonClick);
    EXPECT_EQ(control.Display.GasColor, 0xFFFFFFu);
    EXPECT_EQ(control.Display.BackColor, 0xFF00000Fu);
}

TEST(ColorTable, NeverStartedMeansBlack)
{
    TFakePort port(',');
    TRunEngine engine(port);
    TRunControl control(engine, port, ',');
    // Creating the control does not take over the colours of the panel: the background is 0 here
    // and not its default 0xFF00000F.
    EXPECT_EQ(control.Display.BackColor, 0u);
    EXPECT_EQ(control.Display.DotRadius, 0);
}

class DefaultsButtonsTest : public ::testing::Test {
protected:
    // Gives each field the port holds a value unlike the defaults checked below, so that a field a
    // button writes can be told from one it leaves alone.
    void Change()
    {
        for (auto& [field, text] : port.edits) text = "changed";
        for (auto& [choice, index] : port.choices) index = 2;
        for (auto& [box, checked] : port.checks) checked = true;
        // Emptied last, so that the log compared in the tests holds only what the clicked button
        // wrote.
        port.log.clear();
    }

    // The order of the members matters: the engine refers to the port and the control to both, so
    // they must be created after it and destroyed before it.
    TFakePort port{'.'};
    TFakePort pristine{'.'};
    TRunEngine engine{port};
    TRunControl control{engine, port, '.'};
};

TEST_F(DefaultsButtonsTest, ConstantsInOrderWithTheLocaleSeparator)
{
    Change();
    control.Dispatch(&TRunControl::ViewConstDefaultButtonClick);
    const std::vector<std::string> order{"text ViewConstLEdit",  "text ViewConstR0Edit",          "text ViewConstMEdit",
                                         "text ViewConstU0Edit", "text ViewConstKEdit",           "text ViewConstGEdit",
                                         "text ViewConstNEdit",  "check ViewConstGravityCheckBox"};
    // The whole log is compared, so a missing, additional or swapped write fails, as does a write
    // to a field of another group.
    EXPECT_EQ(port.log, order);
    EXPECT_EQ(port.edits[TEditField::ViewConstMEdit], "2.1587e-22");
    EXPECT_EQ(port.edits[TEditField::ViewConstGEdit], "9.80665e2");
    EXPECT_EQ(port.edits[TEditField::ViewConstNEdit], "100");
    EXPECT_FALSE(port.checks[TCheckBox::ViewConstGravityCheckBox]);
    EXPECT_EQ(port.edits[TEditField::ViewStartFullEkEdit], "changed") << "another group's field";
}

TEST_F(DefaultsButtonsTest, StartConditionsLeaveTheHeuristicParameter)
{
    Change();
    control.Dispatch(&TRunControl::ViewStartDefaultButtonClick);
    const std::vector<std::string> order{"text ViewStartFullEkEdit",        "text ViewStartDeltaEkEdit",
                                         "text ViewStartMaxElEdit",         "text ViewStartDeltaTimeEdit",
                                         "select ViewStartFormKindGroup",   "select ViewStartStepKindGroup",
                                         "select ViewStartMethodKindGroup", "check StartDeltaTimeCheckBox"};
    EXPECT_EQ(port.log, order);
    // The button does not write this field, which therefore keeps the text set by Change.
    EXPECT_EQ(port.edits[TEditField::ViewStartStepKindEdit], "changed");
    EXPECT_EQ(port.edits[TEditField::ViewStartDeltaTimeEdit], "1e-15");
    // The default here is the second item; a button that simply set every group to 0 would fail.
    EXPECT_EQ(port.choices[TChoice::ViewStartStepKindGroup], 1);
    EXPECT_EQ(port.choices[TChoice::ViewStartFormKindGroup], 0);
    EXPECT_FALSE(port.checks[TCheckBox::StartDeltaTimeCheckBox]);
}

TEST_F(DefaultsButtonsTest, DisplaySettings)
{
    Change();
    control.Dispatch(&TRunControl::ViewSystemDefaultButtonClick);
    const std::vector<std::string> order{"text ViewSystemRdEdit", "select ViewSystemBackColorEdit",
                                         "select ViewSystemPhase1ColorEdit", "select ViewSystemPhase2ColorEdit"};
    EXPECT_EQ(port.log, order);
    // Item 0 is the same for all three fields, yet stands for a different colour in each.
    for (const TChoice field : ColorFields) EXPECT_EQ(port.choices[field], 0);
    EXPECT_EQ(port.edits[TEditField::ViewSystemRdEdit], "5");
}

// The start panel as the window creates it, read as a Start reads it, gives DefaultParameters()
// bit for bit under either separator: the default texts and the model's numbers cannot drift
// apart. Every field is first set to a value no default has, so a field left unread shows too.
TEST(DefaultTexts, ReadAsTheDefaultParameters)
{
    const TModelParameters expected = DefaultParameters();
    for (const char separator : {',', '.'}) {
        SCOPED_TRACE(std::string("separator ") + separator);
        TFakePort port(separator);
        TModelParameters read;
        for (const TParameterField& field : ParameterFields) {
            // A field of the table names either a real or an integer member and leaves the other
            // pointer null, so each is tested before use.
            if (field.RealMember != nullptr) read.*field.RealMember = -7;
            if (field.IntegerMember != nullptr) read.*field.IntegerMember = -7;
        }
        TDisplaySettings display;
        // If the reading throws, the comparisons below would only report leftover values of -7, so
        // the test ends here.
        ASSERT_NO_THROW(ReadStartPanel(port, separator, read, display));
        for (const TParameterField& field : ParameterFields) {
            if (field.RealMember != nullptr) {
                // Bit for bit, because a default text that is off in its last digit would pass a
                // comparison with a tolerance.
                EXPECT_BITEQ(read.*field.RealMember, expected.*field.RealMember) << field.Name;
            } else {
                EXPECT_EQ(read.*field.IntegerMember, expected.*field.IntegerMember) << field.Name;
            }
        }

        // The field switched on reads the gravity field's own default text.
        port.checks[TCheckBox::ViewConstGravityCheckBox] = true;
        ASSERT_NO_THROW(ReadStartPanel(port, separator, read, display));
        EXPECT_BITEQ(read.Gravity, ModelTesting::StandardGravity);

        // The molecule count is shown, not read: its text still names the model's count.
        EXPECT_EQ(StrToInt(port.edits.at(TEditField::ViewConstNEdit)), MolvexCore::MoleculeCount);
    }
}

} // namespace
