// Sweeps: every row the run that its value and seed give alone, whatever the number of threads;
// cancelling, faults, the values and seeds of the rows, and the texts command lines carry.
#include "Sweep.hpp"
#include "RunArguments.hpp"

#include "FloatFault.hpp"
#include "HeadlessRun.hpp"
#include "RunEngine.hpp"

#include "TestRows.hpp"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <thread>

namespace {

using TestRows::PrintTo;

using namespace MolvexAnalysis;
using MolvexMain::TReadoutValues;

// A run as molvex-sim makes it, independent of the sweep's code.
TReadoutValues SingleRun(MolvexMain::TModelParameters parameters, std::uint32_t seed, int iterations)
{
    // The parameters go in before Begin, which takes the seed. Begin sits inside the try with the
    // iterations, so a fault at the start or midway ends the run quietly and the readouts the
    // engine then holds are returned.
    MolvexMain::TRunEngine engine;
    engine.SetParameters(parameters);
    try {
        engine.Begin(seed);
        for (int k = 0; k < iterations; ++k) engine.RunIteration();
    } catch (const MolvexCore::TFloatFault&) {
    }
    return engine.Readouts();
}

// Compares bits rather than values, so 0 and -0 differ and a NaN equals an identical NaN. Ten
// bytes are the x87 extended value; the rest of a long double's storage is padding with no defined
// content and must stay out of the comparison.
bool SameBits(const TReadoutValues& a, const TReadoutValues& b)
{
    for (const auto readout : SweepReadouts) {
        const MolvexCore::Real x = a[readout];
        const MolvexCore::Real y = b[readout];
        if (std::memcmp(&x, &y, 10) != 0) return false;
    }
    return true;
}

// Three points 0.75 apart (0.5, 1.25, 2), each run with seeds 5 and 6: six runs. The averaging
// fraction 0 asks for the final readouts, which is what SingleRun returns, so tests that compare
// the two must keep it.
TSweepPlan SmallPlan()
{
    TSweepPlan plan;
    plan.Name = "StartEk";
    plan.From = 0.5L;
    plan.To = 2;
    plan.Count = 3;
    plan.Repeats = 2;
    plan.Iterations = 20;
    plan.FirstSeed = 5;
    plan.AverageFraction = 0;
    return plan;
}

// Threads of this process named as the sweep's workers.
int WorkerThreads()
{
    int count = 0;
    // Linux lists each thread of the process as a directory here, with its name in comm. A thread
    // that ends between the listing and the read gives no line and is not counted. The kernel
    // keeps at most 15 characters of a name, so WorkerName has to fit in them.
    for (const auto& task : std::filesystem::directory_iterator("/proc/self/task")) {
        std::ifstream comm(task.path() / "comm");
        std::string name;
        if (std::getline(comm, name) && name == WorkerName) ++count;
    }
    return count;
}

// The parameter is the number of worker threads handed to TSweep.
class SweepJobs : public testing::TestWithParam<int> {};

TEST_P(SweepJobs, EveryRowIsTheSingleRunOfItsValueAndSeed)
{
    TSweep sweep(SmallPlan(), GetParam());
    sweep.Wait();
    ASSERT_EQ(sweep.Done(), 6);
    const auto rows = sweep.FinishedRows();
    ASSERT_EQ(rows.size(), 6u);
    for (const TSweepRow& row : rows) {
        EXPECT_TRUE(row.Result.Fault.empty()) << row.Result.Fault;
        // The parameters come from the sweep's own RunParameters, so what is compared is the
        // running itself; the values and seeds are pinned by the test of the rows' order. The 20
        // must match the plan's Iterations.
        const TReadoutValues alone = SingleRun(RunParameters(sweep.Plan(), row.Run), row.Run.Seed, 20);
        EXPECT_TRUE(SameBits(row.Result.Readouts, alone)) << row.Run.ValueText << " seed " << row.Run.Seed;
    }
}

// One worker takes the six runs in turn; four cannot share them evenly, so some run beside others
// and finish in no fixed order.
INSTANTIATE_TEST_SUITE_P(Jobs, SweepJobs, testing::Values(1, 4),
                         [](const auto& info) { return "J" + std::to_string(info.param); });

TEST(Sweep, RowsAreInOrderWithTheRepeatsOfAPointTogether)
{
    const auto runs = PlanRuns(SmallPlan());
    // ValueText is compared as text, so this also pins how a value is written: 0.5 + 0.75 gives
    // "1.25", and the last point is "2", without a fraction. The seeds start again from 5 at each
    // point.
    std::vector<std::pair<std::string, std::uint32_t>> order;
    for (const TSweepRun& run : runs) order.emplace_back(run.ValueText, run.Seed);
    EXPECT_EQ(order, (std::vector<std::pair<std::string, std::uint32_t>>{
                         {"0.5", 5}, {"0.5", 6}, {"1.25", 5}, {"1.25", 6}, {"2", 5}, {"2", 6}}));
}

TEST(Sweep, CancelKeepsTheFinishedRowsAndLeavesNoThread)
{
    // 40 points with 2 repeats make 80 runs of 400 iterations, enough work that the cancel below
    // should arrive long before the last of them.
    TSweepPlan plan = SmallPlan();
    plan.Count = 40;
    plan.Iterations = 400;
    TSweep sweep(plan, 2);
    // Counted straight after construction, so both workers must already exist and carry their name
    // when the constructor returns.
    EXPECT_EQ(WorkerThreads(), 2);
    while (sweep.Done() < 1) std::this_thread::yield();
    // Cancel asks for the stop and Wait sees it through; the thread count below may be checked
    // after Wait, not before.
    sweep.Cancel();
    sweep.Wait();
    EXPECT_TRUE(sweep.Finished());
    EXPECT_EQ(WorkerThreads(), 0);
    const auto rows = sweep.FinishedRows();
    EXPECT_GE(rows.size(), 1u);
    EXPECT_LT(rows.size(), 80u);
    // Done must agree with the rows kept: a run cut short by the cancel may neither be counted nor
    // leave a row.
    EXPECT_EQ(static_cast<int>(rows.size()), sweep.Done());
    const TSweepRow& first = rows.front();
    // A row kept after a cancel is a whole run: it must equal one of the full 400 iterations, not
    // of the part reached when the cancel came.
    EXPECT_TRUE(SameBits(first.Result.Readouts, SingleRun(RunParameters(plan, first.Run), first.Run.Seed, 400)));
}

TEST(Sweep, AFaultingPointIsARowWithItsMessageAndTheOthersFinish)
{
    // The points are 0, 1e-15 and 2e-15, one run each on three workers, so the fault at the first
    // can happen beside the other two, which must still match their single runs bit for bit.
    TSweepPlan plan = SmallPlan();
    plan.Base.StepKind = 0;
    plan.Name = "BaseTimeStep";
    plan.From = 0; // a zero step divides zero by zero
    plan.To = 2e-15L;
    plan.Count = 3;
    plan.Repeats = 1;
    TSweep sweep(plan, 3);
    sweep.Wait();
    const auto rows = sweep.FinishedRows();
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows[0].Result.Fault, "Invalid floating point operation");
    for (int k : {1, 2}) {
        EXPECT_TRUE(rows[k].Result.Fault.empty()) << rows[k].Result.Fault;
        EXPECT_TRUE(
            SameBits(rows[k].Result.Readouts, SingleRun(RunParameters(plan, rows[k].Run), rows[k].Run.Seed, 20)));
    }
}

