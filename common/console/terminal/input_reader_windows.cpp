/*
 * Reads redirected input on a separate thread and hands it over one piece at a time, through two
 * events and a shared buffer.
 */
#include "input_reader_windows.h"

#include <thread>

namespace tick {

InputReader::InputReader(HANDLE input) : shared_(std::make_shared<Shared>()) {
    std::thread([shared = shared_, input] { read_pieces(*shared, input); }).detach();
}

void InputReader::read_pieces(Shared& shared, HANDLE input) {
    char bytes[4096];
    while (!shared.stop) {
        DWORD got = 0;
        // A pipe whose writer closed fails (ERROR_BROKEN_PIPE); a file ends with 0 bytes.
        if (!::ReadFile(input, bytes, sizeof bytes, &got, nullptr) || got == 0) {
            shared.ended = true;
            ::SetEvent(shared.ready);
            return;
        }
        // No lock guards the piece: take() empties it before setting `taken`, and the loop fills
        // it again only after that.
        shared.piece.assign(bytes, got);
        ::SetEvent(shared.ready);
        ::WaitForSingleObject(shared.taken, INFINITE);
    }
}

}  // namespace tick
