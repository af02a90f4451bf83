// Modal message box drawn with core Xlib on a connection of its own, so that it works on
// any thread, also while the window thread is blocked or busy.
#include "runtime/backends/x11/x11_session.h"
#include "runtime/platform/platform.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/keysym.h>

#include <algorithm>
#include <poll.h>
#include <string>
#include <vector>

namespace {

constexpr int margin = 14;
constexpr int button_width = 80;
constexpr int button_gap = 10;

struct box_button {
    const char* label;
    int answer;
    int x, y, width, height;
};

struct box_window {
    Display* display = nullptr;
    Window window = 0;
    GC gc = nullptr;
    XFontStruct* font = nullptr;
    unsigned long face = 0, shadow = 0, ink = 0, light = 0;
    std::string caption;
    std::vector<std::string> lines;
    std::vector<box_button> buttons;
    int focus = 0;    // button with the keyboard focus; Enter and Space press it
    int pressed = -1; // button under a held mouse button
    int line_height = 0;
    int width = 0, height = 0;
    Atom protocols = None, delete_window = None;
    bool destroyed = false;   // destroyed by someone else; must not be destroyed again
    bool focused = false;     // the keyboard focus was asked for
    Window program = 0;       // the program's window, once it exists
    int raises_left = 8;      // bounded, so that two boxes over each other cannot fight forever
    int focus_takes_left = 8; // likewise for the keyboard focus
};

std::vector<std::string> split_lines(const char* text) {
    std::vector<std::string> lines(1);
    for (const char* p = text != nullptr ? text : ""; *p != '\0'; ++p) {
        if (*p == '\n')
            lines.emplace_back();
        else if (*p != '\r')
            lines.back() += *p;
    }
    return lines;
}

int text_width(const box_window& b, const std::string& s) {
    return XTextWidth(b.font, s.c_str(), static_cast<int>(s.size()));
}

unsigned long colour(Display* d, const char* name, unsigned long fallback) {
    XColor exact{}, screen{};
    if (XAllocNamedColor(d, DefaultColormap(d, DefaultScreen(d)), name, &screen, &exact))
        return screen.pixel;
    return fallback;
}

void layout(box_window& b, uint32_t style) {
    const int ascent = b.font->ascent, descent = b.font->descent;
    b.line_height = ascent + descent + 2;
    if ((style & 0xF) == platform::box_yes_no) {
        b.buttons.push_back({"Yes", platform::answer_yes, 0, 0, 0, 0});
        b.buttons.push_back({"No", platform::answer_no, 0, 0, 0, 0});
    } else {
        b.buttons.push_back({"OK", platform::answer_ok, 0, 0, 0, 0});
    }
    int widest = text_width(b, b.caption);
    for (const std::string& line : b.lines)
        widest = std::max(widest, text_width(b, line));
    const int row_width =
        static_cast<int>(b.buttons.size()) * (button_width + button_gap) - button_gap;
    b.width = std::max({widest, row_width, 220}) + 2 * margin;
    const int text_bottom =
        margin + b.line_height * (static_cast<int>(b.lines.size()) + 1) + b.line_height / 2;
    const int button_height = b.line_height + 10;
    int x = (b.width - row_width) / 2;
    for (box_button& button : b.buttons) {
        button = {button.label,         button.answer, x,
                  text_bottom + margin, button_width,  button_height};
        x += button_width + button_gap;
    }
    b.height = text_bottom + margin + button_height + margin;
}

void draw_button(const box_window& b, int index) {
    const box_button& button = b.buttons[static_cast<size_t>(index)];
    Display* d = b.display;
    const bool down = b.pressed == index;
    XSetForeground(d, b.gc, b.face);
    XFillRectangle(d, b.window, b.gc, button.x, button.y, static_cast<unsigned>(button.width),
                   static_cast<unsigned>(button.height));
    XSetForeground(d, b.gc, down ? b.shadow : b.light);
    XDrawLine(d, b.window, b.gc, button.x, button.y, button.x + button.width - 1, button.y);
    XDrawLine(d, b.window, b.gc, button.x, button.y, button.x, button.y + button.height - 1);
    XSetForeground(d, b.gc, down ? b.light : b.shadow);
    XDrawLine(d, b.window, b.gc, button.x + button.width - 1, button.y, button.x + button.width - 1,
              button.y + button.height - 1);
    XDrawLine(d, b.window, b.gc, button.x, button.y + button.height - 1,
              button.x + button.width - 1, button.y + button.height - 1);
    XSetForeground(d, b.gc, b.ink);
    if (b.focus == index)
        XDrawRectangle(d, b.window, b.gc, button.x - 2, button.y - 2,
                       static_cast<unsigned>(button.width + 3),
                       static_cast<unsigned>(button.height + 3));
    const std::string label = button.label;
    const int shift = down ? 1 : 0;
    XDrawString(d, b.window, b.gc, button.x + (button.width - text_width(b, label)) / 2 + shift,
                button.y + (button.height + b.font->ascent - b.font->descent) / 2 + shift,
                label.c_str(), static_cast<int>(label.size()));
}

void draw(const box_window& b) {
    Display* d = b.display;
    XSetForeground(d, b.gc, b.face);
    XFillRectangle(d, b.window, b.gc, 0, 0, static_cast<unsigned>(b.width),
                   static_cast<unsigned>(b.height));
    XSetForeground(d, b.gc, b.ink);
    int y = margin + b.font->ascent;
    XDrawString(d, b.window, b.gc, margin, y, b.caption.c_str(),
                static_cast<int>(b.caption.size()));
    // The caption is underlined to set it apart from the text.
    XDrawLine(d, b.window, b.gc, margin, y + b.font->descent + 1, b.width - margin,
              y + b.font->descent + 1);
    y += b.line_height + b.line_height / 2;
    for (const std::string& line : b.lines) {
        XDrawString(d, b.window, b.gc, margin, y, line.c_str(), static_cast<int>(line.size()));
        y += b.line_height;
    }
    for (int i = 0; i < static_cast<int>(b.buttons.size()); ++i)
        draw_button(b, i);
    XFlush(d);
}

int button_at(const box_window& b, int x, int y) {
    for (int i = 0; i < static_cast<int>(b.buttons.size()); ++i) {
        const box_button& button = b.buttons[static_cast<size_t>(i)];
        if (x >= button.x && x < button.x + button.width && y >= button.y &&
            y < button.y + button.height)
            return i;
    }
    return -1;
}

// Escape and the close button dismiss a box that has only OK, with OK. A Yes/No box has
// no Cancel: it must be answered with one of its buttons, so both do nothing there.
int dismiss_answer(const box_window& b) {
    return b.buttons.size() == 1 ? b.buttons.front().answer : 0;
}

// Answer for a key, 0 when the key does not close the box.
int answer_for_key(box_window& b, KeySym key) {
    const int count = static_cast<int>(b.buttons.size());
    switch (key) {
    case XK_Return:
    case XK_KP_Enter:
    case XK_space:
        return b.buttons[static_cast<size_t>(b.focus)].answer;
    case XK_Escape:
        return dismiss_answer(b);
    case XK_y:
    case XK_Y:
        return count == 2 ? platform::answer_yes : 0;
    case XK_n:
    case XK_N:
        return count == 2 ? platform::answer_no : 0;
    case XK_Tab:
    case XK_Right:
    case XK_Down:
        b.focus = (b.focus + 1) % count;
        break;
    case XK_ISO_Left_Tab:
    case XK_Left:
    case XK_Up:
        b.focus = (b.focus + count - 1) % count;
        break;
    default:
        return 0;
    }
    draw(b);
    return 0;
}

void set_atom_property(Display* d, Window w, const char* name, const char* value) {
    const Atom property = XInternAtom(d, name, False);
    const Atom atom = XInternAtom(d, value, False);
    XChangeProperty(d, w, property, XA_ATOM, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(&atom), 1);
}

// Window managers that follow the Motif hints leave out the close button: the box may be
// moved, nothing else.
void offer_no_close(Display* d, Window w) {
    constexpr long hint_functions = 1L << 0;
    constexpr long function_move = 1L << 2;
    const long hints[5] = {hint_functions, function_move, 0, 0, 0};
    const Atom property = XInternAtom(d, "_MOTIF_WM_HINTS", False);
    XChangeProperty(d, w, property, property, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(hints), 5);
}

void create_window(box_window& b) {
    Display* d = b.display;
    const int screen = DefaultScreen(d);
    const int x = std::max(0, (DisplayWidth(d, screen) - b.width) / 2);
    const int y = std::max(0, (DisplayHeight(d, screen) - b.height) / 2);
    b.window = XCreateSimpleWindow(d, RootWindow(d, screen), x, y, static_cast<unsigned>(b.width),
                                   static_cast<unsigned>(b.height), 1, b.ink, b.face);
    XStoreName(d, b.window, b.caption.c_str());
    const Atom utf8 = XInternAtom(d, "UTF8_STRING", False);
    XChangeProperty(d, b.window, XInternAtom(d, "_NET_WM_NAME", False), utf8, 8, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(b.caption.c_str()),
                    static_cast<int>(b.caption.size()));
    XSizeHints size{};
    size.flags = USPosition | PPosition | PMinSize | PMaxSize;
    size.x = x;
    size.y = y;
    size.min_width = size.max_width = b.width;
    size.min_height = size.max_height = b.height;
    XSetWMNormalHints(d, b.window, &size);
    XWMHints hints{};
    hints.flags = InputHint | StateHint;
    hints.input = True;
    hints.initial_state = NormalState;
    XSetWMHints(d, b.window, &hints);
    set_atom_property(d, b.window, "_NET_WM_WINDOW_TYPE", "_NET_WM_WINDOW_TYPE_DIALOG");
    set_atom_property(d, b.window, "_NET_WM_STATE", "_NET_WM_STATE_ABOVE");
    if (dismiss_answer(b) == 0) offer_no_close(d, b.window);
    b.protocols = XInternAtom(d, "WM_PROTOCOLS", False);
    b.delete_window = XInternAtom(d, "WM_DELETE_WINDOW", False);
    XSetWMProtocols(d, b.window, &b.delete_window, 1);
    XSelectInput(d, b.window,
                 ExposureMask | KeyPressMask | ButtonPressMask | ButtonReleaseMask |
                     StructureNotifyMask | VisibilityChangeMask);
    b.gc = XCreateGC(d, b.window, 0, nullptr);
    XSetFont(d, b.gc, b.font->fid);
    XMapRaised(d, b.window);
}

// Keys go to the box: a window manager is asked to activate it, and the focus is set for
// when there is none.
void take_focus(const box_window& b) {
    Display* d = b.display;
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = b.window;
    event.xclient.message_type = XInternAtom(d, "_NET_ACTIVE_WINDOW", False);
    event.xclient.format = 32;
    event.xclient.data.l[0] = 1; // from an application
    event.xclient.data.l[1] = CurrentTime;
    event.xclient.data.l[2] = static_cast<long>(b.program);
    XSendEvent(d, DefaultRootWindow(d), False, SubstructureRedirectMask | SubstructureNotifyMask,
               &event);
    XSetInputFocus(d, b.window, RevertToPointerRoot, CurrentTime);
}

// The program waits for the answer: its window, which a window manager focuses when it is
// mapped after the box, does not keep the keys. Other windows may.
void take_focus_from_program(box_window& b) {
    if (b.focus_takes_left == 0) return;
    --b.focus_takes_left;
    XRaiseWindow(b.display, b.window);
    take_focus(b);
}

// Once the program's window exists the box belongs to it, and watches it take the focus.
void adopt_program_window(box_window& b) {
    if (b.program != 0) return;
    b.program = static_cast<Window>(x11_session.x11_program_window.load(std::memory_order_acquire));
    if (b.program == 0) return;
    XSetTransientForHint(b.display, b.window, b.program);
    XSelectInput(b.display, b.program, FocusChangeMask);
    // It may have the focus already.
    Window focus = None;
    int revert = 0;
    XGetInputFocus(b.display, &focus, &revert);
    if (focus == b.program) take_focus_from_program(b);
}

// The next event; while the program's window does not exist yet, the box looks for it
// every 100 ms.
void next_event(box_window& b, XEvent* event) {
    Display* d = b.display;
    for (adopt_program_window(b); b.program == 0 && XPending(d) == 0; adopt_program_window(b)) {
        pollfd connection{ConnectionNumber(d), POLLIN, 0};
        poll(&connection, 1, 100);
    }
    XNextEvent(d, event);
}

// Runs the box until it is answered: one event loop over every event the box takes.
// NOLINTNEXTLINE(readability-function-cognitive-complexity)
int run(box_window& b) {
    Display* d = b.display;
    for (;;) {
        XEvent event{};
        next_event(b, &event);
        switch (event.type) {
        case Expose:
            // Keys go to the box; without a window manager nobody else would give it focus.
            // Only a viewable window can take it, and one that is exposed is viewable (a
            // window manager maps the box before the frame around it).
            if (!b.focused) {
                b.focused = true;
                take_focus(b);
            }
            if (event.xexpose.count == 0) draw(b);
            break;
        case KeyPress: {
            char text[8] = {};
            KeySym key = NoSymbol;
            XLookupString(&event.xkey, text, sizeof text, &key, nullptr);
            if (const int answer = answer_for_key(b, key); answer != 0) return answer;
            break;
        }
        case ButtonPress:
            if (event.xbutton.button == Button1) {
                b.pressed = button_at(b, event.xbutton.x, event.xbutton.y);
                if (b.pressed >= 0) b.focus = b.pressed;
                draw(b);
            }
            break;
        case ButtonRelease:
            if (event.xbutton.button == Button1 && b.pressed >= 0) {
                const int under = button_at(b, event.xbutton.x, event.xbutton.y);
                const int held = b.pressed;
                b.pressed = -1;
                if (under == held) return b.buttons[static_cast<size_t>(held)].answer;
                draw(b);
            }
            break;
        case VisibilityNotify:
            // A box shown before the program's window is mapped would end up beneath it
            // when no window manager keeps dialogs above: the box stays on top by itself.
            if (event.xvisibility.state != VisibilityUnobscured && b.raises_left > 0) {
                --b.raises_left;
                XRaiseWindow(d, b.window);
            }
            break;
        case FocusIn:
            if (event.xfocus.window == b.program && event.xfocus.mode == NotifyNormal &&
                event.xfocus.detail != NotifyPointer)
                take_focus_from_program(b);
            break;
        case DestroyNotify:
            // Destroyed by someone else: the box failed.
            b.destroyed = true;
            return platform::answer_failed;
        case ClientMessage:
            if (event.xclient.message_type == b.protocols &&
                static_cast<Atom>(event.xclient.data.l[0]) == b.delete_window) {
                if (const int answer = dismiss_answer(b); answer != 0) return answer;
            }
            break;
        default:
            break;
        }
    }
}

} // namespace