TEST(Sweep, AMeanOverOneIterationIsTheFinalReadouts)
{
    const MolvexMain::TModelParameters parameters = MolvexMain::DefaultParameters();
    // Three windows over the same 20 iterations and seed: fraction 0 takes the final readouts
    // without averaging, 0.05 averages the last iteration alone, and 1 averages them all.
    const auto final = RunOnce(parameters, {3, nullptr}, 20, 0);
    const auto last = RunOnce(parameters, {3, nullptr}, 20, 0.05L); // ceil(0.05 * 20) = 1
    const auto all = RunOnce(parameters, {3, nullptr}, 20, 1);
    ASSERT_TRUE(final && last && all);
    EXPECT_TRUE(last->Averaged);
    EXPECT_TRUE(SameBits(final->Readouts, last->Readouts));
    // Over model time: iteration 1 integrates no time, and each later one the step the one
    // before it chose.
    EXPECT_GT(all->Readouts[MolvexMain::TReadout::Iteration], 10.5L);
    EXPECT_EQ(last->Readouts[MolvexMain::TReadout::Iteration], 20);
}

// The inputs of AveragedIterations and, in averaged, the count it must return.
struct TAveragedCase {
    const char* name;
    std::int32_t iterations;
    MolvexCore::Real fraction;
    std::int32_t averaged;
};

