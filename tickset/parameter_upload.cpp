#include "tickset/parameter_upload.h"

#include "common/console/console.h"
#include "common/console/key_polling.h"
#include "common/link/frames.h"
#include "common/link/serial_link.h"

namespace tick {

namespace {

// Only a port number of exactly 1 or 2 opens a port; any other leaves the link closed, and
// its first frame then fails.
void open_port_by_number(SerialLink& link, float port_number) {
    if (port_number == 1.0F) link.open(1);
    if (port_number == 2.0F) link.open(2);
}

}  // namespace

void upload_parameters(Console& console, const ParameterSet& set) {
    clear_screen(console);
    SerialLink link;
    open_port_by_number(link, set.port_number);
    for (int k = 1; k <= parameter_count; ++k) {
        // An end signal acts between frames, so the controller never gets half a frame.
        check_end_signal(console);
        send_parameter_frame(link, k, set.parameters.at(k - 1));
    }
    link.close();
}

void store_parameters(Console& console, const ParameterSet& set) {
    SerialLink link;
    open_port_by_number(link, set.port_number);
    check_end_signal(console);
    send_store_frame(link);
    link.close();
}

}  // namespace tick