namespace x11 {

using platform::answer_failed;
using platform::answer_no;
using platform::answer_ok;
using platform::answer_yes;
using platform::box_system_modal;
using platform::box_yes_no;

int message_box(const char* text, const char* caption, uint32_t style) {
    x11_threads_init();
    box_window b;
    b.display = XOpenDisplay(x11_session.display_name);
    if (b.display == nullptr) return answer_failed;
    Display* d = b.display;
    b.font = XLoadQueryFont(d, "fixed");
    const bool font_loaded = b.font != nullptr;
    if (!font_loaded) b.font = XQueryFont(d, XGContextFromGC(DefaultGC(d, DefaultScreen(d))));
    if (b.font == nullptr) {
        XCloseDisplay(d);
        return answer_failed;
    }
    const int screen = DefaultScreen(d);
    b.ink = BlackPixel(d, screen);
    b.face = colour(d, "gray85", WhitePixel(d, screen));
    b.light = WhitePixel(d, screen);
    b.shadow = colour(d, "gray45", BlackPixel(d, screen));
    b.caption = caption != nullptr ? caption : "";
    b.lines = split_lines(text);
    layout(b, style);
    create_window(b);
    const int answer = run(b);
    if (!b.destroyed) XDestroyWindow(d, b.window);
    XFreeGC(d, b.gc);
    if (font_loaded)
        XFreeFont(d, b.font);
    else
        XFreeFontInfo(nullptr, b.font, 1);
    XCloseDisplay(d);
    return answer;
}

} // namespace x11