class AveragedIterationsOf : public testing::TestWithParam<TAveragedCase> {};

TEST_P(AveragedIterationsOf, IsTheCeilingClampedToTheRun)
{
    const auto& row = GetParam();
    EXPECT_EQ(AveragedIterations(row.iterations, row.fraction), row.averaged);
}

// 10 * 0.31 = 3.1 rounds up to 4, and a tiny fraction of 10 still averages one iteration. The
// length of the run wins over that minimum: with no iterations the answer is 0, not 1.
INSTANTIATE_TEST_SUITE_P(Cases, AveragedIterationsOf,
                         testing::Values(TAveragedCase{"Half", 10, 0.5L, 5}, TAveragedCase{"RoundsUp", 10, 0.31L, 4},
                                         TAveragedCase{"AtLeastOne", 10, 1e-9L, 1}, TAveragedCase{"Whole", 10, 1, 10},
                                         TAveragedCase{"NoIterations", 0, 0.5L, 0}),
                         TestRows::RowName);

// Each case spoils a good plan through change, a plain function pointer to which a lambda without
// captures converts. The message is a part of the expected text, not the whole of it.
struct TPlanErrorCase {
    const char* name;
    void (*change)(TSweepPlan&);
    const char* message;
};

class BadPlan : public testing::TestWithParam<TPlanErrorCase> {};

TEST_P(BadPlan, IsRefusedWithItsMessage)
{
    // Starting from a plan that is otherwise good leaves the change as the reason for the refusal.
    TSweepPlan plan = SmallPlan();
    GetParam().change(plan);
    try {
        CheckPlan(plan);
        FAIL() << "accepted";
    } catch (const TSweepError& error) {
        EXPECT_NE(std::string(error.what()).find(GetParam().message), std::string::npos) << error.what();
    }
}

// TooManyRuns asks for 100000 * 100000 = 1e10 runs, more than 32 bits hold. NanFraction is there
// because every ordered comparison with a NaN is false, so a check written as "below 0 or above 1"
// would let it through.
INSTANTIATE_TEST_SUITE_P(
    Cases, BadPlan,
    testing::Values(TPlanErrorCase{"UnknownName", [](TSweepPlan& p) { p.Name = "Radius"; }, "unknown parameter"},
                    TPlanErrorCase{"Choice", [](TSweepPlan& p) { p.Name = "Method"; }, "is a choice"},
                    TPlanErrorCase{"NoPoints", [](TSweepPlan& p) { p.Count = 0; }, "number of points"},
                    TPlanErrorCase{"NoRepeats", [](TSweepPlan& p) { p.Repeats = 0; }, "number of repeats"},
                    TPlanErrorCase{"TooManyRuns", [](TSweepPlan& p) { p.Count = p.Repeats = 100000; }, "more than"},
                    TPlanErrorCase{"FractionAboveOne", [](TSweepPlan& p) { p.AverageFraction = 1.5L; }, "fraction"},
                    TPlanErrorCase{"NanFraction", [](TSweepPlan& p) { p.AverageFraction = NAN; }, "fraction"},
                    TPlanErrorCase{"InfiniteEnd", [](TSweepPlan& p) { p.To = INFINITY; }, "finite"},
                    TPlanErrorCase{"GridAxisSweptTwice",
                                   [](TSweepPlan& p) {
                                       // The second extra axis repeats the plan's own Name, so the
                                       // clash is between the main axis and a further one.
                                       p.MoreAxes = {{"U0", 1, 2, 2}, {p.Name, 1, 2, 2}};
                                   },
                                   "swept twice"},
                    TPlanErrorCase{"GridAxisAChoice",
                                   [](TSweepPlan& p) {
                                       p.MoreAxes = {{"Method", 0, 2, 3}};
                                   },
                                   "is a choice"},
                    TPlanErrorCase{"GridTooLargeToCount",
                                   [](TSweepPlan& p) {
                                       // Five axes of a million points make 1e30 runs before the
                                       // repeats, past any 64-bit count, so the limit has to be
                                       // noticed without first forming the whole product.
                                       p.Count = 1'000'000;
                                       p.MoreAxes.assign(4, {"U0", 1, 2, 1'000'000});
                                       // The four axes get different names; left all as "U0" they
                                       // could be refused as swept twice instead of as too many.
                                       for (std::size_t k = 0; k < 4; ++k)
                                           p.MoreAxes[k].Name = std::array{"U0", "R0", "Mass", "Gravity"}[k];
                                   },
                                   "more than"},
                    TPlanErrorCase{"GridAxisInfinite",
                                   [](TSweepPlan& p) {
                                       p.MoreAxes = {{"U0", 1, INFINITY, 2}};
                                   },
                                   "finite"}),
    TestRows::RowName);

