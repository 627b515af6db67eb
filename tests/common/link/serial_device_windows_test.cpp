// The serial device on Windows, run under Wine through wine_wire.py: the port is a pty whose
// far end that script reads, hands on to a second port (the wire) and fills or unplugs when the
// test asks on a third (the control).

#include <windows.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <future>
#include <string>
#include <thread>
#include <vector>

#include "console.h"
#include "end_signal.h"
#include "expect_error.h"
#include "program_end.h"
#include "run_loop.h"
#include "run_time_error.h"
#include "serial_device.h"
#include "serial_link.h"
#include "serial_port.h"

namespace tick {
namespace {

using namespace std::chrono_literals;
using Bytes = std::vector<std::uint8_t>;
using test::error_of;

std::string from_environment(const char* variable) {
    const char* value = std::getenv(variable);
    return value == nullptr ? std::string() : std::string(value);
}

// A port of the wire script opened plainly: the test's own end of the wire or the control.
class TestPort {
  public:
    explicit TestPort(const std::string& name) {
        handle_ = ::CreateFileA(("\\\\.\\" + name).c_str(), GENERIC_READ | GENERIC_WRITE, 0,
                                nullptr, OPEN_EXISTING, 0, nullptr);
    }
    ~TestPort() {
        if (handle_ != INVALID_HANDLE_VALUE) ::CloseHandle(handle_);
    }
    TestPort(const TestPort&) = delete;
    TestPort& operator=(const TestPort&) = delete;

    bool is_open() const { return handle_ != INVALID_HANDLE_VALUE; }

    // Reads until `count` bytes have come or none has come for `quiet`.
    Bytes read(std::size_t count, std::chrono::milliseconds quiet = 10s) const {
        COMMTIMEOUTS timeouts{};
        // A read returns a moment after the bytes stop coming, or after `quiet` when none
        // comes. (Wine waits out the whole time where MAXDWORD asks to return at the first.)
        timeouts.ReadIntervalTimeout = 20;
        timeouts.ReadTotalTimeoutConstant = static_cast<DWORD>(quiet.count());
        ::SetCommTimeouts(handle_, &timeouts);
        Bytes got;
        std::uint8_t chunk[4096];
        while (got.size() < count) {
            DWORD n = 0;
            if (::ReadFile(handle_, chunk, sizeof chunk, &n, nullptr) == 0 || n == 0) break;
            got.insert(got.end(), chunk, chunk + n);
        }
        return got;
    }

    // Writes the request and gives the line that answers it, without its line end.
    std::string ask(char request) const {
        DWORD n = 0;
        ::WriteFile(handle_, &request, 1, &n, nullptr);
        std::string answer;
        for (;;) {
            const Bytes got = read(1);
            if (got.empty()) return answer;
            answer.append(got.begin(), got.end());
            if (answer.back() == '\n') return answer.substr(0, answer.size() - 1);
        }
    }

  private:
    HANDLE handle_ = INVALID_HANDLE_VALUE;
};

class WirePort : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_FALSE(port.empty()) << "run through wine_wire.py";
        ASSERT_TRUE(wire.is_open());
        ASSERT_TRUE(control.is_open());
    }
    void TearDown() override { clear_end_notes(); }

    // The whole stream of bytes the port sent, once it has been quiet a moment.
    Bytes rest_of_wire() const { return wire.read(1 << 20, 500ms); }
    std::size_t fill() const { return std::stoul(control.ask('F')); }

    const std::string port = from_environment("TICK_TEST_PORT");
    TestPort wire{from_environment("TICK_TEST_WIRE")};
    TestPort control{from_environment("TICK_TEST_CONTROL")};
};

Bytes every_byte_value() {
    Bytes bytes;
    for (int value = 0; value < 256; ++value) bytes.push_back(static_cast<std::uint8_t>(value));
    return bytes;
}

// The link on port 1 as the programs open it: TICK_COM1 names the port.
TEST_F(WirePort, EveryByteValueLeavesUnchangedAndInOrder) {
    ::_putenv_s("TICK_COM1", port.c_str());
    Bytes sent = every_byte_value();  // line ends, XON and XOFF among them
    for (std::size_t i = 0; i < 30000; ++i) sent.push_back(static_cast<std::uint8_t>(i * 7));
    {
        SerialLink link;
        link.open(1);
        link.send_bytes(std::span(sent).first(256));
        // Far more than the pty holds, in frames, so that a frame waits for the one before it.
        for (std::size_t at = 256; at < sent.size(); at += 100) {
            link.send_bytes(
                std::span(sent).subspan(at, std::min<std::size_t>(100, sent.size() - at)));
        }
        link.close();
    }
    ::_putenv_s("TICK_COM1", "");
    EXPECT_EQ(serial_device_path(1), "COM1");
    EXPECT_EQ(serial_device_path(2), "COM2");
    const Bytes got = wire.read(sent.size());
    ASSERT_EQ(got.size(), sent.size());
    EXPECT_EQ(Bytes(got.begin(), got.begin() + 256), every_byte_value());
    EXPECT_EQ(got, sent);
}

