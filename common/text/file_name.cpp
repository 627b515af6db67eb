#include "common/text/file_name.h"

#include "common/text/codepage.h"
#include "common/text/utf8.h"

namespace tick {

std::string file_system_name(std::string_view stored_name) {
    std::string name;
    name.reserve(stored_name.size() * 2);
    for (const char c : stored_name) {
        if (c == '\\') {
            name += '/';
            continue;
        }
        append_utf8(name, letter_of(static_cast<unsigned char>(c)));
    }
    return name;
}

}  // namespace tick
