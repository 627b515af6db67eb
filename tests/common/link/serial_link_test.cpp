#include "serial_link.h"

#include <fcntl.h>
#include <poll.h>
#include <stdlib.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "end_signal.h"
#include "expect_error.h"
#include "frames.h"
#include "open_resources.h"
#include "program_end.h"
#include "run_loop.h"
#include "run_time_error.h"

namespace tick {
namespace {

using Bytes = std::vector<std::uint8_t>;
using test::error_of;

// A pseudo-terminal pair standing in for a serial port: the link opens the slave, the test
// reads the wire at the master.
struct Pty {
    int master = -1;
    int slave = -1;  // held by the test so it can read the line while the link has it
    std::string path;

    Pty() {
        master = ::posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
        if (master < 0 || ::grantpt(master) != 0 || ::unlockpt(master) != 0) return;
        path = ::ptsname(master);
        slave = ::open(path.c_str(), O_RDWR | O_NOCTTY | O_CLOEXEC);
    }
    ~Pty() {
        if (slave >= 0) ::close(slave);
        if (master >= 0) ::close(master);
    }
    Pty(const Pty&) = delete;
    Pty& operator=(const Pty&) = delete;

    // Whether new opens of the device are refused (the link's exclusive mark).
    bool exclusive() const {
        int mark = -1;
        ::ioctl(slave, TIOCGEXCL, &mark);
        return mark == 1;
    }

    termios line() const {
        termios t{};
        ::tcgetattr(slave, &t);
        return t;
    }

    // Reads the wire until `count` bytes have come or it has been silent for `quiet_ms`.
    Bytes read_wire(std::size_t count, int quiet_ms = 10000) const {
        Bytes got;
        std::uint8_t chunk[4096];
        while (got.size() < count) {
            pollfd p{master, POLLIN, 0};
            if (::poll(&p, 1, quiet_ms) <= 0) break;
            const auto n = ::read(master, chunk, sizeof chunk);
            if (n <= 0) break;
            got.insert(got.end(), chunk, chunk + n);
        }
        return got;
    }
    // Everything that arrived, once the wire has been quiet a moment.
    Bytes rest_of_wire() const { return read_wire(1 << 20, 200); }

