// A stop asked for from outside reads as ESC alone from then on. Each case
// runs in a child process of its own: the request cannot be taken back.
#include <gtest/gtest.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>

#include "core/input.h"
#include "core/stop_requests.h"

namespace {

bool reads_as_escape_alone() {
    read_keyboard();
    for (int key = 1; key < ALLEGRO_KEY_MAX; key++)
        if (key_held(key) != (key == ALLEGRO_KEY_ESCAPE)) return false;
    return true;
}

}  // namespace

TEST(StopRequests, EachSignalTurnsTheKeyboardIntoEscapeAlone) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    for (int number : {SIGTERM, SIGINT, SIGHUP}) {
        EXPECT_EXIT(
            {
                install_stop_signals();
                read_keyboard();
                bool quiet_before = !stop_requested() && !key_held(ALLEGRO_KEY_ESCAPE);
                raise(number);
                bool escape_after = stop_requested() && reads_as_escape_alone() && reads_as_escape_alone();
                std::exit(quiet_before && escape_after ? 0 : 1);
            },
            testing::ExitedWithCode(0), "")
            << strsignal(number);
    }
}

TEST(StopRequests, ASecondSignalOfTheSameKindEndsTheGameAtOnce) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            install_stop_signals();
            raise(SIGTERM);
            raise(SIGTERM);
            std::exit(0);
        },
        testing::KilledBySignal(SIGTERM), "");
}

// A second stop that comes during a save waits for the save, then ends the
// game as it would have; a different kind of signal is only a first stop.
TEST(StopRequests, ASecondSignalDuringASaveEndsTheGameOnceTheSaveIsDone) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            install_stop_signals();
            raise(SIGTERM);
            hold_stop_signals();
            hold_stop_signals();
            raise(SIGTERM);
            raise(SIGINT);
            fprintf(stderr, "inside the save\n");
            release_stop_signals();
            fprintf(stderr, "after the inner save\n");
            release_stop_signals();
            fprintf(stderr, "after the outer save\n");
            std::exit(0);
        },
        testing::KilledBySignal(SIGTERM), "inside the save\nafter the inner save\n$");
    EXPECT_EXIT(
        {
            install_stop_signals();
            raise(SIGHUP);
            hold_stop_signals();
            release_stop_signals();
            raise(SIGHUP);
            std::exit(0);
        },
        testing::KilledBySignal(SIGHUP), "");
}
