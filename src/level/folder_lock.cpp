#include "level/folder_lock.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <filesystem>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

// The working folder, the player's folder: locking the folder itself writes
// nothing into it, so a read-only folder locks as well as any.
constexpr const char* LOCKED_FOLDER = ".";

// Open for the life of the process; closing it would drop the lock.
static int lock_fd = -1;

void lock_player_folder() {
    if (lock_fd >= 0) return;
    int fd = open(LOCKED_FOLDER, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    // A folder that cannot be opened for reading cannot be played in either:
    // the start ends on its first file, with its own line.
    if (fd < 0) return;
    if (flock(fd, LOCK_EX | LOCK_NB) == 0) {
        lock_fd = fd;
        return;
    }
    int error = errno;
    close(fd);
    // A file system without locks: play on unguarded rather than not at all.
    if (error != EWOULDBLOCK) return;
    std::error_code failed;
    std::string folder = std::filesystem::current_path(failed).string();
    fprintf(stderr, "pelmak: the game is already running in %s; close it first (one copy at a time per folder)\n",
            failed ? "this folder" : folder.c_str());
    exit(1);
}
