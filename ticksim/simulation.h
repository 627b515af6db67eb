#pragma once
// One run of the simulated controller: the controller's state with its two files in the state
// folder, the log of what arrives, and the reports (summary, JSON, PNG) at each idle, on
// request and at the end.

#include <optional>
#include <string>

#include "controller.h"
#include "graphics_memory.h"
#include "options.h"
#include "paced_reader.h"

namespace tick {

// The state folder's files for a link named NAME: NAME.store and NAME.graphics.
struct StatePaths {
    std::string store;
    std::string graphics;
};

// A folder that does not exist or cannot take files is a SimulatorFailure.
StatePaths state_paths(const Options& options);

class Simulation final : public ReaderEvents {
  public:
    // Loads the store and opens the graphics memory; a failure is a SimulatorFailure.
    Simulation(const Options& options, const StatePaths& paths);

    void take_byte(std::uint8_t byte, Clock::time_point at) override;
    void went_idle() override;
    void summary_asked() override;

    // A line of the log, unless it is quiet.
    void log(const std::string& line) const;

    // The end: the summary, the files; gives the exit status (1 when a file could not be
    // kept during the run).
    int finish(const ReaderEnd& end);

  private:
    double seconds_at(Clock::time_point at) const;
    void log_idle() const;
    void report_failure(const std::string& message);
    void write_reports(bool idle);
    void print_summary() const;

    Options options_;
    StatePaths paths_;
    ControllerState controller_;
    GraphicsMemory memory_;
    Clock::time_point start_ = Clock::now();
    bool idle_ = false;
    bool failed_ = false;
};

}  // namespace tick
