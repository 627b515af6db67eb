/*
 * Joins an open file to an ItemReader, which fetches its bytes through a callback into this
 * object. Each read checks first that the file is open.
 */
#include "settings_reader.h"

#include "run_time_error.h"

namespace tick {

SettingsReader::SettingsReader(std::string_view file_name)
    : file_(open_for_reading(file_name)),
      items_([this](std::span<char> into) { return read_some(file_, into); }) {}

float SettingsReader::read_number() {
    check_open();
    return items_.read_number();
}

std::string SettingsReader::read_text() {
    check_open();
    return items_.read_text();
}

ItemReader& SettingsReader::items() {
    check_open();
    return items_;
}

void SettingsReader::close() {
    file_.close(FileUse::reading);
}

void SettingsReader::check_open() const {
    // Without this check, items still buffered could be read after close.
    if (!file_.is_open()) raise_error(error::bad_file_name_or_number);
}

}  // namespace tick
