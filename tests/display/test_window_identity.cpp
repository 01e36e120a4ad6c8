// What a desktop's taskbar reads from the game's window: its class, which the
// menu entry's StartupWMClass must name so the two are tied together, and the
// game's own icon.
#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

#include <sys/wait.h>
#include <unistd.h>

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <allegro5/allegro.h>
#include <allegro5/allegro_image.h>

#include "test_support.h"

namespace {

// The menu entry's StartupWMClass, from whichever desktop file packaging holds.
std::string startup_wm_class() {
    // Every entry in packaging is visited, but only files ending in .desktop are read. The first
    // StartupWMClass= line found wins, and the text after its fifteen-character key is taken as
    // the class. The directory iterator gives no set order, so if several desktop files name
    // different classes, the result can come from any of them.
    for (const auto& entry : std::filesystem::directory_iterator(source_dir() + "/packaging")) {
        if (entry.path().extension() != ".desktop") continue;
        std::ifstream file(entry.path());
        std::string line;
        while (std::getline(file, line))
            if (line.rfind("StartupWMClass=", 0) == 0) return line.substr(15);
    }
    return "";
}

// The game's window: the one whose _NET_WM_PID is the game's.
Window find_window(Display* x, Window under, pid_t pid) {
    // The search is depth first. The window itself is tested, then each child in turn through
    // XQueryTree, stopping at the first match. A result of 0 means no window below matched.
    Atom net_wm_pid = XInternAtom(x, "_NET_WM_PID", False);
    Atom type;
    int format;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    // A match needs the property to be read, to hold exactly one item, and that item to equal the
    // pid. Xlib hands 32-bit property items back as longs, which is why the data is read as
    // unsigned long.
    bool found = XGetWindowProperty(x, under, net_wm_pid, 0, 1, False, XA_CARDINAL, &type, &format, &count, &after,
                                    &data) == Success &&
                 data && count == 1 && *reinterpret_cast<const unsigned long*>(data) == static_cast<unsigned long>(pid);
    if (data) XFree(data);
    if (found) return under;
    Window root, parent, *children = nullptr;
    unsigned int n = 0;
    Window window = 0;
    if (XQueryTree(x, under, &root, &parent, &children, &n)) {
        for (unsigned int i = 0; i < n && !window; i++) window = find_window(x, children[i], pid);
        if (children) XFree(children);
    }
    return window;
}

struct Icon {
    unsigned long width = 0, height = 0;
    std::vector<unsigned long> argb;
};

Icon first_icon(Display* x, Window window) {
    Atom net_wm_icon = XInternAtom(x, "_NET_WM_ICON", False);
    Atom type;
    int format;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    Icon icon;
    // The property holds the width, the height, then width times height pixels, possibly followed
    // by further images. Up to 1<<20 items are asked for and only the first image is kept. If
    // there are fewer values than the size promises, argb stays empty, and the size assert in the
    // test fails.
    if (XGetWindowProperty(x, window, net_wm_icon, 0, 1 << 20, False, XA_CARDINAL, &type, &format, &count, &after,
                           &data) == Success &&
        data && count >= 2) {
        const unsigned long* values = reinterpret_cast<const unsigned long*>(data);
        icon.width = values[0], icon.height = values[1];
        if (count >= 2 + icon.width * icon.height) icon.argb.assign(values + 2, values + 2 + icon.width * icon.height);
    }
    if (data) XFree(data);
    return icon;
}

}  // namespace

TEST(WindowIdentity, ClassMatchesTheMenuEntryAndTheIconIsTheGames) {
    TempFolder folder;
    folder.copy_media();
    // The game runs as its own process from the temporary folder holding the copied media. If exec
    // fails, _exit(127) keeps the child from running the rest of the test.
    pid_t game = fork();
    ASSERT_GE(game, 0);
    if (game == 0) {
        execl(PELMAK_GAME_BINARY, PELMAK_GAME_BINARY, static_cast<char*>(nullptr));
        _exit(127);
    }
    Display* x = XOpenDisplay(nullptr);
    ASSERT_NE(x, nullptr);
    Window window = 0;
    // A start takes long on a loaded machine.
    for (int tries = 0; tries < 1200 && !window; tries++) {
        // There are 1200 tries a tenth of a second apart, so the game gets about two minutes to
        // map a window carrying its pid.
        window = find_window(x, DefaultRootWindow(x), game);
        if (!window) std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    ASSERT_NE(window, 0u) << "no window of the game's";

    XClassHint hint = {};
    ASSERT_TRUE(XGetClassHint(x, window, &hint));
    std::string window_class = hint.res_class ? hint.res_class : "";
    if (hint.res_name) XFree(hint.res_name);
    if (hint.res_class) XFree(hint.res_class);
    // Allegro names the class after the program's file, the one installed as
    // lib/games/pelmak-orvo/pelmak.
    EXPECT_EQ(window_class, "pelmak");
    EXPECT_EQ(startup_wm_class(), window_class);

    // The icon comes a moment after the window: a game without one never sets it.
    Icon icon = first_icon(x, window);
    // Up to 300 more tries, about thirty seconds, are made until a width shows up.
    for (int tries = 0; tries < 300 && icon.width == 0; tries++) {
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        icon = first_icon(x, window);
    }
    // The game is stopped and reaped before any assert below, so a failing check leaves no game
    // running.
    XCloseDisplay(x);
    kill(game, SIGTERM);
    int status = 0;
    waitpid(game, &status, 0);

    ASSERT_TRUE(al_init() && al_init_image_addon());
    al_set_new_bitmap_flags(ALLEGRO_MEMORY_BITMAP);
    ALLEGRO_BITMAP* picture = al_load_bitmap("media/icon.png");
    ASSERT_NE(picture, nullptr);
    ASSERT_EQ(icon.width, unsigned(al_get_bitmap_width(picture)));
    ASSERT_EQ(icon.height, unsigned(al_get_bitmap_height(picture)));
    ASSERT_EQ(icon.argb.size(), icon.width * icon.height);
    int differing = 0;
    for (unsigned y = 0; y < icon.height; y++)
        for (unsigned x_ = 0; x_ < icon.width; x_++) {
            unsigned char r, g, b, a;
            al_unmap_rgba(al_get_pixel(picture, x_, y), &r, &g, &b, &a);
            // Each value holds alpha in bits 24 to 31, then red, green and blue a byte each;
            // opaque pure red is 0xFFFF0000.
            unsigned long argb = icon.argb[y * icon.width + x_];
            // Fully see-through pixels may carry any colour.
            if (a == 0 && (argb >> 24) == 0) continue;
            if ((argb >> 24 & 255) != a || (argb >> 16 & 255) != r || (argb >> 8 & 255) != g || (argb & 255) != b)
                differing++;
        }
    EXPECT_EQ(differing, 0);
    al_destroy_bitmap(picture);
}
