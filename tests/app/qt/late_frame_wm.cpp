// A window manager for tests that frames late, as some real ones do: it takes every new
// window into a frame of 1 x 1 pixel, maps it, and sizes the frame (a title bar of 24
// pixels and a border of 4) only after a delay. A window that measures its frame in
// between sees one smaller than itself.
//
// Usage: late_frame_wm DELAY_MS READY_FILE   (READY_FILE is created once it manages the screen)

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <unistd.h>  // usleep

#include <cstdio>   // the ready file
#include <cstdlib>  // std::atoi
#include <map>      // client -> frame

namespace {

constexpr int kLeft = 4, kTop = 24, kRight = 4, kBottom = 4;

std::map<Window, Window> frames;

// The frame's corner for a client asked for at (x, y): the client itself stays there with
// static gravity, otherwise (north-west) the frame's corner goes there.
void frameCorner(Display* display, Window client, int x, int y, int& fx, int& fy) {
    XSizeHints hints{};
    long supplied = 0;
    const bool isStatic = XGetWMNormalHints(display, client, &hints, &supplied) != 0 &&
                          (hints.flags & PWinGravity) != 0 && hints.win_gravity == StaticGravity;
    fx = isStatic ? x - kLeft : x;
    fy = isStatic ? y - kTop : y;
}

// What a window manager tells a client whose frame it moved or sized.
void tellClient(Display* display, Window client, int fx, int fy, int width, int height) {
    XConfigureEvent notify{};
    notify.type = ConfigureNotify;
    notify.display = display;
    notify.event = client;
    notify.window = client;
    notify.x = fx + kLeft;
    notify.y = fy + kTop;
    notify.width = width;
    notify.height = height;
    XSendEvent(display, client, False, StructureNotifyMask, reinterpret_cast<XEvent*>(&notify));
}

void manage(Display* display, Window root, Window client, int delayMs) {
    XWindowAttributes a;
    if (!XGetWindowAttributes(display, client, &a)) return;
    int fx = 0, fy = 0;
    frameCorner(display, client, a.x, a.y, fx, fy);
    const Window frame = XCreateSimpleWindow(display, root, fx, fy, 1, 1, 0, 0, 0x808080);
    XSelectInput(display, frame, SubstructureRedirectMask | SubstructureNotifyMask);
    XReparentWindow(display, client, frame, kLeft, kTop);
    XMapWindow(display, client);
    XMapWindow(display, frame);
    tellClient(display, client, fx, fy, a.width, a.height);  // as a window manager does
    XSync(display, False);
    usleep(static_cast<useconds_t>(delayMs) * 1000);  // late: the frame is 1 x 1 until now
    XResizeWindow(display, frame, static_cast<unsigned>(a.width + kLeft + kRight),
                  static_cast<unsigned>(a.height + kTop + kBottom));
    XSetInputFocus(display, client, RevertToPointerRoot, CurrentTime);
    tellClient(display, client, fx, fy, a.width, a.height);
    frames[client] = frame;
}

void configure(Display* display, const XConfigureRequestEvent& r) {
    const auto managed = frames.find(r.window);
    if (managed == frames.end()) {
        XWindowChanges changes{r.x, r.y, r.width, r.height, r.border_width, r.above, r.detail};
        XConfigureWindow(display, r.window, static_cast<unsigned>(r.value_mask), &changes);
        return;
    }
    XWindowAttributes frame, client;
    if (!XGetWindowAttributes(display, managed->second, &frame) ||
        !XGetWindowAttributes(display, r.window, &client)) {
        return;
    }
    const int width = (r.value_mask & CWWidth) != 0 ? r.width : client.width;
    const int height = (r.value_mask & CWHeight) != 0 ? r.height : client.height;
    int fx = frame.x, fy = frame.y;
    if ((r.value_mask & (CWX | CWY)) != 0) {
        int x = 0, y = 0;
        frameCorner(display, r.window, (r.value_mask & CWX) != 0 ? r.x : frame.x + kLeft,
                    (r.value_mask & CWY) != 0 ? r.y : frame.y + kTop, x, y);
        fx = x, fy = y;
    }
    XMoveResizeWindow(display, managed->second, fx, fy,
                      static_cast<unsigned>(width + kLeft + kRight),
                      static_cast<unsigned>(height + kTop + kBottom));
    XResizeWindow(display, r.window, static_cast<unsigned>(width), static_cast<unsigned>(height));
    tellClient(display, r.window, fx, fy, width, height);
}

void forget(Display* display, Window client) {
    const auto managed = frames.find(client);
    if (managed == frames.end()) return;
    XDestroyWindow(display, managed->second);
    frames.erase(managed);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) return 2;
    const int delayMs = std::atoi(argv[1]);
    Display* display = XOpenDisplay(nullptr);
    if (display == nullptr) return 1;
    const Window root = DefaultRootWindow(display);
    XSelectInput(display, root, SubstructureRedirectMask | SubstructureNotifyMask);
    XSync(display, False);
    if (FILE* ready = std::fopen(argv[2], "w")) std::fclose(ready);
    for (;;) {
        XEvent event;
        XNextEvent(display, &event);
        switch (event.type) {
            case MapRequest:
                manage(display, root, event.xmaprequest.window, delayMs);
                break;
            case ConfigureRequest:
                configure(display, event.xconfigurerequest);
                break;
            case UnmapNotify:
                if (event.xunmap.event != root) forget(display, event.xunmap.window);
                break;
            case DestroyNotify:
                forget(display, event.xdestroywindow.window);
                break;
            default:
                break;
        }
    }
}
