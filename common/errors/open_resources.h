#pragma once
// What is still open when the program ends abnormally. A serial link or file that is being
// unwound past by an error is handed here instead of being closed on the spot, so that the
// fatal report is seen first and the link drains its queue afterwards.

#include <memory>

namespace tick {

class OpenResource {
  public:
    virtual ~OpenResource() = default;
    // Closes the resource at the end of the program; cannot fail.
    virtual void close_at_end() noexcept = 0;
};

// Keeps a resource open until close_open_resources runs.
void adopt_open_resource(std::unique_ptr<OpenResource> resource);

// Closes every adopted resource, oldest first.
void close_open_resources() noexcept;

// True while an exception is unwinding the caller past its destructor.
bool unwinding_since(int uncaught_at_construction) noexcept;

}  // namespace tick