TEST_F(WirePort, LineWhileOpenAndGivenBackAtClose) {
    const std::string before = control.ask('L');
    SerialDevice device(port);
    EXPECT_EQ(control.ask('L'), "speed=9600 raw=1 cs8=1 parity=0 stop2=0 rtscts=0 xonxoff=0");
    device.queue(Bytes{10, 13, 17, 19});
    EXPECT_EQ(device.close(), Drain::complete);
    EXPECT_EQ(device.close(), Drain::complete) << "a second close does nothing";
    const std::string after = control.ask('L');
    // What a DCB holds comes back as it was found: the speed and the flow control.
    EXPECT_EQ(after.substr(0, after.find(' ')), before.substr(0, before.find(' ')));
    EXPECT_EQ(after.substr(after.find("xonxoff")), before.substr(before.find("xonxoff")));
    EXPECT_EQ(rest_of_wire(), (Bytes{10, 13, 17, 19}));
    SerialDevice again(port);  // the port is free
}

TEST_F(WirePort, UnavailableDevices) {
    const std::string missing = from_environment("TICK_TEST_MISSING");
    wchar_t folder[MAX_PATH];
    wchar_t file[MAX_PATH];
    ASSERT_NE(::GetTempPathW(MAX_PATH, folder), 0u);
    ASSERT_NE(::GetTempFileNameW(folder, L"tck", 0, file), 0u);
    char narrow[MAX_PATH];
    ::WideCharToMultiByte(CP_ACP, 0, file, -1, narrow, MAX_PATH, nullptr, nullptr);
    for (const std::string& name :
         {missing, "\\\\.\\" + missing, std::string("NUL"), "\\\\?\\" + std::string(narrow)}) {
        EXPECT_EQ(error_of([&] { SerialDevice device(name); }), error::device_unavailable) << name;
    }
    ::DeleteFileW(file);
    SerialDevice full_name("\\\\.\\" + port);  // a full name is taken as it is
    EXPECT_EQ(full_name.close(), Drain::complete);
}

bool under_wine() {
    const HMODULE ntdll = ::GetModuleHandleW(L"ntdll.dll");
    return ntdll != nullptr && ::GetProcAddress(ntdll, "wine_get_version") != nullptr;
}

TEST_F(WirePort, PortHeldByAnotherIsUnavailable) {
    if (under_wine()) GTEST_SKIP() << "Wine lets a serial port be opened twice";
    SerialDevice holder(port);
    EXPECT_EQ(error_of([&] { SerialDevice second(port); }), error::device_unavailable);
}

TEST_F(WirePort, UnpluggedPortIsDeviceIoError) {
    SerialDevice device(port);
    device.queue(Bytes{1, 2, 3});
    EXPECT_EQ(wire.read(3), (Bytes{1, 2, 3}));
    EXPECT_EQ(control.ask('U'), "K");
    // The failure shows at the write that finds the adapter gone or, for a write the driver had
    // already taken, at the next one.
    int failure = 0;
    for (int frame = 0; frame < 3 && failure == 0; ++frame) {
        failure = error_of([&] { device.queue(Bytes{4, 5, 6}); });
    }
    EXPECT_EQ(failure, error::device_io_error);
    EXPECT_EQ(device.close(), Drain::failed);
    EXPECT_EQ(device.close(), Drain::complete);
}

// The console of a bitmap run: its keys are an event that the test sets, and Ctrl+C is what
// it then reads.
class TestKeys final : public ConsoleDevice {
  public:
    TestKeys() : ready_(::CreateEventW(nullptr, TRUE, FALSE, nullptr)) {}
    ~TestKeys() override { ::CloseHandle(ready_); }
    TestKeys(const TestKeys&) = delete;
    TestKeys& operator=(const TestKeys&) = delete;

    Redirection redirected() const override { return {false, true}; }
    void write(std::string_view) override {}
    std::optional<std::string> read_keys(const Deadline&) override {
        if (::WaitForSingleObject(ready_, 0) != WAIT_OBJECT_0) return std::string();
        ::ResetEvent(ready_);
        return std::string("\x03");
    }
    bool take_key_press() override { return false; }
    void discard_keys() override {}
    NativeHandle key_handle() const override { return reinterpret_cast<NativeHandle>(ready_); }
    TerminalWindow look_at_window() override { return {}; }
    void press_ctrl_c() const { ::SetEvent(ready_); }

  private:
    HANDLE ready_;
};

// How the action on a stuck port ended.
struct Ending {
    int error = 0;
    int end_status = -1;  // the status of a ProgramEnd
    bool broken = false;  // a BreakEnd
    Drain drained = Drain::complete;
};

