#include "run_loop.h"

#include <chrono>

#include "break_key.h"
#include "console.h"
#include "end_bound.h"
#include "end_signal.h"
#include "serial_link.h"
#include "waiter.h"

namespace tick {

namespace {

// The screen reaches the terminal at least this often while the run goes on.
constexpr auto flush_interval = std::chrono::milliseconds(100);

Deadline sooner(const Deadline& a, const Deadline& b) {
    return a.left() <= b.left() ? a : b;
}

}  // namespace

std::optional<RunEnd> RunLoop::asked_end() const {
    if (pending_end_signal() != 0) return RunEnd::signalled;
    if (broken_) return RunEnd::broken;
    return std::nullopt;
}

std::optional<RunEnd> RunLoop::deliver() {
    return wait(Deadline(), true);
}

std::optional<RunEnd> RunLoop::pause_until(const Deadline& end) {
    return wait(end, false);
}

void RunLoop::shown() {
    if (next_flush_.passed()) {
        send_screen();
    } else {
        shown_late_ = true;
    }
}

void RunLoop::send_screen() {
    if (console_ != nullptr) flush(*console_);
    shown_late_ = false;
    next_flush_ = Deadline::after(flush_interval);
}

bool RunLoop::watches_keys() const {
    // Redirected keys are not read at all: they belong to the menu. Keys that are not taken once
    // an end is asked for would keep the wait from sleeping.
    return console_ != nullptr && !console_->device.redirected().input &&
           !console_->keys.input_ended && !asked_end();
}

std::optional<RunEnd> RunLoop::wait(const Deadline& until, bool for_frame) {
    EndBound bound;
    // A pause looks at the keys at its start, however short it is.
    if (!for_frame && watches_keys()) broken_ = take_run_keys(*console_);
    for (;;) {
        if (shown_late_ && next_flush_.passed() && !asked_end()) send_screen();
        if (for_frame) link_.push();
        const auto end = asked_end();
        if (for_frame ? link_.held() == 0 : end || until.passed()) return end;
        if (end) {
            bound.ask();
            // The queue ahead leaves the wire first, so its line time counts as well.
            if (bound.passed([&] { return link_.bytes_ahead(); })) {
                link_.give_up();
                return end;
            }
        }
        const bool keys = watches_keys();
        Deadline next = sooner(until, bound.deadline());
        if (shown_late_ && !end) next = sooner(next, next_flush_);
        const Fired fired = wait_for({.device = for_frame ? link_.room() : WaitDevice{},
                                      .keys = keys ? console_->device.key_handle() : no_handle,
                                      .wake = pending_end_signal() == 0,
                                      .until = next});
        if (fired == Fired::wake && pending_end_signal() == 0) {
            // A window resize (the screen is repainted at once), or the console's break, which
            // comes as a wake and is read as a key (Windows).
            take_wakes();
            if (console_ != nullptr) flush(*console_);
        }
        if ((fired == Fired::keys || fired == Fired::wake) && keys && !asked_end()) {
            broken_ = take_run_keys(*console_);
        }
    }
}

RunEnd RunLoop::finish(RunEnd end) {
    if (end == RunEnd::done) {
        send_screen();
        link_.close();
        return end;
    }
    if (end == RunEnd::broken && console_ != nullptr) write_break_report(*console_);
    link_.close_after_end();
    return end;
}

}  // namespace tick
