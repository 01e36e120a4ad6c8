/*
 * Turns a level file into a folder of volumes the game plays, and keeps that folder in step when
 * the file changes. open_collection hashes the file's bytes and reuses a folder whose state file
 * records that hash. Otherwise it parses the levels, hashes each board, and adopts the folder
 * sharing at least half the boards or makes a new one. It then rewrites each volume's level file
 * and carries solved levels across by board hash into the progress of changed volumes. Level,
 * progress and state files are replaced through a temporary file renamed over the old one, with
 * the state file written last. list_collection only prints how the file would be split.
 */
#include "collection.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <unordered_set>

namespace fs = std::filesystem;

// FNV-1a over the bytes, used for whole files and single boards alike.
uint64_t text_hash(const std::string& bytes) {
    uint64_t h = 1469598103934665603ull;
    for (unsigned char ch : bytes) {
        h ^= ch;
        h *= 1099511628211ull;
    }
    return h;
}

// Two boards match when they format to the same text.
uint64_t level_hash(const LevelGrid& grid) { return text_hash(format_xsb_level(grid)); }

namespace {

// Sixteen zero-padded hex digits, which read_known reads back with base 16.
std::string hex(uint64_t value) {
    char buf[17];
    std::snprintf(buf, sizeof buf, "%016llx", static_cast<unsigned long long>(value));
    return buf;
}

// Written beside and renamed over, so a stop half-way leaves the old file whole.
bool write_atomically(const fs::path& path, const std::string& bytes) {
    fs::path temporary = path;
    temporary += ".new";
    if (!write_whole_file(temporary.string(), bytes)) return false;
    std::error_code ec;
    fs::rename(temporary, path, ec);
    return !ec;
}

// playable points into levels, so an Opened may be moved or returned, but a copy's pointers still
// lead into the original.
struct Opened {
    std::vector<XsbLevel> levels;
    std::vector<const XsbLevel*> playable;
    std::vector<int> numbers;  // each playable level's number in the file
};

// Reads and checks the file; false (with its line printed) when it cannot be a collection.
bool read_collection(const std::string& path, const std::string& program, std::string& bytes) {
    std::string why;
    if (!read_file_checked(path, bytes, why)) {
        std::fprintf(stderr, "%s: cannot open the collection %s: %s\n", program.c_str(), path.c_str(), why.c_str());
        return false;
    }
    size_t zero = bytes.find('\0');
    if (zero != std::string::npos) {
        std::fprintf(stderr, "%s: %s is not a level collection: it holds binary data (a zero byte at offset %zu)\n",
                     program.c_str(), path.c_str(), zero);
        return false;
    }
    return true;
}

// Levels with a reason are dropped; the rest keep their 1-based place in the file as their number
// and, when untitled, in the title Level N.
Opened parse_collection(const std::string& bytes) {
    Opened opened;
    opened.levels = read_xsb(bytes);
    for (size_t i = 0; i < opened.levels.size(); ++i) {
        XsbLevel& level = opened.levels[i];
        if (!level.reason.empty()) continue;
        level.grid.title = level.title.empty() ? "Level " + std::to_string(i + 1) : level.title;
        opened.playable.push_back(&level);
        opened.numbers.push_back(static_cast<int>(i + 1));
    }
    return opened;
}

std::string volume_name(int volume) {
    char buf[24];
    std::snprintf(buf, sizeof buf, "volume-%02d", volume);
    return buf;
}

// Rounded up to whole volumes: no levels give 0, and one level past a full volume starts another.
int volume_count(size_t levels) { return static_cast<int>((levels + VOLUME_LEVELS - 1) / VOLUME_LEVELS); }

// One folder's state: raw is the hex hash of the file its volumes came from, and levels holds each
// playable board's hash in order.
struct Known {
    fs::path folder;
    std::string raw;
    std::vector<uint64_t> levels;
};

// The state file: what the folder's volumes were last made from.
bool read_known(const fs::path& folder, bool with_levels, Known& known) {
    std::ifstream in(folder / "collection.txt");
    std::string head, key, raw;
    size_t count = 0;
    // The file holds a header line, then the raw and levels keys with their values, then one hex
    // hash per line; any other shape means the folder is not taken.
    if (!std::getline(in, head) || head != "pelmak-orvo collection 1") return false;
    if (!(in >> key >> raw) || key != "raw") return false;
    if (!(in >> key >> count) || key != "levels") return false;
    known.folder = folder;
    known.raw = raw;
    known.levels.clear();
    // Without levels only the count is wanted, so the list is sized and left zero.
    if (!with_levels) {
        known.levels.resize(count);
        return true;
    }
    std::string word;
    while (known.levels.size() < count && in >> word) known.levels.push_back(std::strtoull(word.c_str(), nullptr, 16));
    return known.levels.size() == count;
}

bool write_known(const Known& known) {
    std::string text =
        "pelmak-orvo collection 1\nraw " + known.raw + "\nlevels " + std::to_string(known.levels.size()) + "\n";
    for (uint64_t h : known.levels) text += hex(h) + "\n";
    return write_atomically(known.folder / "collection.txt", text);
}

// A volume is done once the game has played its finale (which leaves the solved
// count at 0) or opened past its last level; the mark stays after a new run.
bool volume_done(const fs::path& volume, int levels) {
    if (fs::exists(volume / "finished")) return true;
    VolumeProgress progress = read_progress((volume / PROGRESS_FILE).string());
    // A missing or unreadable progress file never counts as done.
    bool done = progress.present && (progress.solved_count == 0 || progress.unlocked_level > levels);
    if (done) write_whole_file((volume / "finished").string(), "");
    return done;
}

void print_skipped(const char* me, const std::string& path, const std::string& lines) {
    // Prints each line with the program and path in front; a trailing newline adds no empty line,
    // and empty input prints nothing.
    for (size_t at = 0; at < lines.size();) {
        size_t end = lines.find('\n', at);
        if (end == std::string::npos) end = lines.size();
        std::fprintf(stderr, "%s: %s: %s\n", me, path.c_str(), lines.substr(at, end - at).c_str());
        at = end + 1;
    }
}

// Any character but letters, digits, - and _ becomes _, the result stops at 40 characters, and an
// empty result becomes collection.
std::string stem_of(const std::string& path) {
    std::string stem = fs::path(path).stem().string();
    std::string out;
    for (char ch : stem) {
        bool plain =
            (ch >= 'a' && ch <= 'z') || (ch >= 'A' && ch <= 'Z') || (ch >= '0' && ch <= '9') || ch == '-' || ch == '_';
        if (out.size() < 40) out += plain ? ch : '_';
    }
    return out.empty() ? "collection" : out;
}

}  // namespace

