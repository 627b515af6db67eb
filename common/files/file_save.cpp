/*
 * Directs new content to the old file or the temporary one, as in_place_ tells; finish() comes
 * last, since it closes what write() uses.
 */
#include "file_save.h"

namespace tick {

void FileSave::write(std::span<const char> bytes) {
    if (in_place_) {
        empty_old_file();
        write_all(old_file_, bytes);
        return;
    }
    write_all(file_, bytes);
}

void FileSave::finish() {
    if (in_place_) {
        // A save without any write still has to cut the old content.
        empty_old_file();
        sync_file(old_file_);
        old_file_.close(FileUse::writing);
        return;
    }
    sync_file(file_);
    file_.close(FileUse::writing);
    put_in_place();
}

}  // namespace tick
