#pragma once
// The numbered run-time errors: every failure of a file, the serial link, a conversion or a
// byte range becomes one of these and ends the program through the one fatal report.

#include <exception>
#include <string>
#include <string_view>

namespace tick {

// The error numbers that the programs can reach, with the names of their messages.
namespace error {
inline constexpr int illegal_function_call = 5;
inline constexpr int overflow = 6;
inline constexpr int out_of_memory = 7;
inline constexpr int type_mismatch = 13;
inline constexpr int out_of_string_space = 14;
inline constexpr int device_fault = 25;
inline constexpr int bad_file_name_or_number = 52;
inline constexpr int file_not_found = 53;
inline constexpr int file_already_open = 55;
inline constexpr int device_io_error = 57;
inline constexpr int disk_full = 61;
inline constexpr int input_past_end = 62;
inline constexpr int bad_file_name = 64;
inline constexpr int too_many_files = 67;
inline constexpr int device_unavailable = 68;
inline constexpr int permission_denied = 70;
inline constexpr int disk_not_ready = 71;
inline constexpr int disk_media_error = 72;
inline constexpr int path_file_access_error = 75;
inline constexpr int path_not_found = 76;
}  // namespace error

// The fixed message of an error number; "Unprintable error" for a number without one.
std::string_view error_message(int number);

// The source place of a call, taken where the call is written (as a default argument).
struct SourcePlace {
    const char* file = "";
    unsigned line = 0;

    static constexpr SourcePlace current(const char* file = __builtin_FILE(),
                                         unsigned line = __builtin_LINE()) {
        return {file, line};
    }
};

// Where the failing operation stands: a fixed number of its source file and its line.
struct ErrorPlace {
    unsigned file = 0;
    unsigned line = 0;
};

ErrorPlace place_of(SourcePlace where);

// The report's address: "FFFF:LLLL" in upper-case hexadecimal.
std::string format_address(ErrorPlace place);

class RunTimeError : public std::exception {
  public:
    RunTimeError(int number, ErrorPlace place) : number_(number), place_(place) {}
    int number() const { return number_; }
    ErrorPlace place() const { return place_; }
    const char* what() const noexcept override { return error_message(number_).data(); }

  private:
    int number_;
    ErrorPlace place_;
};

// Raises run-time error `number` at the caller's place.
[[noreturn]] void raise_error(int number, SourcePlace where = SourcePlace::current());

}  // namespace tick
