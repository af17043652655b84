/*
 * Keeps the program's command-line options as one constant table and gives access to it in two
 * ways. SimOptions hands out the whole table in its written order, and FindSimOption looks up one
 * row by its exact name. Both refer to the same static rows rather than copies, so a text, a
 * placeholder or a default changed in a row is seen through either of them. Nothing here reads a
 * command line or checks a value: the ranges in the help texts are words for the reader, apart
 * from the default number of iterations, which is taken from DefaultIterations.
 */
#include "SimOptions.hpp"

namespace MolvexSim {

namespace {

// A new option is a row here and its branch in molvex-sim's ParseOptions.
const TSimOption Options[] = {
    {"--set", "NAME=VALUE", "set a parameter of the run (see Parameters); may be repeated", nullptr},
    {"--iterations", "N", "run N iterations, 0 to 2147483647", [] { return std::to_string(DefaultIterations); }},
    {"--seed", "S", "seed of the set-up's random numbers, 0 to 4294967295",
     [] { return std::string("from the clock"); }},
    {"--state", "FILE",
     "start from the molecules in FILE instead of the set-up: 100 lines \"X Y Vx Vy\", one per molecule", nullptr},
    {"--dump", "", "after the readouts, print every molecule and the accumulators in %La", nullptr},
    {"--csv", "FILE",
     "write the run's readouts to FILE as CSV (RFC 4180): iteration 1, every K-th after it and the last; "
     "with --sweep, the sweep's table instead of standard output; with --task, the task's run, {task} in FILE "
     "standing for its index; a sweep's or a task's FILE is written as FILE.part and renamed when complete",
     nullptr},
    {"--every", "K", "with --csv or --observables: a row every K iterations, 1 to 2147483647",
     [] { return std::string("1"); }},
    {"--observables", "FILE",
     "write the measured physics to FILE as CSV (RFC 4180) every K-th iteration: iteration, time, T, P_wall, "
     "P_virial, Z, msd, solid, liquid, gas; print their means with standard errors over the last 80 % of the run "
     "on standard error",
     nullptr},
    {"--sweep", "NAME=FROM:TO:COUNT",
     "run COUNT values of the real parameter NAME from FROM to TO, every other option applied to each run, and "
     "print one CSV row per run; repeated, the grid of every combination, the first --sweep varying slowest, and "
     "each row starts with its task index",
     nullptr},
    {"--repeat", "R", "with --sweep: R runs a value, seeds S to S+R-1 from --seed S", [] { return std::string("1"); }},
    {"--jobs", "J", "with --sweep or --integrator-test: run on J threads",
     [] { return std::string("the number of cores"); }},
    {"--average", "F", "with --sweep or --row: the readouts' means over the last fraction F of each run", nullptr},
    {"--measure", "",
     "with --sweep or --row and --average F: run the measured physics over the last fraction F of each run and add "
     "its means to every row: P_wall, P_virial and Z with their standard errors, D_msd, D_vacf, Cv, solid, liquid, "
     "gas; with --repeat, print each point's means over its repeats with the standard error over them on standard "
     "error; a measuring run stopped by a signal writes no checkpoint",
     nullptr},
    {"--list", "",
     "with --sweep: print one shell-quoted command per run instead of running (--task K for a grid or with "
     "--columns keys); with --csv, --save or --meta, each --task line carries the name with {task} for its task "
     "to fill in, each --row line its run's own name",
     nullptr},
    {"--count", "", "with --sweep: print the number of runs, the tasks 0 to N-1", nullptr},
    {"--task", "K",
     "with --sweep: run only the K-th run (0-based, the order of the table and of --list) and print it as a table "
     "of one row for --merge",
     nullptr},
    {"--merge", "FILE...",
     "join the outputs of a sweep's --task runs into its table in task order; every later argument is a FILE; "
     "refuses a task missing or given twice and rows of another sweep",
     nullptr},
    {"--columns", "captions|keys",
     "the table's column names: Russian captions, or stable ASCII keys with the task index and the sweep's "
     "identity (version and parameters) in every row; with --row, keys report every --set",
     [] { return std::string("captions"); }},
    {"--meta", "FILE",
     "with --sweep or --row: write FILE as JSON with the version, every parameter, the seeds, the sweep and the "
     "command line; with --task, {task} in FILE stands for its index",
     nullptr},
    {"--row", "", "print the run's result as one CSV row of the sweep's table, for the last --set's parameter",
     nullptr},
    {"--header", "", "print the header line of the sweep's table and exit", nullptr},
    {"--integrator-test", "",
     "run each method at BaseTimeStep, its half and its quarter with DeltaEk = 0 and print drift, order, cost and "
     "Verlet's time reversal",
     nullptr},
    {"--preset", "FILE", "set every parameter from a preset file (a later --set changes one)", nullptr},
    {"--save", "FILE",
     "after the run, or at a stop by SIGINT or SIGTERM, write its whole state to FILE for --resume (not after a "
     "fault); FILE must be a "
     "regular file or not exist yet, a link is written through to its target; with --task, {task} in FILE stands "
     "for its index; a --task or --row stopped by a signal writes a checkpoint there instead, with its means and "
     "how much of its --csv was written",
     nullptr},
    {"--resume", "FILE",
     "continue the run saved in FILE instead of the set-up, with its parameters, generator and molecules; with "
     "--task or --row, the checkpoint of that same command stopped by a signal, {task} in FILE standing for the "
     "index: the run goes on to the row and the --csv recording it gives unstopped, and FILE may be its --save",
     nullptr},
    {"--events", "FILE",
     "apply the changes listed in FILE during the run, one \"ITERATION NAME=VALUE\" a line, each before its "
     "iteration: WallTemperature=K (0: the DeltaEk rule), WallRamp=K1:K2:N, PistonHeight=CM[:CM/S], Reverse",
     nullptr},
    {"--replay", "FILE",
     "run again the window's run whose plotting table FILE holds (its \"Save CSV\" in either form), with the "
     "parameters, seed and changes of its comment lines, to the table's last iteration or to N of --iterations; "
     "then compare the readouts with the table's row of that iteration, the wall clock and the rate aside, and "
     "exit with status 1 naming the first column that differs; not with --set, --preset, --state, --resume, "
     "--seed or --events",
     nullptr},
    {"--help", "", "print this help and exit", nullptr},
    {"--version", "", "print the version and exit", nullptr},
};

} // namespace

// The span takes its length from the array, so a row added to or removed from the table needs no
// count changed here. It owns nothing: it points at the static array, which lives as long as the
// program, so a caller may keep the span or pointers to its rows. The rows are const and cannot be
// changed through it.
std::span<const TSimOption> SimOptions() { return Options; }

// The name must match a row in full, with its leading dashes. "--seed" finds its row, while
// "seed", "--see" and "--seed=5" give null, so a caller that accepts the form "--name=VALUE" has
// to cut the text at the '=' before asking. The view is only read during the call and is not kept.
const TSimOption* FindSimOption(std::string_view name)
{
    // The loop variable is a reference so that the address returned is that of the row in the
    // static table; with a copy, the pointer would dangle as soon as the function returned. The
    // rows are tried from the top, so if two of them had the same name, the upper one would be
    // found and the lower one never reached.
    for (const TSimOption& option : Options)
        if (option.Name == name) return &option;
    // Null is the whole report of an unknown name: nothing is thrown or printed here, so the
    // caller must test the pointer before using it and word the error itself.
    return nullptr;
}

} // namespace MolvexSim
