/*
 * Runs the same sequence of frames twice: into a PlannedFrames while no port is open, then into
 * the serial link. The first pass refuses a value whose frame cannot be formed before anything is
 * sent, and supplies the dry-run text and the total. The steps passed to send_run differ between
 * the passes: the first only notes the parameter, the second shows progress, delivers the frame
 * and can end the run.
 */
#include "scripted_upload.h"

#include <optional>
#include <string>

#include "frames.h"
#include "number_text.h"
#include "parameter_screen.h"
#include "parameter_set.h"
#include "parameter_upload.h"
#include "program_streams.h"
#include "run_loop.h"
#include "run_time_error.h"
#include "scripted_run.h"
#include "serial_link.h"

namespace tick {

namespace {

std::string frame_text(const std::vector<std::uint8_t>& frame) {
    std::string text;
    for (const std::uint8_t byte : frame) {
        if (!text.empty()) text += ' ';
        text += hex_byte(byte);
    }
    return text;
}

std::string parameter_label(int k) {
    return "№" + std::to_string(k) + " " + parameter_name(k);
}

// --dry-run: each value with its name and its frame, then the store frame.
void write_dry_run(const ParameterSet& set, const PlannedFrames& planned, bool upload) {
    std::string text;
    // The next planned frame. After an upload it is 18, where the store frame lies if one was
    // asked for; with --store alone it stays 0.
    std::size_t at = 0;
    if (upload) {
        for (int k = 1; k <= parameter_count; ++k, ++at) {
            text += parameter_label(k) + " = " + format_plain(set.parameters.at(k - 1)) + ": " +
                    frame_text(planned.frames[at]) + "\n";
        }
    }
    if (at < planned.frames.size()) text += "store: " + frame_text(planned.frames[at]) + "\n";
    write_message(stdout, text);
}

// The frames of the run, in order: the eighteen parameters when uploading, then the store.
RunEnd send_run(FrameSink& link, const ParameterSet& set, const ScriptLine& line,
                const FrameSteps& steps) {
    // The store follows only an upload that ended as done, so the controller is not told to store
    // a half-sent set. Without an upload the start value `done` lets the store go ahead.
    const RunEnd end = line.upload ? send_parameters(link, set, steps) : RunEnd::done;
    return end == RunEnd::done && line.store ? send_store(link, steps) : end;
}

int upload(const ScriptLine& line, ScriptReport& report) {
    // The settings are needed for the values, or for the port when --port does not give it;
    // they are never written.
    ParameterSet set;
    // --store with --port skips the file: the store frame uses none of the values, so the set may
    // stay at its zeros.
    if (line.upload || !line.port) {
        report.subject = line.settings.value_or(parameter_file_name);
        set = load_parameter_set(report.subject);
    }
    const ScriptPort port =
        line.port ? script_port(read_port_choice(*line.port)) : ScriptPort{set.port_number, {}};

    PlannedFrames planned(port.opens());
    // Number of the frame being formed, noted for the handler below; 0 is the store frame, as
    // send_store passes it.
    int k = 0;
    try {
        send_run(planned, set, line,
                 {[&](int n) {
                      k = n;
                      return std::optional<RunEnd>();
                  },
                  [] { return std::optional<RunEnd>(); }});
    } catch (const RunTimeError& failure) {
        refuse_frame(report, failure, port,
                     k == 0 ? std::string("the store frame")
                            : parameter_label(k) + " = " + format_plain(set.parameters.at(k - 1)));
    }
    // Comes after the trial pass, so a dry run refuses the same values as a real one.
    if (line.dry_run) {
        write_dry_run(set, planned, line.upload);
        return 0;
    }

    // 19 for an upload with store, 18 for an upload alone, 1 for a store alone.
    const std::string total = std::to_string(planned.frames.size());
    const auto sent = [&](int frames) {
        report.done_so_far = std::to_string(frames) + " of " + total + " frames sent";
    };
    sent(0);
    report.subject = port.label();
    SerialLink link;
    RunLoop run(link, nullptr);
    if (const auto end = open_script_port(link, run, port, line.wait_seconds, report)) {
        return finish_script_run(run, report, *end);
    }
    // Counts across both kinds of frame. The steps' own number would not do, as it is 0 for the
    // store, which is shown as "frame 19 of 19" after an upload.
    int frame = 0;
    const FrameSteps steps{[&](int) {
                               report.progress->show("to " + port.label() + ": frame " +
                                                     std::to_string(frame + 1) + " of " + total);
                               return run.asked_end();
                           },
                           [&]() -> std::optional<RunEnd> {
                               // The count rises only when deliver() gave no end, so the report
                               // does not claim a frame that was cut off.
                               if (const auto end = run.deliver()) return end;
                               sent(++frame);
                               return std::nullopt;
                           }};
    const RunEnd end = send_run(link, set, line, steps);
    if (const int status = finish_script_run(run, report, end); status != 0) return status;
    // The number 18 is written out here and must follow parameter_count.
    const std::string what = line.upload && line.store ? "18 parameters uploaded and stored"
                             : line.upload             ? "18 parameters uploaded"
                                                       : "parameters stored";
    report.progress->finish(what + " on " + port.label());
    return 0;
}

}  // namespace

int run_scripted_upload(const ScriptLine& line) {
    return run_script("tickset", line.quiet,
                      [&](ScriptReport& report) { return upload(line, report); });
}

}  // namespace tick
