#pragma once
// The reader of redirected keys on Windows: a file or a pipe, which a wait cannot watch beside
// the wake, is read by a thread of its own. Internal to the Windows terminal.
//
//   InputReader  the thread; ready() is signalled while a piece or the end waits, take() takes
//                it. Nothing fails: a failed read is the end of the input.

#include <windows.h>

#include <atomic>
#include <memory>
#include <optional>
#include <string>
#include <utility>

namespace tick {

// Redirected keys come from a file or a pipe, which a wait cannot watch beside the wake: a
// thread of its own reads them, one bounded piece at a time, and signals each piece.
class InputReader {
  public:
    explicit InputReader(HANDLE input);
    ~InputReader() {
        // A read that waits on a pipe cannot be stopped: the thread ends at its next piece, or
        // with the process, and holds what it shares until then.
        shared_->stop = true;
        ::SetEvent(shared_->taken);
    }
    InputReader(const InputReader&) = delete;
    InputReader& operator=(const InputReader&) = delete;

    // Signalled while a piece, or the end of the input, waits to be taken.
    HANDLE ready() const { return shared_->ready; }

    // The piece that came (empty: none yet), std::nullopt at the end of the input.
    std::optional<std::string> take() {
        if (::WaitForSingleObject(shared_->ready, 0) != WAIT_OBJECT_0) return std::string();
        if (shared_->ended) return std::nullopt;
        ::ResetEvent(shared_->ready);
        // Left empty: a piece is taken once.
        std::string piece = std::exchange(shared_->piece, {});
        ::SetEvent(shared_->taken);
        return piece;
    }

  private:
    struct Shared {
        HANDLE ready = ::CreateEventW(nullptr, TRUE, FALSE, nullptr);
        HANDLE taken = ::CreateEventW(nullptr, FALSE, FALSE, nullptr);
        std::string piece;
        std::atomic<bool> ended{false};  // set before `ready` is set, read after it is seen
        std::atomic<bool> stop{false};

        Shared() = default;
        Shared(const Shared&) = delete;
        Shared& operator=(const Shared&) = delete;
        ~Shared() {
            ::CloseHandle(ready);
            ::CloseHandle(taken);
        }
    };

    static void read_pieces(Shared& shared, HANDLE input);

    std::shared_ptr<Shared> shared_;
};

}  // namespace tick
