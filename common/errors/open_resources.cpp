#include "open_resources.h"

#include <exception>
#include <utility>
#include <vector>

namespace tick {

namespace {

// The one registry of the process: resources reach it only while an end unwinds the stack.
std::vector<std::unique_ptr<OpenResource>>& registry() {
    static std::vector<std::unique_ptr<OpenResource>> open;
    return open;
}

}  // namespace

void adopt_open_resource(std::unique_ptr<OpenResource> resource) {
    registry().push_back(std::move(resource));
}

void close_open_resources() noexcept {
    auto open = std::move(registry());
    registry().clear();
    for (auto& resource : open) resource->close_at_end();
}

bool unwinding_since(int uncaught_at_construction) noexcept {
    return std::uncaught_exceptions() > uncaught_at_construction;
}

}  // namespace tick
