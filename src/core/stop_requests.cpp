#include "core/stop_requests.h"

#include <csignal>
#include <initializer_list>

static volatile sig_atomic_t stop_signalled = 0;
static bool close_pressed = false;
static ALLEGRO_EVENT_QUEUE* close_events = nullptr;

static void on_stop_signal(int) { stop_signalled = 1; }

void install_stop_signals() {
    static bool installed = false;
    if (installed) return;
    installed = true;
    struct sigaction action = {};
    action.sa_handler = on_stop_signal;
    sigemptyset(&action.sa_mask);
    // Restarted calls keep a save in progress from failing half-way.
    action.sa_flags = SA_RESTART | SA_RESETHAND;
    for (int signal : {SIGTERM, SIGINT, SIGHUP}) sigaction(signal, &action, nullptr);
}

void watch_close_button(ALLEGRO_DISPLAY* display) {
    if (!close_events) close_events = al_create_event_queue();
    // A display's events leave the queue with the display when it is destroyed.
    if (close_events) al_register_event_source(close_events, al_get_display_event_source(display));
}

bool stop_requested() {
    ALLEGRO_EVENT event;
    while (close_events && al_get_next_event(close_events, &event))
        if (event.type == ALLEGRO_EVENT_DISPLAY_CLOSE) close_pressed = true;
    return stop_signalled || close_pressed;
}