    // Fills the line until the pty takes no more, as a reader that stopped (a stuck adapter)
    // leaves it: the next write to it waits. Gives the count of bytes it took. The line is raw
    // first, as the link sets it, since a change of the output modes frees room again.
    std::size_t fill_to_the_brim() const {
        termios raw = line();
        ::cfmakeraw(&raw);
        ::tcsetattr(slave, TCSANOW, &raw);
        const int fd = ::open(path.c_str(), O_WRONLY | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
        const std::vector<char> chunk(256, 'x');
        std::size_t filled = 0;
        // The pty moves bytes on to the reader's side a moment later, so it is full only when
        // a pass after a pause takes nothing.
        for (std::size_t pass = 1; pass > 0;
             std::this_thread::sleep_for(std::chrono::milliseconds(100))) {
            pass = 0;
            for (std::size_t size = chunk.size(); size > 0;) {
                const auto n = ::write(fd, chunk.data(), size);
                if (n > 0) {
                    pass += static_cast<std::size_t>(n);
                } else {
                    size /= 2;  // the last bytes of room a few at a time
                }
            }
            filled += pass;
        }
        ::close(fd);
        return filled;
    }
};

class LinkOnPty : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_GE(com1.slave, 0) << "no pseudo-terminal";
        ::setenv("TICK_COM1", com1.path.c_str(), 1);
        ::unsetenv("TICK_COM2");
    }
    void TearDown() override {
        close_open_resources();
        ::unsetenv("TICK_COM1");
        ::unsetenv("TICK_COM2");
    }
    Pty com1;
};

TEST_F(LinkOnPty, LineSettingsWhileOpenAndRestoredAtClose) {
    const termios before = com1.line();
    ASSERT_NE(before.c_lflag & ICANON, 0u) << "a fresh pty starts in line mode";
    SerialLink link;
    link.open(1);
    EXPECT_TRUE(link.is_open());
    EXPECT_TRUE(com1.exclusive());
    const termios t = com1.line();
    EXPECT_EQ(cfgetispeed(&t), B9600);
    EXPECT_EQ(cfgetospeed(&t), B9600);
    EXPECT_EQ(t.c_cflag & CSIZE, static_cast<tcflag_t>(CS8));
    EXPECT_EQ(t.c_cflag & (PARENB | CSTOPB | CRTSCTS), 0u) << "no parity, one stop bit, no RTS/CTS";
    EXPECT_EQ(t.c_cflag & (CREAD | CLOCAL | HUPCL), static_cast<tcflag_t>(CREAD | CLOCAL | HUPCL));
    EXPECT_EQ(t.c_iflag & (IXON | IXOFF | IXANY), 0u) << "no XON/XOFF";
    EXPECT_EQ(t.c_iflag & (ICRNL | INLCR | IGNCR | ISTRIP | BRKINT | PARMRK), 0u) << "raw input";
    EXPECT_EQ(t.c_oflag & OPOST, 0u) << "raw output";
    EXPECT_EQ(t.c_lflag & (ICANON | ECHO | ISIG | IEXTEN), 0u) << "raw";
    link.close();
    EXPECT_FALSE(link.is_open());
    // The tty outlives the link while others hold it; a left mark would lock them out.
    EXPECT_FALSE(com1.exclusive());
    const termios after = com1.line();
    EXPECT_EQ(after.c_iflag, before.c_iflag);
    EXPECT_EQ(after.c_oflag, before.c_oflag);
    EXPECT_EQ(after.c_cflag, before.c_cflag);
    EXPECT_EQ(after.c_lflag, before.c_lflag);
}

TEST_F(LinkOnPty, BytesArriveAloneAndUnchanged) {
    SerialLink link;
    link.open(1);
    for (const int value : {0, 9, 10, 13, 26, 255, 17, 19}) link.send_byte(value);
    send_parameter_frame(link, 13, 300.0f);
    send_graphics_frame(link, 65535, 15);
    link.close();
    EXPECT_EQ(com1.rest_of_wire(),
              (Bytes{0, 9, 10, 13, 26, 255, 17, 19, 13, 1, 44, 0, 255, 255, 240}));
}

TEST_F(LinkOnPty, TenThousandBytesWithoutPauseArriveComplete) {
    constexpr std::size_t count = 10000;
    Bytes sent;
    for (std::size_t i = 0; i < count; ++i) sent.push_back(static_cast<std::uint8_t>(i * 7));
    // The pty holds far fewer bytes than this, so the writer waits for the reader.
    Bytes received;
    std::thread reader([&] { received = com1.read_wire(count); });
    {
        SerialLink link;
        link.open(1);
        for (const auto byte : sent) link.send_byte(byte);
        link.close();
    }
    reader.join();
    EXPECT_EQ(received, sent);
}

TEST_F(LinkOnPty, PortTwoIsItsOwnDevice) {
    Pty com2;
    ASSERT_GE(com2.slave, 0);
    ::setenv("TICK_COM2", com2.path.c_str(), 1);
    SerialLink link;
    link.open(2);
    link.send_byte(42);
    send_store_frame(link);
    link.close();
    EXPECT_EQ(com2.rest_of_wire(), (Bytes{42, 19, 0, 0}));
    EXPECT_EQ(com1.rest_of_wire(), Bytes{});
}

TEST_F(LinkOnPty, OnlyPortNumbersOfExactlyOneOrTwoOpenAPort) {
    Pty com2;
    ASSERT_GE(com2.slave, 0);
    ::setenv("TICK_COM2", com2.path.c_str(), 1);
    for (const float number : {0.0F, 3.0F, 1.5F, 0.99999994F, -1.0F, 2.0000002F}) {
        SerialLink link;
        open_port_by_number(link, number);
        EXPECT_FALSE(link.is_open()) << number;
    }
    for (const float number : {1.0F, 2.0F}) {
        SerialLink link;
        open_port_by_number(link, number);
        ASSERT_TRUE(link.is_open()) << number;
        link.send_byte(static_cast<int>(number));
        link.close();
    }
    EXPECT_EQ(com1.rest_of_wire(), Bytes{1});
    EXPECT_EQ(com2.rest_of_wire(), Bytes{2});
}

TEST_F(LinkOnPty, DevicePathFromEnvironment) {
    EXPECT_EQ(serial_device_path(1), com1.path);
    EXPECT_EQ(serial_device_path(2), "/dev/ttyS1");
    ::setenv("TICK_COM1", "", 1);
    EXPECT_EQ(serial_device_path(1), "/dev/ttyS0");
    ::setenv("TICK_COM2", "/dev/ttyUSB0", 1);
    EXPECT_EQ(serial_device_path(2), "/dev/ttyUSB0");
}

TEST_F(LinkOnPty, UnavailableDevices) {
    char regular[] = "/tmp/tick_link_regularXXXXXX";
    const int regular_fd = ::mkstemp(regular);
    ASSERT_GE(regular_fd, 0);
    ::close(regular_fd);
    // Another program holding the port.
    const int holder = ::open(com1.path.c_str(), O_RDWR | O_NOCTTY | O_CLOEXEC);
    ASSERT_EQ(::flock(holder, LOCK_EX | LOCK_NB), 0);

    for (const std::string& path : {std::string("/nonexistent/ttyS9"), std::string(regular),
                                    std::string("/dev/null"), com1.path}) {
        ::setenv("TICK_COM1", path.c_str(), 1);
        SerialLink link;
        EXPECT_EQ(error_of([&] { link.open(1); }), error::device_unavailable) << path;
        EXPECT_FALSE(link.is_open()) << path;
    }
    ::close(holder);
    ::unlink(regular);

    // Released again, the port opens; and the refused opens left the line as it was.
    ::setenv("TICK_COM1", com1.path.c_str(), 1);
    EXPECT_NE(com1.line().c_lflag & ICANON, 0u);
    SerialLink link;
    link.open(1);
    EXPECT_TRUE(link.is_open());
    SerialLink other_port;
    EXPECT_EQ(error_of([&] { other_port.open(3); }), error::device_unavailable);
}

TEST_F(LinkOnPty, OneLinkHoldsThePort) {
    SerialLink link;
    link.open(1);
    EXPECT_EQ(error_of([&] { link.open(1); }), error::file_already_open);
    SerialLink second;
    EXPECT_EQ(error_of([&] { second.open(1); }), error::device_unavailable);
    link.send_byte(1);  // the first open is untouched
    link.close();
    second.open(1);  // and the port is free once closed
    second.send_byte(2);
    second.close();
    EXPECT_EQ(com1.rest_of_wire(), (Bytes{1, 2}));
}

TEST_F(LinkOnPty, SendingFailures) {
    SerialLink link;
    EXPECT_EQ(error_of([&] { link.send_byte(65); }), error::bad_file_name_or_number);
    EXPECT_EQ(error_of([&] { send_store_frame(link); }), error::bad_file_name_or_number);
    link.close();  // closing a link that is not open does nothing
    link.open(1);
    for (const int value : {256, -1, 1000}) {
        EXPECT_EQ(error_of([&] { link.send_byte(value); }), error::illegal_function_call) << value;
    }
    link.send_byte(255);
    link.close();
    EXPECT_EQ(error_of([&] { link.send_byte(65); }), error::bad_file_name_or_number);
    EXPECT_EQ(com1.rest_of_wire(), Bytes{255});
}

// Closing the master hangs the slave up, as unplugging an adapter does.
TEST_F(LinkOnPty, UnpluggedDeviceIsDeviceIoError) {
    SerialLink link;
    link.open(1);
    ::close(com1.master);
    com1.master = -1;
    EXPECT_EQ(error_of([&] { link.send_byte(1); }), error::device_io_error);
    EXPECT_EQ(error_of([&] { send_store_frame(link); }), error::device_io_error);
    // What was accepted cannot be drained: close says so rather than report success.
    EXPECT_EQ(error_of([&] { link.close(); }), error::device_io_error);
    EXPECT_FALSE(link.is_open());
}

TEST_F(LinkOnPty, DestroyedOpenLinkClosesAsByClose) {
    {
        SerialLink link;
        link.open(1);
        link.send_byte(5);
    }
    EXPECT_NE(com1.line().c_lflag & ICANON, 0u) << "the line is given back";
    SerialLink again;
    again.open(1);  // the port is free
    EXPECT_EQ(com1.rest_of_wire(), Bytes{5});
}

// An error unwinding past an open link leaves it open for the end: the report comes first,
// then close_open_resources drains and closes it.
TEST_F(LinkOnPty, UnwoundLinkIsHandedToTheEnd) {
    EXPECT_EQ(error_of([&] {
                  SerialLink link;
                  link.open(1);
                  send_parameter_frame(link, 1, 10.0f);
                  send_parameter_frame(link, 2, -1.0f);
              }),
              error::illegal_function_call);
    EXPECT_EQ(com1.line().c_lflag & ICANON, 0u) << "still set for the controller";
    SerialLink meanwhile;
    EXPECT_EQ(error_of([&] { meanwhile.open(1); }), error::device_unavailable)
        << "the port is still held";

    close_open_resources();
    EXPECT_EQ(com1.rest_of_wire(), (Bytes{1, 0, 10}));
    EXPECT_NE(com1.line().c_lflag & ICANON, 0u) << "the line is given back";
    EXPECT_FALSE(com1.exclusive());
    meanwhile.open(1);
    EXPECT_TRUE(meanwhile.is_open());
}

// How an action on a port that takes no bytes ended.
struct Ending {
    int error = 0;       // the run-time error it raised, or 0
    int end_status = 0;  // the program end it asked for, or 0
    bool hung = false;   // it had to be freed by unplugging the port
};

// Runs `action` while another thread does `meanwhile` a moment later. An action still running
// ten seconds after that is freed by unplugging the port, so that a hang fails the test instead
// of holding the run.
Ending ending_of(Pty& port, const std::function<void()>& action,
                 const std::function<void()>& meanwhile) {
    using namespace std::chrono_literals;
    Ending ending;
    std::mutex lock;
    std::condition_variable ended;
    bool done = false;
    std::thread helper([&] {
        std::this_thread::sleep_for(200ms);  // the action waits for room by then
        meanwhile();
        std::unique_lock held(lock);
        if (!ended.wait_for(held, 10s, [&] { return done; })) {
            ending.hung = true;
            ::close(port.master);
            port.master = -1;
        }
    });
    try {
        action();
    } catch (const RunTimeError& failure) {
        ending.error = failure.number();
    } catch (const ProgramEnd& end) {
        ending.end_status = end.status;
    }
    {
        const std::lock_guard held(lock);
        done = true;
    }
    ended.notify_one();
    helper.join();
    return ending;
}

// A port whose reader stopped, so that the frame in hand cannot go out, and the end signals'
// wake for the link's waits (with the note of the case before cleared).
struct StuckPort {
    EndSignalWatch watch;
    Pty com1;
    std::size_t filled = 0;

