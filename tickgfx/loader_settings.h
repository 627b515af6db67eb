#pragma once
// The graphics loader's one record: the bitmap's name and the three numbers of a run, kept in
// TICKGFX.INI between runs.

#include <string>
#include <string_view>

#include "item_reader.h"
#include "item_writer.h"

namespace tick {

struct LoaderSettings {
    std::string file_name;  // code page 866, without ".bmp"; may hold folders and be empty
    float port_number = 0.0F;
    float pause_factor = 0.0F;  // about a millisecond of pause after each row per unit
    float load_offset = 0.0F;   // the graphics address of the bitmap's top row
};

inline constexpr const char* loader_file_name = "TICKGFX.INI";

// Reads the four settings from TICKGFX.INI (or another file of the same form, for a scripted
// load), as they are; raises when it cannot.
LoaderSettings load_loader_settings(std::string_view file_name = loader_file_name);

// The four settings as items, in file order: the name as a text, then the port number, the
// pause factor and the load offset. Without a file, so that any bytes can stand for the file.
LoaderSettings read_loader_settings(ItemReader& items);
void write_loader_settings(ItemWriter& items, const LoaderSettings& settings);

// Writes the four settings to TICKGFX.INI: Esc's save, before the program ends normally.
void save_loader_settings(const LoaderSettings& settings);

}  // namespace tick
