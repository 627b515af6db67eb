/*
 * Moves the port number and the parameters between the record and a file's items in one fixed
 * order, which the reading and the writing function must share.
 */
#include "parameter_set.h"

#include "settings_reader.h"
#include "settings_writer.h"

namespace tick {

ParameterSet read_parameter_set(ItemReader& items) {
    ParameterSet set;
    set.port_number = items.read_number();
    for (auto& value : set.parameters) value = items.read_number();
    return set;
}

void write_parameter_set(ItemWriter& items, const ParameterSet& set) {
    items.write_number(set.port_number);
    for (const float value : set.parameters) items.write_number(value);
}

ParameterSet load_parameter_set(std::string_view file_name) {
    // An exception while reading leaves before the return, so no caller gets a partly filled set.
    SettingsReader file(file_name);
    const ParameterSet set = read_parameter_set(file.items());
    file.close();
    return set;
}

void save_parameter_set(const ParameterSet& set) {
    SettingsWriter file(parameter_file_name);
    write_parameter_set(file.items(), set);
    file.close();
}

}  // namespace tick