TEST(PointStatistics, MeanAndSampleDeviationOverTheRunsThatDidNotFault)
{
    const auto cycles = MolvexMain::TReadout::Iteration;
    // Builds a row with a single readout set; an empty fault text means that the run went well.
    const auto row = [&](int point, MolvexCore::Real value, MolvexCore::Real readout, const char* fault) {
        TSweepRow r;
        r.Run.Point = point;
        r.Run.Value = value;
        r.Result.Readouts.Value[static_cast<std::size_t>(cycles)] = readout;
        r.Result.Fault = fault;
        return r;
    };
    // Point 0 has 1 and 3: mean 2, deviation sqrt((1 + 1) / (2 - 1)) = sqrt(2). Point 1 loses its
    // 9 to a fault and keeps one run, whose deviation is 0 rather than a division by zero. Point 2
    // has nothing but a fault and gives no entry, hence two points from three.
    const std::vector<TSweepRow> rows{row(0, 0.5L, 1, ""), row(0, 0.5L, 3, ""), row(1, 1, 9, "Overflow"),
                                      row(1, 1, 5, ""), row(2, 2, 7, "Overflow")};
    const auto points = PointStatistics(rows, cycles);
    ASSERT_EQ(points.size(), 2u);
    EXPECT_EQ(points[0].Value, 0.5L);
    EXPECT_EQ(points[0].Mean, 2);
    EXPECT_EQ(points[0].Deviation, std::sqrt(2.0L));
    EXPECT_EQ(points[0].Runs, 2);
    EXPECT_EQ(points[1].Mean, 5);
    EXPECT_EQ(points[1].Deviation, 0);
    EXPECT_EQ(points[1].Runs, 1);
}

TEST(RealText, IsShortAndReadsBackToTheSameBits)
{
    // The hard cases are 1/3, which has no short decimal form, -0, whose sign an ordinary
    // comparison would miss, and 1e-4940, which is below the smallest normal extended value and so
    // has fewer significant bits.
    for (const MolvexCore::Real value : {0.5L, 1e-15L, 2.1587e-22L, 1.0L / 3, -0.0L, 1e-4940L, 1.25e300L}) {
        const std::string text = RealText(value);
        const MolvexCore::Real back = ParseValue(text, "value");
        EXPECT_EQ(std::memcmp(&back, &value, 10), 0) << text;
    }
    EXPECT_EQ(RealText(1e-15L), "1e-15");
    // The decimal separator is a point whatever the locale; a comma must be refused, not read as 1
    // with the rest dropped.
    EXPECT_THROW(ParseValue("1,5", "value"), TSweepError);
}

