/*
 * Drives the menu and the level selection pass by pass, and cuts their recorded events into
 * passes. through_menu counts each screen's polls in a shared state, so the PassInput callbacks
 * get a pass number. passes, menu_only and events_of slice a run's events. numbered_ui_texts and
 * levels_file write input files whose lines can be told apart.
 */
#include "screen_passes.h"

#include <algorithm>
#include <memory>

namespace recorded {

Input through_menu(PassInput menu, PassInput selection, int click_frame) {
    struct Count {
        int menu_polls = 0, selection_polls = 0;
    };
    // Shared between copies of the Input; each count is reset whenever its screen is left, so a
    // reopened screen starts again at pass 0.
    auto count = std::make_shared<Count>();
    return [=](const Run& r, Held& held) {
        bool in_selection = r.in("select_level");
        // The selection runs inside the menu's call, so show_menu is also under way there.
        bool in_menu = r.in("show_menu") && !in_selection;
        if (!in_menu) count->menu_polls = 0;
        if (!in_selection) count->selection_polls = 0;
        if (in_menu) {
            // The menu polls the mouse first, then the keyboard.
            int pass = r.polling == Kind::mouse ? count->menu_polls++ : count->menu_polls - 1;
            if (menu) menu(pass, held);
        } else if (in_selection) {
            // The selection reads the keyboard first, then the mouse.
            int pass = r.polling == Kind::keyboard ? count->selection_polls++ : count->selection_polls - 1;
            if (selection) selection(pass, held);
        } else if ((r.frame == click_frame - 1 || r.frame == click_frame) && r.calls("show_menu") == 0) {
            held.mouse_x = MENU_BUTTON_X;
            held.mouse_y = MENU_BUTTON_Y;
            held.buttons = 1;
        }
    };
}

std::vector<std::span<const Event>> passes(std::span<const Event> events) {
    std::vector<size_t> polls;
    for (size_t i = 0; i < events.size(); i++)
        if (events[i].kind == Kind::mouse) polls.push_back(i);
    std::vector<std::span<const Event>> cut;
    for (size_t k = 0; k < polls.size(); k++) {
        // Events before the first mouse poll belong to no pass; the last pass runs to the end.
        size_t end = k + 1 < polls.size() ? polls[k + 1] : events.size();
        cut.push_back(events.subspan(polls[k], end - polls[k]));
    }
    return cut;
}

std::span<const Event> menu_only(std::span<const Event> menu) {
    auto selection = std::find_if(menu.begin(), menu.end(),
                                  [](const Event& e) { return e.kind == Kind::enter && e.text == "select_level"; });
    // Without a select_level entry the whole span is returned.
    return {menu.begin(), selection};
}

std::string numbered_ui_texts() {
    std::string file;
    for (int slot = 0; slot < 50; slot++) {
        // These six slots get a "%d", e.g. "slot 7: %d".
        bool takes_number = slot == 7 || slot == 8 || slot == 9 || slot == 10 || slot == 15 || slot == 43;
        file += "slot " + std::to_string(slot) + (takes_number ? ": %d" : "") + "\n";
    }
    return file;
}

std::string levels_file(int n) { return level_file(std::vector(n, default_level())); }

std::vector<Event> events_of(std::span<const Event> events, Kind kind, Pic picture) {
    std::vector<Event> kept;
    for (const Event& e : events)
        if (e.kind == kind && e.picture == picture) kept.push_back(e);
    return kept;
}

}  // namespace recorded