// Runs `action` on a stuck port while `meanwhile` happens a moment later. An action still
// running half a minute after that is freed by letting the port's reader go on, so that a hang
// fails the test instead of holding the run.
Ending ending_of(const TestPort& control, const std::function<Drain()>& action,
                 const std::function<void()>& meanwhile) {
    Ending ending;
    std::promise<void> done;
    auto finished = done.get_future();
    bool hung = false;
    std::thread helper([&] {
        std::this_thread::sleep_for(300ms);  // the action waits for the device by then
        meanwhile();
        if (finished.wait_for(30s) == std::future_status::timeout) {
            hung = true;
            control.ask('R');
        }
    });
    try {
        ending.drained = action();
    } catch (const RunTimeError& failure) {
        ending.error = failure.number();
    } catch (const ProgramEnd& end) {
        ending.end_status = end.status;
    } catch (const BreakEnd&) {
        ending.broken = true;
    }
    done.set_value();
    helper.join();
    EXPECT_FALSE(hung);
    return ending;
}

// Once an end signal (or the break) comes, the frame in hand gets its bound and then the run
// ends as it asks; the frame in flight is given up, so the close that follows is at once.
TEST_F(WirePort, EndSignalOrBreakEndsAWriteOnAStuckPort) {
    for (const bool by_break : {false, true}) {
        SCOPED_TRACE(by_break ? "the break" : "an end signal");
        EndSignalWatch watch;
        TestKeys keys;
        Console console(keys);
        SerialLink link(open_serial_port(port));
        ASSERT_TRUE(link.is_open());
        ASSERT_GT(fill(), 0u);
        link.send_bytes(Bytes(64, 1));  // the driver takes it and waits for room
        RunLoop run(link, &console);
        const Ending ending = ending_of(
            control,
            [&] {
                link.send_bytes(Bytes(64, 2));
                const auto end = run.deliver();
                if (end == RunEnd::signalled) end_by_signal(pending_end_signal());
                if (end == RunEnd::broken) throw BreakEnd{};
                return Drain::complete;
            },
            [&] {
                if (by_break) {
                    keys.press_ctrl_c();
                } else {
                    note_end_signal(15);
                }
            });
        EXPECT_EQ(ending.error, 0);
        EXPECT_EQ(ending.end_status, by_break ? -1 : 128 + 15);
        EXPECT_EQ(ending.broken, by_break);
        EXPECT_EQ(link.held(), 0u);
        link.close_after_end();
        EXPECT_FALSE(link.is_open());
        EXPECT_EQ(control.ask('R'), "K");
    }
}

TEST_F(WirePort, EndSignalCutsTheCloseOfAStuckPort) {
    EndSignalWatch watch;
    SerialDevice device(port);
    ASSERT_GT(fill(), 0u);
    device.queue(Bytes(64, 1));
    const Ending ending = ending_of(
        control, [&] { return device.close(); }, [] { note_end_signal(1); });
    EXPECT_EQ(ending.drained, Drain::cut_by_end_signal);
    EXPECT_EQ(device.close(), Drain::complete);
}

// Without an end signal the device waits as long as the port needs: a wake for something else
// (a window resize) changes nothing, and an unplugged adapter is still a failed write.
TEST_F(WirePort, WithoutEndSignalTheDeviceWaitsForThePort) {
    for (const bool unplug : {false, true}) {
        SCOPED_TRACE(unplug ? "the adapter unplugged" : "a resize, then the reader goes on");
        EndSignalWatch watch;
        SerialLink link(open_serial_port(port));
        const std::size_t filled = fill();
        ASSERT_GT(filled, 0u);
        link.send_bytes(Bytes{7});
        const Ending ending = ending_of(
            control,
            [&] {
                // The run's loop waits for room for the frame in hand.
                link.send_bytes(Bytes{8, 9});
                RunLoop run(link, nullptr);
                EXPECT_EQ(run.deliver(), std::nullopt);
                link.close();
                return Drain::complete;
            },
            [&] {
                if (unplug) {
                    control.ask('U');
                    return;
                }
                wake_waits();
                std::this_thread::sleep_for(300ms);
                control.ask('R');
            });
        if (unplug) {
            EXPECT_EQ(ending.error, error::device_io_error) << "the frame in flight failed";
            EXPECT_EQ(error_of([&] { link.close(); }), error::device_io_error);
            return;
        }
        EXPECT_EQ(ending.error, 0);
        EXPECT_EQ(ending.drained, Drain::complete);
        const Bytes got = wire.read(filled + 3);
        ASSERT_EQ(got.size(), filled + 3);
        EXPECT_EQ(Bytes(got.end() - 3, got.end()), (Bytes{7, 8, 9}));
    }
}

}  // namespace
}  // namespace tick
