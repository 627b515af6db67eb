#pragma once
// The parameter tool's one record: the port number and the eighteen controller parameters,
// kept in TICKSET.INI between runs.

#include <array>
#include <string_view>

#include "item_reader.h"
#include "item_writer.h"

namespace tick {

inline constexpr int parameter_count = 18;

struct ParameterSet {
    float port_number = 0.0F;
    std::array<float, parameter_count> parameters{};  // No1 first: No k is parameters[k - 1]
};

inline constexpr const char* parameter_file_name = "TICKSET.INI";

// Reads the nineteen values from TICKSET.INI (or another file of the same form, for a scripted
// upload), as they are; raises when it cannot.
ParameterSet load_parameter_set(std::string_view file_name = parameter_file_name);

// The nineteen values as items, in file order: the port number, then No1 to No18. Without a
// file, so that any bytes can stand for the file.
ParameterSet read_parameter_set(ItemReader& items);
void write_parameter_set(ItemWriter& items, const ParameterSet& set);

// Writes the nineteen values to TICKSET.INI: Esc's save, before the program ends normally.
void save_parameter_set(const ParameterSet& set);

}  // namespace tick
