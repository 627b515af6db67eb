#include "key_source.h"

namespace tick {

namespace {

// One terminal reads the keys of a program at a time.
NativeHandle keys_handle = no_handle;

}  // namespace

KeySource::KeySource(NativeHandle keys) noexcept {
    keys_handle = keys;
}

KeySource::~KeySource() {
    end();
}

void KeySource::end() noexcept {
    keys_handle = no_handle;
}

NativeHandle registered_keys() noexcept {
    return keys_handle;
}

}  // namespace tick
