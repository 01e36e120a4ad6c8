#include "assets/display_fit.h"

#include <algorithm>
#include <cmath>

#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include "assets/assets.h"

static ALLEGRO_DISPLAY* watched = nullptr;
static ALLEGRO_EVENT_QUEUE* size_events = nullptr;
static PictureFit fit = {1, 0, 0, SCREEN_WIDTH, SCREEN_HEIGHT};
static int fitted_width = SCREEN_WIDTH, fitted_height = SCREEN_HEIGHT;

// The window as it was before the game filled the screen by itself.
struct WindowPlace {
    bool filling = false;
    int x = 0, y = 0, width = SCREEN_WIDTH, height = SCREEN_HEIGHT;
};
static WindowPlace window_place;

PictureFit fit_for(int display_width, int display_height) {
    PictureFit f;
    f.scale = std::min(display_width / float(SCREEN_WIDTH), display_height / float(SCREEN_HEIGHT));
    // A window shrunk to nothing still maps the pointer without dividing by zero.
    if (!(f.scale > 0)) f.scale = 1.0f / SCREEN_WIDTH;
    f.width = std::lround(SCREEN_WIDTH * f.scale);
    f.height = std::lround(SCREEN_HEIGHT * f.scale);
    // Whole pixels, so an unscaled picture in a larger window stays sharp.
    f.x = (display_width - f.width) / 2;
    f.y = (display_height - f.height) / 2;
    return f;
}

const PictureFit& picture_fit() { return fit; }

static bool unscaled() { return fit.scale == 1 && fit.x == 0 && fit.y == 0; }

// The back buffer's transform and clip, and with clear_bars, black all round
// in both of its buffers (the bars are drawn by nobody else).
static void fit_back_buffer(bool clear_bars) {
    if (!watched) return;
    fitted_width = al_get_display_width(watched);
    fitted_height = al_get_display_height(watched);
    fit = fit_for(fitted_width, fitted_height);

    ALLEGRO_STATE state;
    al_store_state(&state, ALLEGRO_STATE_TARGET_BITMAP);
    al_set_target_backbuffer(watched);
    ALLEGRO_TRANSFORM scaled;
    al_identity_transform(&scaled);
    al_scale_transform(&scaled, fit.scale, fit.scale);
    al_translate_transform(&scaled, fit.x, fit.y);
    al_use_transform(&scaled);
    if (clear_bars) {
        al_reset_clipping_rectangle();
        for (int buffer = 0; buffer < 2; buffer++) {
            al_clear_to_color(al_map_rgb(0, 0, 0));
            if (buffer == 0) al_flip_display();
        }
    }
    // What slides in from beyond the picture's edge must not show in the bars.
    al_set_clipping_rectangle(fit.x, fit.y, fit.width, fit.height);
    al_restore_state(&state);
}

void watch_display_size(ALLEGRO_DISPLAY* display) {
    watched = display;
    window_place = {};
    // A display about to go: its events leave the queue with it.
    if (!display) return;
    if (!size_events) size_events = al_create_event_queue();
    if (size_events) al_register_event_source(size_events, al_get_display_event_source(display));
    fit_back_buffer(false);
}

void follow_display_size() {
    if (!watched) return;
    ALLEGRO_EVENT event;
    while (size_events && al_get_next_event(size_events, &event))
        if (event.type == ALLEGRO_EVENT_DISPLAY_RESIZE && event.display.source == watched)
            al_acknowledge_resize(watched);
    if (al_get_display_width(watched) != fitted_width || al_get_display_height(watched) != fitted_height)
        fit_back_buffer(true);
}

