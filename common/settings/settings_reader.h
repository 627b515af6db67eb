#pragma once
// Reading a settings file item by item, as the programs do once at start.

#include <string>
#include <string_view>

#include "file_system.h"
#include "item_reader.h"

namespace tick {

class SettingsReader {
  public:
    // Opens the file for reading (its one case variant when the exact name is missing), or
    // raises: "File not found", "Path not found", "Path/File access error" ...
    explicit SettingsReader(std::string_view file_name);
    SettingsReader(const SettingsReader&) = delete;
    SettingsReader& operator=(const SettingsReader&) = delete;

    float read_number();
    std::string read_text();

    // The items of the open file, for a record that reads its items itself, as from any bytes.
    ItemReader& items();

    // Releases the file; the destructor closes too.
    void close();

  private:
    void check_open() const;

    File file_;
    ItemReader items_;
};

}  // namespace tick