    StuckPort() {
        if (com1.slave < 0) return;
        ::setenv("TICK_COM1", com1.path.c_str(), 1);
        filled = com1.fill_to_the_brim();
    }
    ~StuckPort() {
        close_open_resources();
        ::unsetenv("TICK_COM1");
    }
    StuckPort(const StuckPort&) = delete;
    StuckPort& operator=(const StuckPort&) = delete;
};

// After an end signal the frame in hand and the drain have a bound; then the rest is
// discarded and the run ends as the signal asks, whether the link is closed by its owner (the
// run's end) or, unwound past, at the end.
TEST(StuckPortTest, EndSignalEndsTheFrameInHandAndTheClose) {
    for (const bool closed_at_end : {false, true}) {
        SCOPED_TRACE(closed_at_end ? "closed at the end" : "closed by its owner");
        StuckPort port;
        ASSERT_GT(port.filled, 0u) << "no pseudo-terminal";
        const termios before = port.com1.line();
        SerialLink owner;
        const auto ending = ending_of(
            port.com1,
            [&] {
                // The frame is queued at once; the run's loop waits for room, and after the
                // signal's bound gives it up. The end then unwinds past the link, or its owner
                // closes it as the run's end does.
                if (closed_at_end) {
                    SerialLink link;
                    link.open(1);
                    send_parameter_frame(link, 1, 258.0F);
                    RunLoop run(link, nullptr);
                    if (run.deliver() == RunEnd::signalled) end_by_signal(pending_end_signal());
                    return;
                }
                owner.open(1);
                send_parameter_frame(owner, 1, 258.0F);
                RunLoop run(owner, nullptr);
                if (const auto end = run.deliver()) {
                    if (run.finish(*end) == RunEnd::signalled) end_by_signal(pending_end_signal());
                }
            },
            [] { note_end_signal(SIGTERM); });
        EXPECT_FALSE(ending.hung);
        EXPECT_EQ(ending.end_status, 128 + SIGTERM);
        EXPECT_EQ(ending.error, 0);
        EXPECT_FALSE(owner.is_open());
        EXPECT_FALSE(ending_of(port.com1, close_open_resources, [] {}).hung);

        const termios after = port.com1.line();
        EXPECT_EQ(after.c_cflag, before.c_cflag) << "the line is given back";
        EXPECT_EQ(after.c_iflag, before.c_iflag);
        EXPECT_EQ(after.c_cc[VMIN], before.c_cc[VMIN]);
        EXPECT_FALSE(port.com1.exclusive());
        SerialLink again;
        again.open(1);
        EXPECT_TRUE(again.is_open()) << "the port is free";
    }
}

// Without an end signal the link waits as long as the device needs: a wake for something else
// (a window resize) changes nothing, and an unplugged adapter is still a failed write.
TEST(StuckPortTest, WithoutEndSignalTheLinkWaitsForTheDevice) {
    struct Case {
        const char* name;
        bool unplug;
        int error;
    };
    for (const Case& c : {Case{"a resize, then the reader goes on", false, 0},
                          Case{"the adapter unplugged", true, error::device_io_error}}) {
        SCOPED_TRACE(c.name);
        StuckPort port;
        ASSERT_GT(port.filled, 0u) << "no pseudo-terminal";
        Bytes wire;
        const auto ending = ending_of(
            port.com1,
            [] {
                SerialLink link;
                link.open(1);
                send_parameter_frame(link, 1, 258.0F);
                link.close();
            },
            [&] {
                if (c.unplug) {
                    ::close(port.com1.master);
                    port.com1.master = -1;
                    return;
                }
                wake_waits();
                std::this_thread::sleep_for(std::chrono::milliseconds(300));
                wire = port.com1.read_wire(port.filled + 3);
            });
        EXPECT_FALSE(ending.hung);
        EXPECT_EQ(ending.error, c.error);
        EXPECT_EQ(ending.end_status, 0);
        if (!c.unplug) {
            ASSERT_EQ(wire.size(), port.filled + 3);
            EXPECT_EQ(Bytes(wire.end() - 3, wire.end()), (Bytes{1, 1, 2}));
        }
    }
}

}  // namespace
}  // namespace tick