// Each quoted argument comes out of a real shell as it went in.
TEST(ShellQuoted, ASingleShellWordWhateverItHolds)
{
    // The texts hold what a shell would split, expand or drop: spaces, a single quote inside the
    // quoting, an empty word, a variable, a command substitution, operators, wildcards and a
    // newline.
    const std::vector<std::string> arguments{"plain", "two words", "it's", "", "$HOME `id` \"q\" \\ ;|&*?", "a\nb"};
    // The shell's printf repeats its format for each argument, so every word comes back followed
    // by a bar. A split word would add a bar and a lost empty one would remove it, for example
    // "it's||" becoming "it's|".
    const std::string command = "printf '%s|' " + ShellCommand(arguments);
    std::FILE* shell = ::popen(command.c_str(), "r");
    ASSERT_NE(shell, nullptr);
    std::string out;
    char buffer[256];
    while (const std::size_t n = std::fread(buffer, 1, sizeof buffer, shell)) out.append(buffer, n);
    ASSERT_EQ(::pclose(shell), 0);
    std::string expected;
    for (const std::string& argument : arguments) expected += argument + "|";
    EXPECT_EQ(out, expected);
}

TEST(RunArguments, SetOnlyWhatDiffersFromTheDefaults)
{
    TSweepPlan plan = SmallPlan();
    plan.Base.Method = 2;
    plan.AverageFraction = 0.25L;
    // Index 3 is the second repeat of the second point: value 1.25, seed 6. The plan's range,
    // points and repeats do not appear in the command, since it describes this one run.
    const auto runs = PlanRuns(plan);
    EXPECT_EQ(ShellCommand(RunArguments(plan, runs[3])),
              "'--set' 'Method=2' '--iterations' '20' '--average' '0.25' '--set' 'StartEk=1.25' '--seed' '6' '--row'");
}

} // namespace

namespace {

// A run that lost molecules is marked as a fault is, and left out of its point's mean.
TEST(Sweep, ARunThatLostMoleculesIsMarkedAndLeftOut)
{
    // The two points are the ends of the range, 1e-15 and 1e-13. At the hundredfold step a
    // molecule can travel so far in one iteration that it ends beyond the walls' reach.
    TSweepPlan plan;
    plan.Name = "BaseTimeStep";
    plan.Base.StepKind = 0;
    plan.From = 1e-15L;
    plan.To = 1e-13L;
    plan.Count = 2;
    plan.Iterations = 3000;
    TSweep sweep(plan, 2);
    sweep.Wait();
    const std::vector<TSweepRow> rows = sweep.FinishedRows();
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_TRUE(rows[0].Result.Valid());
    EXPECT_GT(rows[1].Result.Escaped, 0);
    // The Russian text means "left the vessel"; the wording is part of what is checked, so a
    // change to the message must be made here too.
    EXPECT_NE(RunProblem(rows[1].Result).find("покинули сосуд"), std::string::npos);
    // Counts runs, not molecules: one run is marked however many molecules it lost. Its point then
    // has no good run left, so the statistics below keep one point of the two.
    EXPECT_EQ(CountInvalidRuns(rows).Escaped, 1);
    EXPECT_EQ(PointStatistics(rows, MolvexMain::TReadout::Temperature).size(), 1u);
}

TEST(Sweep, TheErrorBarIsTheStandardErrorOfTheMean)
{
    // The rows keep the same default Point and so form one group. The mean of 1, 2, 3 and 6 is 3,
    // the squared differences sum to 4 + 1 + 0 + 9 = 14, the deviation is sqrt(14 / 3), and the
    // standard error divides it by sqrt(4) = 2.
    std::vector<TSweepRow> rows(4);
    const MolvexCore::Real values[] = {1, 2, 3, 6};
    for (std::size_t k = 0; k < rows.size(); ++k)
        rows[k].Result.Readouts.Value[static_cast<std::size_t>(MolvexMain::TReadout::Temperature)] = values[k];
    const auto points = PointStatistics(rows, MolvexMain::TReadout::Temperature);
    ASSERT_EQ(points.size(), 1u);
    EXPECT_DOUBLE_EQ(static_cast<double>(points[0].Deviation), std::sqrt(14.0 / 3));
    EXPECT_DOUBLE_EQ(static_cast<double>(points[0].StandardError), std::sqrt(14.0 / 3) / 2);
}

} // namespace

