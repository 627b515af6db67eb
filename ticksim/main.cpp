// ticksim: a simulated display controller on a pty, for tests and demos.

#include <cstdio>
#include <exception>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "failure.h"
#include "options.h"
#include "paced_reader.h"
#include "pty_link.h"
#include "simulation.h"
#include "simulator_signals.h"

namespace {

// Returns the exit status: 2 for a wrong command line, 0 after the help or the version, 1 for a
// SimulatorFailure, and otherwise what finish gives.
int run(const std::vector<std::string_view>& arguments) {
    const tick::CommandLine command_line = tick::parse_command_line(arguments);
    if (const auto* usage = std::get_if<tick::UsageError>(&command_line)) {
        // A string_view need not end in a null character, so its length is passed along.
        std::fprintf(stderr, "ticksim: %s\n%.*s", usage->message.c_str(),
                     static_cast<int>(tick::usage_text.size()), tick::usage_text.data());
        return 2;
    }
    if (const auto* request = std::get_if<tick::Request>(&command_line)) {
        if (*request == tick::Request::version) {
            std::printf("ticksim %s\n", TICK_VERSION);
        } else {
            std::printf("%.*s", static_cast<int>(tick::usage_text.size()), tick::usage_text.data());
        }
        return 0;
    }
    const auto& options = std::get<tick::Options>(command_line);
    try {
        tick::check_link_place(options.link);
        tick::Simulation simulation(options, tick::state_paths(options));
        // Locals go in reverse order, also when something throws: first the link, then the
        // signals, then the simulation. The simulation therefore outlives the reader's run, and
        // finish is called while the link still exists.
        const tick::SimulatorSignals signals;
        const tick::PtyLink link(options.link);
        // Logged only once the link object has been built, so the line does not appear when that
        // fails.
        simulation.log("ready: " + link.link() + " -> " + link.slave_path());
        const tick::ReaderEnd end =
            tick::run_reader(link.master(), signals, options.fast, simulation);
        return simulation.finish(end);
    } catch (const tick::SimulatorFailure& failure) {
        std::fprintf(stderr, "ticksim: %s\n", failure.what());
        return 1;
    }
}

}  // namespace

int main(int argc, char** argv) {
    try {
        // Skips the program's name. The views point into argv, which lasts as long as the program.
        return run({argv + 1, argv + argc});
    } catch (const std::exception& failure) {
        // Only running out of memory gets here.
        std::fprintf(stderr, "ticksim: %s\n", failure.what());
        return 1;
    }
}
