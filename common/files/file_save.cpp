#include "file_save.h"

#include <random>

#include "run_time_error.h"
#include "save_cleanup.h"
#include "save_steps.h"

namespace tick {

namespace {

// A folder where this many random names are all taken is not one to write in.
constexpr int most_name_attempts = 100;

std::mt19937_64 seeded_random() {
    std::random_device seed;
    return std::mt19937_64((static_cast<std::uint64_t>(seed()) << 32) ^ seed() ^ process_seed());
}

}  // namespace

std::string unused_save_name(const std::string& target, std::string_view kind) {
    std::mt19937_64 random = seeded_random();
    for (int attempt = 0; attempt < most_name_attempts; ++attempt) {
        std::string path = save_name(target, random(), kind);
        if (!name_exists(path)) return path;
    }
    raise_error(error::too_many_files);
}

TemporaryName::~TemporaryName() {
    if (path.empty()) return;
    remove_name(path);
    forget_temporary(path);
}

FileSave::FileSave(std::string_view name) {
    SaveTarget found = find_save_target(name);
    target_ = std::move(found.path);
    if (found.exists) {
        // Opening the old file for writing, without cutting it, is the check that it may be
        // written: a read-only file fails here, before anything is created.
        OldFile old = open_old_file(target_);
        old_file_ = std::move(old.file);
        switch (old.state) {
            case OldFile::opened:
                break;
            case OldFile::not_a_file:
                raise_error(error::too_many_files);
            case OldFile::read_only:
                // The user's mark that the file is not to change, whoever runs the program.
                raise_error(error::path_file_access_error);
            case OldFile::failed:
                raise_file_error(old.error, FileUse::writing, target_);
        }
        // A link is followed to the file it leads to, which is the one replaced, beside which
        // the new file is written.
        if (!old.reached.empty()) target_ = std::move(old.reached);
    }
    create_temporary(found.exists);
}

void FileSave::create_temporary(bool replacing) {
    // An end signal between the file's creation and its hold would leave it behind.
    const SaveStepHold hold;
    std::mt19937_64 random = seeded_random();
    for (int attempt = 0; attempt < most_name_attempts; ++attempt) {
        std::string path = save_name(target_, random(), ".tmp");
        // Only a name that no entry has is used: one planted in the folder, a link included,
        // or left over, is passed by.
        NewFile made = create_new_file(path, replacing);
        switch (made.state) {
            case NewFile::name_taken:
                continue;
            case NewFile::not_allowed:
                // The folder takes no new file, but the old file is writable: the save writes
                // into it instead.
                if (replacing) {
                    in_place_ = true;
                    return;
                }
                raise_file_error(made.error, FileUse::writing, target_);
            case NewFile::failed:
                raise_file_error(made.error, FileUse::writing, target_);
            case NewFile::created:
                break;
        }
        temporary_.path = path;
        hold_temporary(path);
        file_ = std::move(made.file);
        if (replacing) hand_on_marks(old_file_, file_);
        return;
    }
    raise_error(error::too_many_files);
}

void FileSave::empty_old_file() {
    // Cut only when the first bytes go out, so that the old content lasts as long as it can.
    if (emptied_) return;
    cut_to_empty(old_file_);
    emptied_ = true;
}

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
        empty_old_file();
        sync_file(old_file_);
        old_file_.close(FileUse::writing);
        return;
    }
    sync_file(file_);
    file_.close(FileUse::writing);
    // The name is forgotten with the move into place, so that an end signal never removes it
    // twice; a failed move leaves it held, for the temporary name's own removal.
    const SaveStepHold hold;
    const std::string temporary = temporary_.path;
    put_in_place(temporary_, target_, old_file_);
    forget_temporary(temporary);
}

}  // namespace tick
