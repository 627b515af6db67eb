#include "tickset/parameter_set.h"

#include "common/errors/program_end.h"
#include "common/settings/settings_reader.h"
#include "common/settings/settings_writer.h"

namespace tick {

ParameterSet load_parameter_set() {
    SettingsReader file(parameter_file_name);
    ParameterSet set;
    set.port_number = file.read_number();
    for (auto& value : set.parameters) value = file.read_number();
    file.close();
    return set;
}

void save_parameter_set_and_end(const ParameterSet& set) {
    SettingsWriter file(parameter_file_name);
    file.write_number(set.port_number);
    for (const float value : set.parameters) file.write_number(value);
    file.close();
    throw ProgramEnd{0};
}

}  // namespace tick
