/*
 * Joins a pending save to an ItemWriter; save_ holds a value only until close succeeds, and
 * writing requires it.
 */
#include "settings_writer.h"

#include "run_time_error.h"

namespace tick {

SettingsWriter::SettingsWriter(std::string_view file_name)
    : save_(std::in_place, file_name),
      items_([this](std::span<const char> bytes) { save_->write(bytes); }) {}

void SettingsWriter::write_number(float value) {
    check_open();
    items_.write_number(value);
}

void SettingsWriter::write_text(std::string_view text) {
    check_open();
    items_.write_text(text);
}

ItemWriter& SettingsWriter::items() {
    check_open();
    return items_;
}

void SettingsWriter::close() {
    if (!save_) return;
    // The buffered rest must reach the save before finish. If either step raises, save_ stays set;
    // a repeated close after success does nothing.
    items_.flush();
    save_->finish();
    save_.reset();
}

void SettingsWriter::check_open() const {
    if (!save_) raise_error(error::bad_file_name_or_number);
}

}  // namespace tick
