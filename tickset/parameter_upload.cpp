#include "parameter_upload.h"

#include "console.h"
#include "frames.h"
#include "key_polling.h"
#include "serial_link.h"

namespace tick {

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
