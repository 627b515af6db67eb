/*
 * Feeds each byte from the reader loop to the controller's decoder, logs what a completed frame
 * did, and keeps store and graphics frames in two files. The reader's calls keep idle_ up to date
 * for the JSON report. A file that fails during the run is reported and remembered in failed_, and
 * the run goes on. finish comes last, after the reader loop has returned: it writes the reports
 * once more and turns failed_ into the exit status.
 */
#include "simulation.h"

#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <ctime>

#include "failure.h"
#include "file_io.h"
#include "json_report.h"
#include "led_picture.h"
#include "retry.h"
#include "store_file.h"
#include "summary.h"
#include "written_line.h"

namespace tick {

namespace {

// Standard output and error may be closed or a full pipe's reader gone: the simulator goes on.
void write_out(int fd, std::string_view text) {
    // A write may take only part of the text, so the loop goes on with the rest; an error drops
    // what is left.
    while (!text.empty()) {
        const auto n = retry_interrupted([&] { return ::write(fd, text.data(), text.size()); });
        if (n <= 0) return;
        text.remove_prefix(static_cast<std::size_t>(n));
    }
}

// What one completed byte did, for the log; empty for a byte inside a frame.
std::string describe(const Decoded& decoded) {
    char text[96];
    switch (decoded.what) {
        case Completed::nothing:
            return {};
        case Completed::parameter_frame:
            std::snprintf(text, sizeof text, "No%u = %u", decoded.number, decoded.value);
            return text;
        case Completed::store_frame:
            return "store: No1..No18 stored";
        case Completed::bad_store_frame:
            return "odd: bad store frame" + bytes_text(decoded.frame()) + ", nothing stored";
        case Completed::graphics_frame:
            std::snprintf(text, sizeof text, "graphics %5u = %3u", decoded.address, decoded.data);
            return text;
        case Completed::unknown_command_byte:
            return "odd: unknown command byte" + bytes_text(decoded.frame()) + " skipped";
    }
    return {};
}

// The memory, locked for this run; held by another simulator, it names the link both serve.
GraphicsMemory open_memory(const std::string& path, const std::string& link) {
    try {
        // Only MemoryInUse is reworded here; other failures pass through as they are.
        return GraphicsMemory(path);
    } catch (const MemoryInUse& failure) {
        throw SimulatorFailure(link + " is served by a running ticksim (" + failure.what() +
                               "): refused");
    }
}

}  // namespace

StatePaths state_paths(const Options& options) {
    const std::string folder =
        options.state_folder.empty() ? folder_of(options.link) : options.state_folder;
    // Making files in a folder takes both write and search permission on it; a folder that does
    // not exist fails here too.
    if (::access(folder.c_str(), W_OK | X_OK) != 0) {
        fail_with_errno("cannot keep the state in " + folder, errno);
    }
    const std::string name = name_of(options.link);
    return {folder + "/" + name + ".store", folder + "/" + name + ".graphics"};
}

// The members are set in the order the class declares them: a bad store file throws before the
// graphics memory is opened, and start_ is taken after both, so the log's times leave the loading
// out.
Simulation::Simulation(const Options& options, const StatePaths& paths)
    : options_(options),
      paths_(paths),
      controller_(power_up(load_store(paths.store))),
      memory_(open_memory(paths.graphics, options.link)) {}

double Simulation::seconds_at(Clock::time_point at) const {
    return std::chrono::duration<double>(at - start_).count();
}

void Simulation::log(const std::string& line) const {
    if (!options_.quiet) write_out(STDERR_FILENO, line + "\n");
}

void Simulation::report_failure(const std::string& message) {
    // A file that cannot be kept is never hidden, also not by --quiet.
    write_out(STDERR_FILENO, "ticksim: " + message + "\n");
    // Never cleared: one failed write gives exit status 1 even if later writes of the same file
    // succeed.
    failed_ = true;
}

void Simulation::take_byte(std::uint8_t byte, Clock::time_point at) {
    idle_ = false;
    // The qualified name picks the free function; a plain take_byte would find this member. The
    // wall clock goes in because a store is dated in UTC, which the steady clock behind `at`
    // cannot give.
    const Decoded decoded = tick::take_byte(controller_, byte, std::time(nullptr));
    if (decoded.what == Completed::nothing) return;
    char time[32];
    std::snprintf(time, sizeof time, "%.3f ", seconds_at(at));
    log(time + describe(decoded));
    try {
        // Relies on the decoder having filled controller_.stored by the time it reports a store
        // frame.
        if (decoded.what == Completed::store_frame) save_store(paths_.store, *controller_.stored);
        if (decoded.what == Completed::graphics_frame) {
            memory_.write(static_cast<std::uint16_t>(decoded.address), decoded.data);
        }
    } catch (const SimulatorFailure& failure) {
        // The controller already holds the frame and the log line is out, so a failure here costs
        // only the file's copy.
        report_failure(failure.what());
    }
}

void Simulation::log_idle() const {
    char line[160];
    std::snprintf(line, sizeof line, "idle at %.3f s after %llu bytes", seconds_at(Clock::now()),
                  static_cast<unsigned long long>(controller_.bytes));
    log(line);
}

void Simulation::went_idle() {
    idle_ = true;
    log_idle();
    write_reports(true);
}

void Simulation::summary_asked() {
    print_summary();
    // The summary can be asked for in the middle of a burst, so the reports get the state last
    // noted: take_byte clears idle_ and went_idle sets it.
    write_reports(idle_);
}

int Simulation::finish(const ReaderEnd& end) {
    // When the line goes quiet after an end signal, the reader returns without calling went_idle,
    // so the idle state and its log line are made up for here.
    idle_ = end.idle;
    if (end.idle) log_idle();
    const auto pending = pending_bytes(controller_.decoder);
    if (!pending.empty()) log("odd: an incomplete frame at the end:" + bytes_text(pending));
    char line[96];
    std::snprintf(line, sizeof line, "end at %.3f s%s", seconds_at(Clock::now()),
                  end.idle ? "" : ", before the line was idle");
    log(line);
    print_summary();
    write_reports(idle_);
    // Read only after write_reports, which can still set it.
    return failed_ ? 1 : 0;
}

void Simulation::write_reports(bool idle) {
    // One try covers both files: when the JSON cannot be written, the PNG is not tried until the
    // next call.
    try {
        if (!options_.json_path.empty()) {
            replace_file(options_.json_path, json_report(controller_, idle, memory_.path()), false);
        }
        if (!options_.png_path.empty()) {
            const WrittenLine line = written_line(controller_.written);
            replace_file(options_.png_path, png_file(led_picture(line.view(options_.flip))), false);
        }
    } catch (const SimulatorFailure& failure) {
        report_failure(failure.what());
    }
}

void Simulation::print_summary() const {
    write_out(STDOUT_FILENO, summary_text(controller_, seconds_at(Clock::now()), options_.flip));
}

}  // namespace tick
