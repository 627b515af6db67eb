#include <poll.h>

#include <cerrno>

#include "end_signal.h"
#include "waiter.h"

namespace tick {

Fired wait_for(const WaitSources& sources) noexcept {
    // Only the sources watched, in the order of Fired.
    pollfd fds[3];
    Fired fired[3];
    nfds_t count = 0;
    const auto add = [&](bool watched, NativeHandle handle, short events, Fired kind) {
        if (!watched || handle == no_handle) return;
        fds[count] = {static_cast<int>(handle), events, 0};
        fired[count++] = kind;
    };
    add(sources.wake, end_signal_wake(), POLLIN, Fired::wake);
    add(true, sources.keys, POLLIN, Fired::keys);
    add(true, sources.device.handle, sources.device.for_output ? POLLOUT : POLLIN, Fired::device);
    // To the nanosecond: a pause of a few microseconds a row must not become a millisecond.
    const timespec left = sources.until.poll_timeout();
    const int ready = ::ppoll(fds, count, sources.until.bounded() ? &left : nullptr, nullptr);
    // A signal handler ran: whoever waits looks at the notes it sets.
    if (ready < 0) return errno == EINTR ? Fired::wake : Fired::deadline;
    for (nfds_t i = 0; i < count; ++i) {
        if (fds[i].revents != 0) return fired[i];
    }
    return Fired::deadline;
}

}  // namespace tick
