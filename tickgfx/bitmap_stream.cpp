#include "bitmap_stream.h"

#include <chrono>
#include <cstdint>

#include "any_access_file.h"
#include "bitmap_pause.h"
#include "break_key.h"
#include "codepage.h"
#include "console.h"
#include "deadline.h"
#include "file_name.h"
#include "input_watch.h"
#include "serial_link.h"

namespace tick {

namespace {

// The most rows a run sends: the controller's graphics memory holds 65536 bytes.
constexpr int most_rows = 65536;

// Read position 63 (offset 62) is the first byte after a bitmap's 62-byte header.
constexpr float first_row_position = 63.0F;

// The 1-based read position of row n, counted from the top, in a file of `length` bytes: each
// row is 4 bytes, stored bottom row first, so row n starts 4n + 4 bytes before the end. Kept
// in single precision like the length itself.
float row_position(float length, int n) {
    return length - static_cast<float>(4 * n + 3);
}

// The progress line reaches the terminal at least this often while the rows go out.
constexpr auto progress_interval = std::chrono::milliseconds(100);

// The progress line of a run and when it is next sent to the terminal. A frame that waits for
// room watches it beside the keys, so that the line shows the row in hand during that wait too.
class ProgressLine final : public InputWatch {
  public:
    ProgressLine(Console& console, RunBreakWatch& keys)
        : console_(console), keys_(keys), label_(cp866_from_utf8("Загружается байт:")) {}

    void take_input() override { keys_.take_input(); }
    Deadline refresh_due() const override { return shown_late_ ? next_flush_ : Deadline(); }
    void refresh() override { flush_now(); }

    void show(int n) {
        move_cursor(console_, 1, 1);
        put_text(console_, label_);
        put_number(console_, static_cast<float>(n), true);
        if (next_flush_.passed()) {
            flush_now();
        } else {
            shown_late_ = true;
        }
    }

    // The pause after a frame; a line not sent yet is sent during it, when its time comes.
    void pause(std::uint32_t passes) {
        const auto end = Deadline::after(pause_length(passes));
        if (shown_late_ && next_flush_.left() < end.left()) {
            keys_.wait_until(next_flush_);
            flush_now();
        }
        keys_.wait_until(end);
    }

    void flush_now() {
        flush(console_);
        shown_late_ = false;
        next_flush_ = Deadline::after(progress_interval);
    }

  private:
    Console& console_;
    RunBreakWatch& keys_;
    std::string label_;
    Deadline next_flush_ = Deadline::after(Deadline::Clock::duration::zero());
    bool shown_late_ = false;  // the line changed since it was last sent
};

}  // namespace

void stream_rows(const File& bitmap, FrameSink& link, const LoaderSettings& settings,
                 const RowSteps& steps) {
    // Taken once and held in single precision, so past 2^24 bytes the positions read are
    // rounded.
    const auto length = static_cast<float>(file_size(bitmap));
    for (int n = 0; n < most_rows; ++n) {
        const float position = row_position(length, n);
        if (position < first_row_position) break;
        // A row beyond the file's end can only come of a length rounded up; it reads as 0.
        const auto offset = static_cast<std::uint64_t>(position) - 1;
        const int byte = read_byte_at(bitmap, offset).value_or(0);
        steps.show_progress(n);
        // The address is summed exactly: an offset of 0.5 gives N + 0.5, rounded per row.
        send_graphics_frame(link, static_cast<double>(settings.load_offset) + n, byte);
        steps.pause();
    }
}

void load_bitmap(Console& console, const LoaderSettings& settings) {
    clear_screen(console);
    // Opened before the port: a missing bitmap ends the run before anything reaches the line.
    File bitmap = open_with_any_access(file_system_name(settings.file_name + ".bmp"));
    RunBreakWatch keys(console);
    ProgressLine progress(console, keys);
    SerialLink link;
    open_port_by_number(link, settings.port_number);
    // A device that takes no bytes must not keep Ctrl+C from acting, nor the line from moving.
    link.watch_keys(&progress);
    const std::uint32_t passes = pause_passes(settings.pause_factor);
    stream_rows(bitmap, link, settings,
                {[&](int n) { progress.show(n); }, [&] { progress.pause(passes); }});
    progress.flush_now();
    bitmap.close(FileUse::reading);
    link.close();
}

}  // namespace tick
