#pragma once
// The controller's graphics memory, kept as NAME.graphics in the state folder: exactly 65536
// bytes, byte i at address i. Each graphics frame is written through at once, so a test reads
// the file as the controller's memory at any moment, and it survives a restart. The simulator
// holds a lock on it for its whole run, so that a second one at the same link cannot take over
// the first one's line and state.

#include <cstdint>
#include <string>

#include "failure.h"

namespace tick {

inline constexpr std::size_t graphics_memory_size = 65536;

// The memory is locked by another running simulator.
struct MemoryInUse : SimulatorFailure {
    using SimulatorFailure::SimulatorFailure;
};

class GraphicsMemory {
  public:
    // Opens the file, creating it with 65536 zero bytes when it is missing, and locks it. A
    // file that another simulator holds is a MemoryInUse; a file of another size, or one that
    // cannot be opened for writing, is a SimulatorFailure.
    explicit GraphicsMemory(const std::string& path);
    ~GraphicsMemory();
    GraphicsMemory(const GraphicsMemory&) = delete;
    GraphicsMemory& operator=(const GraphicsMemory&) = delete;

    // Writes one data byte at its address; a failure is a SimulatorFailure.
    void write(std::uint16_t address, std::uint8_t data);

    // The file's absolute path.
    const std::string& path() const { return path_; }

  private:
    int fd_ = -1;
    std::string path_;
};

}  // namespace tick
