/*
 * Reads whole files, the ends of files and standard input into strings, and writes a finished
 * bitmap to a file or to standard output. The file functions below throw RunTimeError; each public
 * function that opens a path catches it and passes it to fail_on_file, which throws a
 * BitmapToolFailure naming the path. Standard streams go through C stdio instead, where errors
 * have to be asked for. Writing starts with a check of the bitmap, before any output is touched.
 */
#include "bitmap_files.h"

#include <cstdio>
#include <span>

#include "check.h"
#include "file_save.h"
#include "file_system.h"
#include "program_streams.h"
#include "run_time_error.h"
#include "tool_failure.h"

namespace tick {

namespace {

// The run-time error gives a folder, a device and a missing file one number; what the name is
// tells the user more.
std::string why_not_used(const std::string& path, const RunTimeError& error) {
    // The path is looked at again after the failure. For a regular or missing file its kind
    // explains nothing, so the error's own message is used.
    switch (file_kind(path)) {
        case FileKind::folder:
            return "is a folder";
        case FileKind::not_regular:
            return "is not a regular file";
        case FileKind::link_loop:
            return "too many levels of links";
        case FileKind::regular:
        case FileKind::missing:
            break;
    }
    return std::string(error_message(error.number()));
}

// The message is path, reason and, only if the file or its folder was not found, the text of
// `missing`. Being noreturn, it lets callers that return a value end in their catch block.
[[noreturn]] void fail_on_file(const std::string& path, const RunTimeError& error,
                               std::string_view missing = {}) {
    std::string message = path + ": " + why_not_used(path, error);
    const int number = error.number();
    if (!missing.empty() && (number == error::file_not_found || number == error::path_not_found)) {
        message.append(": ").append(missing);
    }
    throw BitmapToolFailure(bitmap_status::file, message);
}

// Up to `limit` bytes of the file, and whether there are more.
std::string read_up_to(const File& file, std::size_t limit, bool& more, std::size_t expected = 0) {
    std::string content;
    content.reserve(expected);
    char buffer[65536];
    more = false;
    for (;;) {
        const std::size_t n = read_some(file, buffer);
        if (n == 0) break;
        // The content never exceeds the limit, so the subtraction cannot wrap. With a limit of
        // 100000 and a first read of 65536, 34464 bytes are left; a second read of 40000 sets
        // `more` and is dropped whole. The result is then incomplete, and callers must look at
        // `more` first. A file of exactly the limit ends with a read of 0 and leaves it false.
        if (n > limit - content.size()) {
            more = true;
            break;
        }
        content.append(buffer, n);
    }
    return content;
}

std::string bytes_at(const File& file, std::uint64_t offset, std::size_t count) {
    std::string bytes(count, '\0');
    // The read fills the string before it is cut to the count read, so a file that ends early
    // gives a shorter string, not one padded with zeros.
    bytes.resize(read_at(file, offset, bytes));
    return bytes;
}

}  // namespace

std::string read_whole_file(const std::string& path, std::string_view missing) {
    try {
        const File file = open_for_reading(path);
        bool more = false;
        // With the largest possible string as its limit, the read runs to the end of the file and
        // `more` needs no look.
        return read_up_to(file, std::string().max_size(), more);
    } catch (const RunTimeError& error) {
        fail_on_file(path, error, missing);
    }
}

FileEnds read_file_ends(const std::string& path, std::size_t head,
                        std::size_t (*tail_of)(std::uint64_t length)) {
    try {
        const File file = open_for_reading(path);
        FileEnds ends;
        ends.length = file_size(file);
        const std::size_t tail = tail_of(ends.length);
        // With a head of 100 and a tail of 50, a file of 150 bytes is taken whole, while one of
        // 151 gives bytes 0 to 99 and 101 to 150. Past this test the length exceeds the tail, so
        // the offset below cannot wrap.
        if (ends.length <= head + tail) {
            ends.whole = true;
            ends.head = bytes_at(file, 0, static_cast<std::size_t>(ends.length));
        } else {
            ends.head = bytes_at(file, 0, head);
            ends.tail = bytes_at(file, ends.length - tail, tail);
        }
        // A file that changes while it is read is taken as far as it was read.
        if (ends.whole) ends.length = ends.head.size();
        return ends;
    } catch (const RunTimeError& error) {
        fail_on_file(path, error);
    }
}

std::string read_file_at_most(const std::string& path, std::size_t limit) {
    try {
        const File file = open_for_reading(path);
        // The size told first, so that a large file is refused unread and a small one is read
        // into one buffer of its size, never a doubled one.
        const std::uint64_t size = file_size(file);
        bool more = size > limit;
        std::string content;
        // The limit holds during the read too: a file that has grown since its size was asked
        // still sets `more`.
        if (!more) content = read_up_to(file, limit, more, static_cast<std::size_t>(size));
        if (more) {
            throw BitmapToolFailure(bitmap_status::cannot_draw,
                                    path + ": the file is larger than the " +
                                        std::to_string(limit >> 20) +
                                        " MiB that a picture may take");
        }
        return content;
    } catch (const RunTimeError& error) {
        fail_on_file(path, error);
    }
}

std::string read_standard_input() {
    // Has to come before the first read: in text mode Windows would change line ends and stop at a
    // byte 26.
    use_binary_stream(stdin);
    std::string content;
    char buffer[65536];
    for (;;) {
        const std::size_t n = std::fread(buffer, 1, sizeof buffer, stdin);
        content.append(buffer, n);
        // A short count means the end or an error, which only ferror tells apart afterwards.
        if (n < sizeof buffer) break;
    }
    if (std::ferror(stdin) != 0) {
        throw BitmapToolFailure(bitmap_status::file, "standard input cannot be read");
    }
    return content;
}

void write_bitmap_file(const std::string& path, std::string_view bitmap) {
    if (!check_bmp(byte_view(bitmap), 0).sound) {
        throw BitmapToolFailure(bitmap_status::cannot_draw,
                                path + ": the bitmap made would not load as drawn; not written");
    }
    if (path == "-") {
        // A bitmap's bytes would only garble a terminal.
        if (is_terminal(stdout)) {
            throw BitmapToolFailure(bitmap_status::usage,
                                    "-: standard output is a terminal; redirect it or name a file");
        }
        // In text mode Windows would put a byte 13 before each byte 10 and shift all the pixels
        // after it.
        use_binary_stream(stdout);
        // fwrite may only fill the buffer, so a full disk can first show when it is flushed.
        if (std::fwrite(bitmap.data(), 1, bitmap.size(), stdout) != bitmap.size() ||
            std::fflush(stdout) != 0) {
            throw BitmapToolFailure(bitmap_status::file, "standard output cannot be written");
        }
        return;
    }
    try {
        FileSave save(path);
        // Writing into the old file would leave it short after a failure.
        if (save.in_place()) {
            throw BitmapToolFailure(bitmap_status::file,
                                    path + ": its folder takes no new file; not written");
        }
        save.write(bitmap);
        // Comes last, so that a write that throws never gets as far as finishing the save.
        save.finish();
    } catch (const RunTimeError& error) {
        fail_on_file(path, error);
    }
}

}  // namespace tick
