// Replays each stored solution through the move rules the game itself runs:
// the game's level reader fills the Board, arrow keys go into the keyboard
// snapshot, and every move runs its 50 frames.
#include "level_verify.h"

#include "level_grid.h"

#include "core/input.h"
#include "core/moves.h"
#include "level/board.h"
#include "level/progress.h"

#include <allegro5/allegro.h>

#include <cctype>
#include <cstdio>
#include <map>
#include <sstream>
#include <string>

namespace {

// The outcome of one replay. pushes and moves are filled only when every step ran, and fault holds
// the first reason the replay failed.
struct Replay {
    bool solved = false;
    int pushes = 0;
    int moves = 0;
    std::string fault;
};

// Counts box objects on target floor cells of the global board that read_level_record fills.
int boxes_placed() {
    int placed = 0;
    for (int c = 0; c < BOARD_COLUMNS; ++c)
        for (int r = 0; r < BOARD_ROWS; ++r)
            if (board.object_layer[c][r] == CELL_BOX && board.floor_layer[c][r] == CELL_TARGET) ++placed;
    return placed;
}

Replay replay_level(const std::string& path, int level, const std::string& lurd) {
    Replay out;
    read_level_record(path.c_str(), level);
    // These run before every level, because the replay reads global game state (board, push_count,
    // move_history) that the previous replay left behind.
    forget_level_history();
    reset_move_state();
    for (size_t i = 0; i < lurd.size(); ++i) {
        char ch = lurd[i];
        int key = 0;
        // Case is ignored for the direction. Any other character, including a digit of run-length
        // text, stops the replay with a fault.
        switch (std::tolower(static_cast<unsigned char>(ch))) {
            case 'l': key = ALLEGRO_KEY_LEFT; break;
            case 'r': key = ALLEGRO_KEY_RIGHT; break;
            case 'u': key = ALLEGRO_KEY_UP; break;
            case 'd': key = ALLEGRO_KEY_DOWN; break;
            default:
                out.fault = "step " + std::to_string(i + 1) + ": '" + std::string(1, ch) + "' is not a move";
                return out;
        }
        // In the LURD notation an uppercase letter is a push.
        const bool push_expected = std::isupper(static_cast<unsigned char>(ch)) != 0;
        const int pushes_before = push_count;
        // Keys are released before and after, so only this direction is held when try_start_move
        // reads the keyboard snapshot.
        release_all_keys();
        set_key_held(key, true);
        try_start_move();
        release_all_keys();
        if (move_direction == DIRECTION_NONE) {
            out.fault = "step " + std::to_string(i + 1) + " (" + std::string(1, ch) + "): the move is refused";
            return out;
        }
        // The game's push flag and its push counter must both agree with the letter's case. A walk
        // must add no push and a push exactly one.
        if (pushing != push_expected || (push_count - pushes_before) != (push_expected ? 1 : 0)) {
            out.fault = "step " + std::to_string(i + 1) + " (" + std::string(1, ch) +
                        "): " + (pushing ? "pushes a box where the solution walks" : "walks where the solution pushes");
            return out;
        }
        // One frame per pixel, as the frame loop drives it.
        int frames = 0;
        // The loop runs at least one frame and stops when move_step reaches MOVE_FRAMES. The cap
        // of twice that many frames keeps a move that never ends from looping forever.
        do {
            advance_move();
        } while (move_step < MOVE_FRAMES && ++frames < 2 * MOVE_FRAMES);
        finish_move();
    }
    out.pushes = push_count;
    out.moves = static_cast<int>(move_history.size());
    // A level with no targets never counts as solved.
    out.solved = target_count > 0 && boxes_placed() == target_count;
    if (!out.solved)
        out.fault = std::to_string(boxes_placed()) + " of " + std::to_string(target_count) + " boxes on targets";
    return out;
}

}  // namespace

// Returns 2 when a file cannot be read, 1 when any parse problem, unreadable line, missing
// solution, failed replay or surplus solution is found, and 0 otherwise.
int command_verify(const std::string& level_file, const std::string& solutions_file) {
    std::string bytes, text;
    if (!read_whole_file(level_file, bytes)) {
        std::fprintf(stderr, "cannot read %s\n", level_file.c_str());
        return 2;
    }
    if (!read_whole_file(solutions_file, text)) {
        std::fprintf(stderr, "cannot read %s\n", solutions_file.c_str());
        return 2;
    }
    std::vector<LevelProblem> problems;
    auto levels = parse_level_file(bytes, problems);
    for (const auto& p : problems)
        std::printf("%s%s\n", p.level ? ("level " + std::to_string(p.level) + ": ").c_str() : "file: ", p.text.c_str());
    std::map<int, std::string> solutions;
    std::istringstream in(text);
    std::string line;
    int bad_lines = 0;
    while (std::getline(in, line)) {
        // Trailing CR is dropped so files with CRLF line ends give clean move strings.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.empty() || line[0] == ';' || line[0] == '#') continue;
        std::istringstream fields(line);
        int number = 0;
        std::string lurd;
        if (!(fields >> number) || number < 1) {
            std::printf("solutions: unreadable line \"%s\"\n", line.c_str());
            ++bad_lines;
            continue;
        }
        // A line holding only a number leaves lurd empty. That replays no steps and reports how
        // many boxes sit on targets. A later line for the same number replaces an earlier one.
        fields >> lurd;
        solutions[number] = lurd;
    }
    sound_off = 1;  // a tool has no sound to play
    // Parse problems and unreadable lines already count as failures, so the run returns 1 even
    // when every replay succeeds.
    int failed = bad_lines + static_cast<int>(problems.size());
    for (int level = 1; level <= static_cast<int>(levels.size()); ++level) {
        auto it = solutions.find(level);
        if (it == solutions.end()) {
            std::printf("%02d  no solution\n", level);
            ++failed;
            continue;
        }
        Replay r = replay_level(level_file, level, it->second);
        if (r.solved) {
            std::printf("%02d  solved  pushes %d  moves %d\n", level, r.pushes, r.moves);
        } else {
            std::printf("%02d  NOT solved: %s\n", level, r.fault.c_str());
            ++failed;
        }
    }
    // Solutions numbered past the last level are reported after the replays and also count as
    // failures.
    for (const auto& [number, lurd] : solutions)
        if (number > static_cast<int>(levels.size())) {
            std::printf("%02d  solution for a level the file does not hold\n", number);
            ++failed;
        }
    if (failed) return 1;
    std::printf("all %zu levels solved\n", levels.size());
    return 0;
}
