#pragma once
// Writing a settings file item by item, as the programs do once when the user leaves. The old
// file is replaced only by a complete new one.

#include <optional>
#include <string_view>

#include "file_save.h"
#include "item_writer.h"

namespace tick {

class SettingsWriter {
  public:
    // Checks that the file can be written ("Path/File access error" for a read-only file,
    // "Path not found" for a missing folder) and starts the save.
    explicit SettingsWriter(std::string_view file_name);
    SettingsWriter(const SettingsWriter&) = delete;
    SettingsWriter& operator=(const SettingsWriter&) = delete;
    // Without a successful close the old file stays and the temporary file is removed.
    ~SettingsWriter() = default;

    void write_number(float value);
    void write_text(std::string_view text);

    // The items of the file being written, for a record that writes its items itself.
    ItemWriter& items();

    // Writes out what is buffered and puts the new file in place; raises on failure.
    void close();

  private:
    void check_open() const;

    std::optional<FileSave> save_;
    ItemWriter items_;
};

}  // namespace tick
