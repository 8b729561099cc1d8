// A panel as desktops have one: a dock window along the top or the bottom of the screen that
// reserves its height, so that the window manager's work area ends before it. It stays until
// it is ended.
//
// dockpanel top|bottom HEIGHT

#include <xcb/xcb.h>

#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

xcb_atom_t atom(xcb_connection_t* connection, const char* name) {
    xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(
        connection,
        xcb_intern_atom(connection, 0, static_cast<std::uint16_t>(std::strlen(name)), name),
        nullptr);
    xcb_atom_t found = XCB_ATOM_NONE;
    if (reply)
        found = reply->atom;
    std::free(reply);
    return found;
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 3 || (std::string(argv[1]) != "top" && std::string(argv[1]) != "bottom")) {
        std::fprintf(stderr, "usage: dockpanel top|bottom HEIGHT\n");
        return 2;
    }
    const bool top = std::string(argv[1]) == "top";
    const auto height = static_cast<std::uint32_t>(std::atoi(argv[2]));
    xcb_connection_t* connection = xcb_connect(nullptr, nullptr);
    if (xcb_connection_has_error(connection)) {
        std::fprintf(stderr, "dockpanel: no X display\n");
        return 1;
    }
    const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(connection)).data;
    const std::uint16_t width = screen->width_in_pixels;
    const auto y = static_cast<std::int16_t>(top ? 0 : screen->height_in_pixels - height);

    const xcb_window_t panel = xcb_generate_id(connection);
    const std::uint32_t values[] = {0x303030};
    xcb_create_window(connection, XCB_COPY_FROM_PARENT, panel, screen->root, 0, y, width,
                      static_cast<std::uint16_t>(height), 0, XCB_WINDOW_CLASS_INPUT_OUTPUT,
                      screen->root_visual, XCB_CW_BACK_PIXEL, values);
    const xcb_atom_t type = atom(connection, "_NET_WM_WINDOW_TYPE");
    const xcb_atom_t dock = atom(connection, "_NET_WM_WINDOW_TYPE_DOCK");
    xcb_change_property(connection, XCB_PROP_MODE_REPLACE, panel, type, XCB_ATOM_ATOM, 32, 1,
                        &dock);
    // left, right, top, bottom, then the start and end of each along its edge.
    std::uint32_t strut[12] = {};
    strut[top ? 2 : 3] = height;
    strut[top ? 8 : 10] = 0;
    strut[top ? 9 : 11] = width - 1u;
    xcb_change_property(connection, XCB_PROP_MODE_REPLACE, panel,
                        atom(connection, "_NET_WM_STRUT_PARTIAL"), XCB_ATOM_CARDINAL, 32, 12,
                        strut);
    xcb_change_property(connection, XCB_PROP_MODE_REPLACE, panel, atom(connection, "_NET_WM_STRUT"),
                        XCB_ATOM_CARDINAL, 32, 4, strut);
    xcb_map_window(connection, panel);
    xcb_flush(connection);
    std::printf("%u\n", panel);
    std::fflush(stdout);

    // Ended by a signal, as the test ends its servers.
    sigset_t ending;
    sigemptyset(&ending);
    sigaddset(&ending, SIGTERM);
    sigaddset(&ending, SIGINT);
    sigprocmask(SIG_BLOCK, &ending, nullptr);
    int signal = 0;
    sigwait(&ending, &signal);
    xcb_disconnect(connection);
    return 0;
}