VolumeProgress read_progress(const std::string& path) {
    VolumeProgress progress;
    std::string bytes;
    if (!read_whole_file(path, bytes)) return progress;
    // Only the first line counts; the shift of -1 undoes the +1 that write_progress applies.
    std::string plain = shift_progress_bytes(bytes.substr(0, bytes.find('\n')), -1);
    std::istringstream in(plain);
    std::string step;
    VolumeProgress read;
    if (in >> step >> read.speed_level >> read.sound_off >> read.unlocked_level >> read.solved_count) {
        read.step_delay = step;
        read.present = true;
        return read;
    }
    // If any of the five fields fails to parse, a default with present false comes back, not the
    // fields read so far.
    return progress;
}

bool write_progress(const std::string& path, const VolumeProgress& p) {
    // Uses the same field order as read_progress, joined by single spaces.
    std::string plain = p.step_delay + " " + std::to_string(p.speed_level) + " " + std::to_string(p.sound_off) + " " +
                        std::to_string(p.unlocked_level) + " " + std::to_string(p.solved_count);
    return write_atomically(path, shift_progress_bytes(plain, 1));
}

int list_collection(const std::string& path, const std::string& program) {
    std::string bytes;
    if (!read_collection(path, program, bytes)) return 1;
    Opened opened = parse_collection(bytes);
    const size_t playable = opened.playable.size();
    std::printf("%s: %zu levels to play in %d volume%s of up to %d", path.c_str(), playable, volume_count(playable),
                volume_count(playable) == 1 ? "" : "s", VOLUME_LEVELS);
    std::printf(", %zu skipped\n", opened.levels.size() - playable);
    for (size_t i = 0; i < playable; ++i) {
        if (i % VOLUME_LEVELS == 0)
            std::printf("volume %zu: levels %zu to %zu of the file's playable levels\n", i / VOLUME_LEVELS + 1, i + 1,
                        std::min(playable, i + VOLUME_LEVELS));
        const XsbLevel& level = *opened.playable[i];
        std::printf("  %2zu  %2d x %-2d  file level %-5d %s\n", i % VOLUME_LEVELS + 1, level.width, level.height,
                    opened.numbers[i], level.title.c_str());
    }
    for (size_t i = 0; i < opened.levels.size(); ++i)
        if (!opened.levels[i].reason.empty())
            std::printf("skipped: level %zu (line %d)%s%s: %s\n", i + 1, opened.levels[i].line,
                        opened.levels[i].title.empty() ? "" : ", ", opened.levels[i].title.c_str(),
                        opened.levels[i].reason.c_str());
    if (opened.levels.empty()) std::printf("no levels: no board of '#' walls was found\n");
    // Exit status is 0 only when at least one level can be played.
    return playable > 0 ? 0 : 1;
}

