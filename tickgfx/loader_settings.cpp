#include "tickgfx/loader_settings.h"

#include "common/errors/program_end.h"
#include "common/settings/settings_reader.h"
#include "common/settings/settings_writer.h"

namespace tick {

LoaderSettings load_loader_settings() {
    SettingsReader file(loader_file_name);
    LoaderSettings settings;
    settings.file_name = file.read_text();
    settings.port_number = file.read_number();
    settings.pause_factor = file.read_number();
    settings.load_offset = file.read_number();
    file.close();
    return settings;
}

void save_loader_settings_and_end(const LoaderSettings& settings) {
    SettingsWriter file(loader_file_name);
    file.write_text(settings.file_name);
    file.write_number(settings.port_number);
    file.write_number(settings.pause_factor);
    file.write_number(settings.load_offset);
    file.close();
    throw ProgramEnd{0};
}

}  // namespace tick