namespace {

// A near-ideal 2D gas holds all its energy as kinetic energy, k T a molecule: Cv = N k.
TEST(SweepHeatCapacity, IdealGasGivesOneNk)
{
    // The four starting energies give four temperatures, and the heat capacity is the slope of the
    // mean total energy against them, so the points must span a range wide enough to outweigh
    // their scatter.
    TSweepPlan plan;
    plan.Base = IsolatedGas();
    plan.Name = "StartEk";
    plan.From = 5e8L;
    plan.To = 2e9L;
    plan.Count = 4;
    plan.Iterations = 300;
    TSweep sweep(plan, 2);
    sweep.Wait();
    const TSweepHeatCapacity capacity = SweepHeatCapacity(plan, sweep.FinishedRows());
    // The other fields mean something just when Known is set, so the test stops here otherwise.
    ASSERT_TRUE(capacity.Known);
    EXPECT_EQ(capacity.Points, 4);
    EXPECT_NEAR(capacity.PerMoleculeInK, 1.0, 0.01);
    EXPECT_LT(capacity.StandardError, 0.01);
}

// Rows of chosen means, for the points' arithmetic alone.
TSweepRow MadeRow(int point, Real energy, Real temperature, bool valid = true)
{
    // Sets the two readouts that the heat capacity is made from; an invalid row keeps them but
    // carries a fault text, which must be enough to leave it out.
    TSweepRow row;
    row.Run.Point = point;
    row.Result.Readouts.Value[static_cast<std::size_t>(MolvexMain::TReadout::TotalE)] = energy;
    row.Result.Readouts.Value[static_cast<std::size_t>(MolvexMain::TReadout::Temperature)] = temperature;
    if (!valid) row.Result.Fault = "fault";
    return row;
}

TEST(SweepHeatCapacity, FromThePointsMeans)
{
    TSweepPlan plan; // the default U0 / k is 200.007 K
    struct TCase {
        const char* name;
        std::vector<TSweepRow> rows;
        bool known;
        double perMolecule; // N k
        bool error;         // a standard error is known
    };
    // An energy of 1 over 200 K gives 200.007 / 200 = 1.000035, hence the tolerance of 1e-3 below.
    // Two points fix a line with nothing left to estimate its error from; a third makes the error
    // known, even when it is zero. Two repeats at different temperatures are still one point, and
    // equal temperatures give no slope.
    const TCase cases[] = {
        {"two points, no scatter to know", {MadeRow(0, 0, 100), MadeRow(1, 1, 300)}, true, 1.0, false},
        {"repeats averaged first",
         {MadeRow(0, 0, 90), MadeRow(0, 0, 110), MadeRow(1, 1, 300), MadeRow(2, 2, 500)},
         true,
         1.0,
         true},
        {"a faulted run left out", {MadeRow(0, 0, 100), MadeRow(0, 5, 1, false), MadeRow(1, 2, 300)}, true, 2.0, false},
        {"one point", {MadeRow(0, 0, 100), MadeRow(0, 0, 110)}, false, 0, false},
        {"one temperature", {MadeRow(0, 0, 100), MadeRow(1, 1, 100)}, false, 0, false},
        {"no rows", {}, false, 0, false},
    };
    for (const TCase& c : cases) {
        const TSweepHeatCapacity capacity = SweepHeatCapacity(plan, c.rows);
        EXPECT_EQ(capacity.Known, c.known) << c.name;
        if (!c.known) continue;
        EXPECT_NEAR(capacity.PerMoleculeInK, c.perMolecule, 1e-3) << c.name;
        // An unknown standard error is reported as a value that is not finite, not as 0, which
        // would read as a perfect fit.
        EXPECT_EQ(std::isfinite(capacity.StandardError), c.error) << c.name;
    }
}

} // namespace
