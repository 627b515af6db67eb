/*
 * Carries the loader's settings between the record in memory and a settings file. The item
 * functions fix the order, and the load and save functions wrap them with opening and closing the
 * file. Loading accepts another file's name, but saving goes to loader_file_name alone.
 */
#include "loader_settings.h"

#include "settings_reader.h"
#include "settings_writer.h"

namespace tick {

// Position alone ties an item to its field, so this order must match write_loader_settings.
LoaderSettings read_loader_settings(ItemReader& items) {
    LoaderSettings settings;
    settings.file_name = items.read_text();
    settings.port_number = items.read_number();
    settings.pause_factor = items.read_number();
    settings.load_offset = items.read_number();
    return settings;
}

void write_loader_settings(ItemWriter& items, const LoaderSettings& settings) {
    items.write_text(settings.file_name);
    items.write_number(settings.port_number);
    items.write_number(settings.pause_factor);
    items.write_number(settings.load_offset);
}

LoaderSettings load_loader_settings(std::string_view file_name) {
    SettingsReader file(file_name);
    LoaderSettings settings = read_loader_settings(file.items());
    file.close();
    return settings;
}

void save_loader_settings(const LoaderSettings& settings) {
    SettingsWriter file(loader_file_name);
    write_loader_settings(file.items(), settings);
    file.close();
}

}  // namespace tick
