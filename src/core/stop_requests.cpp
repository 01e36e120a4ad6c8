#include "core/stop_requests.h"

#include <atomic>
#include <csignal>
#include <initializer_list>

static volatile sig_atomic_t stop_signalled = 0;
static bool close_pressed = false;
static ALLEGRO_EVENT_QUEUE* close_events = nullptr;

// Lock-free atomics, so the handler may touch them.
static std::atomic<int> kinds_signalled{0};  // one bit per signal number seen
static std::atomic<int> saves_under_way{0};
static std::atomic<int> deferred_signal{0};
static_assert(std::atomic<int>::is_always_lock_free);

static void end_at_once(int number) {
    signal(number, SIG_DFL);
    raise(number);
}

static void on_stop_signal(int number) {
    int bit = 1 << number;
    if ((kinds_signalled.fetch_or(bit) & bit) == 0) {
        stop_signalled = 1;
        return;
    }
    // The second of its kind. Whichever of this handler and the end of the
    // save takes the deferred signal back acts on it, so it is never lost.
    deferred_signal.store(number);
    if (saves_under_way.load() == 0 && deferred_signal.exchange(0) != 0) end_at_once(number);
}

void install_stop_signals() {
    static bool installed = false;
    if (installed) return;
    installed = true;
    struct sigaction action = {};
    action.sa_handler = on_stop_signal;
    sigemptyset(&action.sa_mask);
    // Restarted calls keep a save in progress from failing half-way.
    action.sa_flags = SA_RESTART;
    for (int signal : {SIGTERM, SIGINT, SIGHUP}) sigaction(signal, &action, nullptr);
}

void hold_stop_signals() { saves_under_way.fetch_add(1); }

void release_stop_signals() {
    if (saves_under_way.fetch_sub(1) != 1) return;
    int number = deferred_signal.exchange(0);
    if (number != 0) end_at_once(number);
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