// A window manager that puts windows in the full screen when asked; without
// one (a bare X server) the game sizes its window to the monitor itself.
static bool desktop_fills_screen() {
    Display* x = XOpenDisplay(nullptr);
    if (!x) return false;
    bool found = false;
    Atom supported = XInternAtom(x, "_NET_SUPPORTED", True);
    Atom check = XInternAtom(x, "_NET_SUPPORTING_WM_CHECK", True);
    Atom full = XInternAtom(x, "_NET_WM_STATE_FULLSCREEN", True);
    if (supported != None && check != None && full != None) {
        Atom type;
        int format;
        unsigned long count, after;
        unsigned char* data = nullptr;
        bool has_manager = XGetWindowProperty(x, DefaultRootWindow(x), check, 0, 1, False, XA_WINDOW, &type, &format,
                                              &count, &after, &data) == Success &&
                           data && count == 1;
        if (data) XFree(data), data = nullptr;
        if (has_manager &&
            XGetWindowProperty(x, DefaultRootWindow(x), supported, 0, 4096, False, XA_ATOM, &type, &format, &count,
                               &after, &data) == Success &&
            data) {
            const Atom* atoms = reinterpret_cast<const Atom*>(data);
            found = std::find(atoms, atoms + count, full) != atoms + count;
        }
        if (data) XFree(data);
    }
    XCloseDisplay(x);
    return found;
}

// The monitor under the window's middle, else the first.
static ALLEGRO_MONITOR_INFO monitor_of(ALLEGRO_DISPLAY* display) {
    int x = 0, y = 0;
    al_get_window_position(display, &x, &y);
    x += al_get_display_width(display) / 2;
    y += al_get_display_height(display) / 2;
    ALLEGRO_MONITOR_INFO info = {0, 0, SCREEN_WIDTH, SCREEN_HEIGHT};
    for (int adapter = al_get_num_video_adapters() - 1; adapter >= 0; adapter--) {
        ALLEGRO_MONITOR_INFO candidate;
        if (!al_get_monitor_info(adapter, &candidate)) continue;
        bool inside = x >= candidate.x1 && x < candidate.x2 && y >= candidate.y1 && y < candidate.y2;
        if (inside || adapter == 0) info = candidate;
        if (inside) break;
    }
    return info;
}

void set_full_screen(bool on) {
    if (!watched) return;
    if (window_place.filling && !on) {
        al_resize_display(watched, window_place.width, window_place.height);
        al_set_window_position(watched, window_place.x, window_place.y);
        window_place.filling = false;
    } else if (desktop_fills_screen()) {
        al_set_display_flag(watched, ALLEGRO_FULLSCREEN_WINDOW, on);
    } else if (on && !window_place.filling) {
        window_place.filling = true;
        al_get_window_position(watched, &window_place.x, &window_place.y);
        window_place.width = al_get_display_width(watched);
        window_place.height = al_get_display_height(watched);
        ALLEGRO_MONITOR_INFO monitor = monitor_of(watched);
        al_resize_display(watched, monitor.x2 - monitor.x1, monitor.y2 - monitor.y1);
        al_set_window_position(watched, monitor.x1, monitor.y1);
    }
    ALLEGRO_EVENT event;
    while (size_events && al_get_next_event(size_events, &event))
        if (event.type == ALLEGRO_EVENT_DISPLAY_RESIZE && event.display.source == watched)
            al_acknowledge_resize(watched);
    // Always from black: what stood on the display is gone or at the old scale.
    fit_back_buffer(true);
}

void display_to_game(int& x, int& y) {
    if (unscaled()) return;
    x = static_cast<int>(std::floor((x - fit.x) / fit.scale));
    y = static_cast<int>(std::floor((y - fit.y) / fit.scale));
}

void draw_displayed_picture() {
    ALLEGRO_BITMAP* back = al_get_backbuffer(game_assets.display);
    if (unscaled()) {
        al_draw_bitmap(back, 0, 0, 0);
        return;
    }
    // The library copies from the back buffer only as it stands (scaled, it
    // stops the program): the picture goes through a copy of its own size.
    ALLEGRO_BITMAP* target = al_get_target_bitmap();
    ALLEGRO_BITMAP* copy = al_create_bitmap(fit.width, fit.height);
    if (!copy) return;
    al_set_target_bitmap(copy);
    al_draw_bitmap_region(back, fit.x, fit.y, fit.width, fit.height, 0, 0, 0);
    al_set_target_bitmap(target);
    al_draw_scaled_bitmap(copy, 0, 0, fit.width, fit.height, 0, 0, SCREEN_WIDTH, SCREEN_HEIGHT, 0);
    al_destroy_bitmap(copy);
}