// Prints on stdout the folder of the chosen volume, with 0 meaning the first unfinished one, and
// returns 0; every failure is reported on stderr and returns 1.
int open_collection(const std::string& path, const std::string& data_dir, int volume, const std::string& program) {
    const char* me = program.c_str();
    std::string bytes;
    if (!read_collection(path, program, bytes)) return 1;
    // raw names the exact bytes, so any edit, even to a title, takes the slower path below.
    const std::string raw = hex(text_hash(bytes));
    const fs::path root = fs::path(data_dir) / "collections";
    std::error_code ec;
    fs::create_directories(root, ec);
    if (ec) {
        std::fprintf(stderr, "%s: cannot make %s: %s\n", me, root.c_str(), ec.message().c_str());
        return 1;
    }
    std::vector<fs::path> folders;
    for (const auto& entry : fs::directory_iterator(root, ec))
        if (entry.is_directory()) folders.push_back(entry.path());
    // Sorted, so the folder chosen among equals is the same on every run.
    std::sort(folders.begin(), folders.end());

    // The same bytes as last time: nothing to read again.
    Known known;
    bool same = false;
    for (const auto& folder : folders)
        if (read_known(folder, false, known) && known.raw == raw) {
            same = true;
            break;
        }
    size_t level_total = known.levels.size();
    std::string skipped;  // one line per level skipped, said at every start
    if (same) {
        int volumes = volume_count(level_total);
        // A missing level file in any volume falls back to a rebuild.
        for (int v = 1; v <= volumes && same; ++v) same = fs::exists(known.folder / volume_name(v) / LEVEL_FILE);
    }
    if (!same) {
        Opened opened = parse_collection(bytes);
        for (size_t i = 0; i < opened.levels.size(); ++i)
            if (!opened.levels[i].reason.empty())
                skipped += "level " + std::to_string(i + 1) + " (line " + std::to_string(opened.levels[i].line) +
                           ") skipped: " + opened.levels[i].reason + "\n";
        if (opened.playable.empty()) {
            print_skipped(me, path, skipped);
            std::fprintf(stderr, "%s: %s holds no level this game can play%s\n", me, path.c_str(),
                         opened.levels.empty() ? " (no board of '#' walls was found)" : "");
            return 1;
        }
        std::vector<uint64_t> hashes;
        for (const XsbLevel* level : opened.playable) hashes.push_back(level_hash(level->grid));

        // A changed file is the same collection when at least half of the
        // levels of each are the same boards.
        std::unordered_set<uint64_t> wanted(hashes.begin(), hashes.end());
        Known best;
        size_t best_shared = 0;
        for (const auto& folder : folders) {
            Known candidate;
            if (!read_known(folder, true, candidate)) continue;
            size_t shared = 0;
            for (uint64_t h : candidate.levels) shared += wanted.count(h);
            // Example: 40 new boards match a folder of 36 that shares 20, since 2 * 20 >= 40; a
            // higher shared count wins, and an equal count keeps the earlier folder.
            if (shared > best_shared && 2 * shared >= std::max(hashes.size(), candidate.levels.size())) {
                best_shared = shared;
                best = candidate;
            }
        }
        Known now;
        if (best_shared > 0) {
            now.folder = best.folder;
        } else {
            std::string levels_text;
            for (uint64_t h : hashes) levels_text += hex(h);
            // A new folder is named by the file's stem plus 12 hex digits of a hash over the board
            // hashes; a taken name gets -2, -3 and so on.
            std::string name = stem_of(path) + "-" + hex(text_hash(levels_text)).substr(0, 12);
            now.folder = root / name;
            for (int n = 2; fs::exists(now.folder); ++n) now.folder = root / (name + "-" + std::to_string(n));
        }
        now.raw = raw;
        now.levels = hashes;

        // The levels the player has solved, by board, from the volumes as they were.
        std::unordered_set<uint64_t> solved;
        std::vector<VolumeProgress> settings;
        // With no folder matched, best is empty and nothing is carried over.
        const int old_volumes = volume_count(best.levels.size());
        for (int v = 1; v <= old_volumes; ++v) {
            fs::path folder = best.folder / volume_name(v);
            size_t first = static_cast<size_t>(v - 1) * VOLUME_LEVELS;
            int size = static_cast<int>(std::min<size_t>(VOLUME_LEVELS, best.levels.size() - first));
            VolumeProgress progress = read_progress((folder / PROGRESS_FILE).string());
            settings.push_back(progress);
            // A finished volume counts all its levels as solved; otherwise only those before the
            // unlocked one count, clamped to the volume's size.
            int count = volume_done(folder, size) ? size : std::clamp(progress.unlocked_level - 1, 0, size);
            for (int k = 0; k < count; ++k) solved.insert(best.levels[first + k]);
        }
        const std::unordered_set<uint64_t> known_before(best.levels.begin(), best.levels.end());
        const int volumes = volume_count(hashes.size());
        for (int v = 1; v <= volumes; ++v) {
            fs::path folder = now.folder / volume_name(v);
            fs::create_directories(folder / "media", ec);
            size_t first = static_cast<size_t>(v - 1) * VOLUME_LEVELS;
            size_t size = std::min<size_t>(VOLUME_LEVELS, hashes.size() - first);
            std::vector<LevelGrid> grids;
            for (size_t k = 0; k < size; ++k) grids.push_back(opened.playable[first + k]->grid);
            // ec comes from create_directories just above; either failure stops the run.
            if (ec || !write_atomically(folder / LEVEL_FILE, format_level_file(grids))) {
                std::fprintf(stderr, "%s: cannot write the levels of %s into %s\n", me, path.c_str(), folder.c_str());
                return 1;
            }
            size_t old_size =
                first < best.levels.size() ? std::min<size_t>(VOLUME_LEVELS, best.levels.size() - first) : 0;
            bool unchanged = size == old_size && std::equal(hashes.begin() + first, hashes.begin() + first + size,
                                                            best.levels.begin() + first);
            // A volume with the same boards in the same order keeps its progress files as they
            // are.
            if (unchanged) continue;
            // The progress kept for the levels that remain: the player's place
            // is after the levels solved from the volume's first on. A level
            // new to the file does not stop it (it opens as solved and can be
            // picked in the level selection); a level that was there unsolved does.
            size_t solved_here = 0, place = 0;
            // Example: solved, new, solved, old unsolved, solved gives place 3 and solved_here 2;
            // the new level is stepped over and the old unsolved one ends the scan.
            for (size_t k = 0; k < size; ++k) {
                if (solved.count(hashes[first + k])) {
                    ++solved_here;
                    place = k + 1;
                } else if (known_before.count(hashes[first + k])) {
                    break;
                }
            }
            bool all = solved_here == size;
            for (size_t k = 0; k < size && all; ++k) all = solved.count(hashes[first + k]) > 0;
            // Never past the last level: the game would open a level the file does not hold.
            size_t kept = std::min(place, size - 1);
            // A new volume, or one without a progress file, takes its other settings from the last
            // old volume that had one; both counts are set below either way.
            VolumeProgress progress = v <= old_volumes ? settings[v - 1] : VolumeProgress();
            if (!progress.present && !settings.empty()) {
                for (const auto& s : settings)
                    if (s.present) progress = s;
            }
            const fs::path dane = folder / PROGRESS_FILE;
            // The marker is removed first so that only the outcome below decides whether the
            // volume is finished.
            fs::remove(folder / "finished", ec);
            if (all) {
                // Unlocked 1 with solved 0 is what volume_done reads as a played finale.
                progress.unlocked_level = 1;
                progress.solved_count = 0;
                write_whole_file((folder / "finished").string(), "");
            } else {
                // Otherwise the game opens after the kept levels: kept 3 sets both counts to 4.
                progress.unlocked_level = progress.solved_count = static_cast<int>(kept) + 1;
            }
            // A progress file is written only when there is a place or a setting to keep;
            // otherwise any old one is removed, so the volume starts fresh.
            if (kept > 0 || all || progress.present) write_progress(dane.string(), progress);
            else fs::remove(dane, ec);
        }
        // Volumes a shorter file no longer needs are deleted; with a new folder there are none.
        for (int v = volumes + 1; v <= old_volumes; ++v) fs::remove_all(now.folder / volume_name(v), ec);
        // The state file is written after every volume, so a run stopped earlier leaves no record
        // of the new raw hash, and the next run rebuilds.
        if (!write_known(now) || !write_atomically(now.folder / "skipped.txt", skipped)) {
            std::fprintf(stderr, "%s: cannot write %s\n", me, (now.folder / "collection.txt").c_str());
            return 1;
        }
        known = now;
        level_total = hashes.size();
    }

    // On the fast path the skipped lines come from the copy saved when the folder was made.
    if (same) read_whole_file((known.folder / "skipped.txt").string(), skipped);
    const int volumes = volume_count(level_total);
    if (volume > volumes) {
        std::fprintf(stderr, "%s: %s has %d volume%s of up to %d levels; there is no volume %d\n", me, path.c_str(),
                     volumes, volumes == 1 ? "" : "s", VOLUME_LEVELS, volume);
        return 1;
    }
    if (volume == 0) {
        volume = 1;
        for (int v = 1; v <= volumes; ++v) {
            // Sizes follow the same split into volumes as the rebuild, so the last volume may be
            // short.
            int size = static_cast<int>(std::min<size_t>(VOLUME_LEVELS, level_total - (v - 1) * VOLUME_LEVELS));
            if (!volume_done(known.folder / volume_name(v), size)) {
                volume = v;
                break;
            }
        }
    }
    print_skipped(me, path, skipped);
    // Skipped-level notes go to stderr and the volume's folder to stdout.
    std::printf("%s\n", (known.folder / volume_name(volume)).c_str());
    return 0;
}
