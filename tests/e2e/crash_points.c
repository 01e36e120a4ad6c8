/* Preloaded into the real game: finds the calls that write the progress file
 * and ends the game at each of them in turn.
 *
 * The calls watched are those that change or sync the progress file or its
 * temporary neighbours (names starting with "dane.txt"), and the syncs of
 * their folder: opens for writing, writes, syncs, closes, renames, unlinks,
 * and the stdio calls a save could use instead. Opening and closing the
 * folder change nothing and are not points (the game also holds the folder
 * open for its lock). PELMAK_CRASH_FOLDER names the folder.
 *
 * PELMAK_CRASH_MODE:
 *   count  writes one line per watched call to PELMAK_CRASH_LOG.
 *   kill   needs PELMAK_CRASH_POINTS, the number of calls the count run saw.
 *          At the first watched call the game forks once per point: child N
 *          runs the game's own code on and is killed by SIGKILL just before
 *          its Nth watched call (the last child just after the last call).
 *          After each child the game notes what the folder holds, puts the
 *          folder back as it was at the fork, and goes on to the next point;
 *          at the end it kills itself.
 *   term   as kill, but child N is sent SIGTERM twice where it would have
 *          been killed (a stop asked for, then asked again), and ends as the
 *          game's own handling of the signals lets it.
 * Each point is one line in PELMAK_CRASH_LOG:
 *   point N before|after CALL status=killed:SIG|exit:CODE|hung file=HEX|none new=HEX|none
 */
#define _GNU_SOURCE
#include <dirent.h>
#include <dlfcn.h>
#include <errno.h>
#include <fcntl.h>
#include <limits.h>
#include <signal.h>
#include <stdarg.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/types.h>
#include <sys/uio.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

/* Descriptors at or above MAX_FD are never tracked. At most MAX_SAVED progress files are kept at
   the fork, each cut to its first MAX_BYTES bytes, which is also the amount describe reads for the
   log. */
#define MAX_FD 4096
#define MAX_SAVED 16
#define MAX_BYTES 4096

/* This is what a descriptor refers to: nothing watched, a file in the folder whose name starts
   with dane.txt, or the folder itself. */
enum { NONE, PROGRESS, FOLDER };
static char fd_kind[MAX_FD];
static char fd_name[MAX_FD][64];
/* This is the folder's resolved path. It stays empty when PELMAK_CRASH_FOLDER is unset or does not
   resolve, and then classify watches nothing. */
static char folder[PATH_MAX];
static int mode_kill, mode_term, ready;
/* calls counts watched calls in this process and carries over into each forked child, so a child's
   count goes on from the call it was forked at. limit is the call number at which a child ends. */
static long points, calls, limit;
/* is_child marks a forked child; forked keeps the parent from forking its children a second time. */
static int is_child, forked;

/* This runs once, from the first classify, so the environment is read when the game first touches
   a path. */
static void setup(void) {
    if (ready) return;
    ready = 1;
    const char* where = getenv("PELMAK_CRASH_FOLDER");
    const char* mode = getenv("PELMAK_CRASH_MODE");
    if (!where || !realpath(where, folder)) folder[0] = 0;
    mode_kill = mode && strcmp(mode, "kill") == 0;
    mode_term = mode && strcmp(mode, "term") == 0;
    const char* count = getenv("PELMAK_CRASH_POINTS");
    /* atol gives 0 for an unset or non-numeric count, and kill and term modes refuse a count of 0
       at the first watched call. */
    points = count ? atol(count) : 0;
}

/* This finds the next definition of the call after this library's own, through dlsym with
   RTLD_NEXT. The lookup is done once per place of use and cached in a static. */
#define REAL(name)                                                      \
    ({                                                                  \
        static __typeof__(&name) real_;                                 \
        if (!real_) real_ = (__typeof__(&name))dlsym(RTLD_NEXT, #name); \
        real_;                                                          \
    })

/* The log is written with raw system calls, which the watch never sees. */
static void log_line(const char* format, ...) {
    /* Each line opens, appends to and closes the log again, so the parent and every child add to
       the same file without sharing a descriptor. */
    const char* path = getenv("PELMAK_CRASH_LOG");
    if (!path) return;
    /* The buffer is sized for two hex dumps of MAX_BYTES each plus the words around them; a longer
       line is cut at the buffer's end. */
    char line[4 * MAX_BYTES + 512];
    va_list args;
    va_start(args, format);
    int length = vsnprintf(line, sizeof line, format, args);
    va_end(args);
    if (length < 0) return;
    if ((size_t)length >= sizeof line) length = sizeof line - 1;
    int fd = (int)syscall(SYS_openat, AT_FDCWD, path, O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
    if (fd < 0) return;
    syscall(SYS_write, fd, line, (size_t)length);
    syscall(SYS_close, fd);
}

/* Is `path` (relative to dirfd) the progress file, a neighbour of it, or the folder? */
static int classify(int dirfd, const char* path, char* name, size_t name_size) {
    /* Only the path's text and its parent folder are resolved. The file itself need not exist, so
       a rename's target or a file about to be created is still recognised. */
    setup();
    if (!folder[0] || !path) return NONE;
    char full[PATH_MAX * 2];
    /* A relative path with a directory descriptor is joined to that descriptor's path, read from
       /proc/self/fd. With AT_FDCWD the path stays relative, and realpath resolves it from the
       working directory. */
    if (path[0] == '/' || dirfd == AT_FDCWD) {
        snprintf(full, sizeof full, "%s", path);
    } else {
        char link[64], dir[PATH_MAX];
        snprintf(link, sizeof link, "/proc/self/fd/%d", dirfd);
        ssize_t n = readlink(link, dir, sizeof dir - 1);
        if (n < 0) return NONE;
        dir[n] = 0;
        snprintf(full, sizeof full, "%s/%s", dir, path);
    }
    char resolved[PATH_MAX];
    if (realpath(full, resolved) && strcmp(resolved, folder) == 0) {
        snprintf(name, name_size, "folder");
        return FOLDER;
    }
    /* Every base name starting with dane.txt counts, so dane.txt.new and any other neighbour are
       progress files too. */
    char* slash = strrchr(full, '/');
    const char* base = slash ? slash + 1 : full;
    if (strncmp(base, "dane.txt", 8) != 0) return NONE;
    char dir[PATH_MAX * 2];
    /* The part before the last slash must resolve to the folder. A bare name uses the working
       directory. A name just under the root, such as /dane.txt, leaves an empty part, which is
       read as /. */
    if (slash) snprintf(dir, sizeof dir, "%.*s", (int)(slash - full), full);
    else snprintf(dir, sizeof dir, ".");
    if (!realpath(dir[0] ? dir : "/", resolved) || strcmp(resolved, folder) != 0) return NONE;
    snprintf(name, name_size, "%s", base);
    return PROGRESS;
}

static int tracked(int fd) { return fd >= 0 && fd < MAX_FD && fd_kind[fd] != NONE; }

static void track(int fd, int kind, const char* name) {
    if (fd < 0 || fd >= MAX_FD) return;
    fd_kind[fd] = (char)kind;
    snprintf(fd_name[fd], sizeof fd_name[fd], "%s", name);
}

/* --- the folder as it was at the fork ------------------------------------- */

struct saved_file {
    char name[64];
    mode_t mode;
    size_t size;
    char bytes[MAX_BYTES];
};
static struct saved_file saved[MAX_SAVED];
static int saved_count;

static int progress_name(const char* name) { return strncmp(name, "dane.txt", 8) == 0; }

/* Only regular files are kept, since lstat rejects links, FIFOs and the rest. They are read with
   raw system calls so the snapshot is not itself a watched call, and their permission bits are
   kept with the bytes. */
static void remember_folder(void) {
    saved_count = 0;
    DIR* dir = opendir(folder);
    if (!dir) return;
    for (struct dirent* entry; (entry = readdir(dir)) && saved_count < MAX_SAVED;) {
        if (!progress_name(entry->d_name)) continue;
        struct saved_file* file = &saved[saved_count];
        char path[PATH_MAX * 2];
        snprintf(path, sizeof path, "%s/%s", folder, entry->d_name);
        struct stat info;
        if (lstat(path, &info) != 0 || !S_ISREG(info.st_mode)) continue;
        int fd = (int)syscall(SYS_openat, AT_FDCWD, path, O_RDONLY | O_CLOEXEC);
        if (fd < 0) continue;
        ssize_t n = syscall(SYS_read, fd, file->bytes, sizeof file->bytes);
        syscall(SYS_close, fd);
        snprintf(file->name, sizeof file->name, "%s", entry->d_name);
        file->mode = info.st_mode & 07777;
        file->size = n > 0 ? (size_t)n : 0;
        saved_count++;
    }
    closedir(dir);
}

/* Every progress-named entry is removed first, so a file the child created that the snapshot lacks
   is gone too. Then each saved file is written back whole. */
static void restore_folder(void) {
    DIR* dir = opendir(folder);
    if (dir) {
        for (struct dirent* entry; (entry = readdir(dir));) {
            if (!progress_name(entry->d_name)) continue;
            char path[PATH_MAX * 2];
            snprintf(path, sizeof path, "%s/%s", folder, entry->d_name);
            syscall(SYS_unlinkat, AT_FDCWD, path, 0);
        }
        closedir(dir);
    }
    for (int i = 0; i < saved_count; i++) {
        char path[PATH_MAX * 2];
        snprintf(path, sizeof path, "%s/%s", folder, saved[i].name);
        int fd = (int)syscall(SYS_openat, AT_FDCWD, path, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, saved[i].mode);
        if (fd < 0) continue;
        syscall(SYS_write, fd, saved[i].bytes, saved[i].size);
        /* The mode given to openat is reduced by the umask, so fchmod is what sets the saved
           permission bits exactly. */
        syscall(SYS_fchmod, fd, saved[i].mode);
        syscall(SYS_close, fd);
    }
}

/* "none", or the file's bytes in hex. */
static void describe(const char* name, char* out, size_t out_size) {
    char path[PATH_MAX * 2];
    snprintf(path, sizeof path, "%s/%s", folder, name);
    /* O_NONBLOCK keeps a FIFO in the file's place from blocking the parent. A failed open is
       reported as none. */
    int fd = (int)syscall(SYS_openat, AT_FDCWD, path, O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) {
        snprintf(out, out_size, "none");
        return;
    }
    unsigned char bytes[MAX_BYTES];
    ssize_t n = syscall(SYS_read, fd, bytes, sizeof bytes);
    syscall(SYS_close, fd);
    size_t at = 0;
    out[0] = 0;
    /* Each byte becomes two hex digits, stopping before the output runs out. A read of zero bytes
       or an error gives empty instead. */
    for (ssize_t i = 0; i < n && at + 3 < out_size; i++)
        at += (size_t)snprintf(out + at, out_size - at, "%02x", bytes[i]);
    if (n <= 0) snprintf(out, out_size, "empty");
}

/* In term mode two SIGTERMs are sent and the call goes on, so the game's own handlers decide how
   the child ends. In kill mode SIGKILL ends the process, and the pause loop never returns. */
static void end_here(void) {
    if (mode_term) {
        kill(getpid(), SIGTERM);
        kill(getpid(), SIGTERM);
        return;
    }
    kill(getpid(), SIGKILL);
    for (;;) pause();
}

/* Runs every point from here, one child each, then ends the game. */
static void fork_points(const char* call) {
    forked = 1;
    /* The snapshot is taken once, before any child runs, and every child starts from it. */
    remember_folder();
    for (long point = 1; point <= points + 1; point++) {
        pid_t child = fork();
        if (child == 0) {
            is_child = 1;
            limit = point;
            return;
        }
        int status = 0;
        const char* hung = NULL;
        if (child < 0) {
            hung = "fork-failed";
        } else {
            /* A child is a few file calls long; a minute means it never ended. */
            struct timespec started, now;
            /* The parent polls every 2 ms without blocking. A child still running after a minute
               is killed and logged as hung. */
            clock_gettime(CLOCK_MONOTONIC, &started);
            for (;;) {
                pid_t done = waitpid(child, &status, WNOHANG);
                if (done == child) break;
                clock_gettime(CLOCK_MONOTONIC, &now);
                if (now.tv_sec - started.tv_sec > 60) {
                    kill(child, SIGKILL);
                    waitpid(child, &status, 0);
                    hung = "hung";
                    break;
                }
                struct timespec nap = {0, 2000000};
                nanosleep(&nap, NULL);
            }
        }
        char verdict[32];
        if (hung) snprintf(verdict, sizeof verdict, "%s", hung);
        else if (WIFSIGNALED(status)) snprintf(verdict, sizeof verdict, "killed:%d", WTERMSIG(status));
        else snprintf(verdict, sizeof verdict, "exit:%d", WEXITSTATUS(status));
        /* These buffers are static, which keeps two hex dumps of MAX_BYTES off the stack. */
        static char file[2 * MAX_BYTES + 8], temporary[2 * MAX_BYTES + 8];
        describe("dane.txt", file, sizeof file);
        describe("dane.txt.new", temporary, sizeof temporary);
        /* Points up to the count end before a call, and the extra one ends after the last. Only
           the first point can name its call, since the parent has seen no other. */
        log_line("point %ld %s %s status=%s file=%s new=%s\n", point, point <= points ? "before" : "after",
                 point == 1 ? call : "-", verdict, file, temporary);
        /* The folder goes back to the snapshot before the next fork, so each point starts from the
           same files. */
        restore_folder();
    }
    log_line("done\n");
    /* The parent ends itself rather than returning, so the game's code past this call runs only in
       the children. */
    kill(getpid(), SIGKILL);
    for (;;) pause();
}

/* Called before each watched call with its description. */
static void before(const char* what) {
    calls++;
    /* The first watched call in kill or term mode turns the parent into the forking driver. With
       no count given, it logs that and ends the game instead. */
    if (!is_child && !forked && (mode_kill || mode_term)) {
        if (points <= 0) {
            log_line("no points given\n");
            kill(getpid(), SIGKILL);
        }
        fork_points(what);
    }
    /* In count mode every watched call is numbered in the log; the highest number is what a kill
       or term run takes as PELMAK_CRASH_POINTS. */
    if (!is_child && !mode_kill && !mode_term) log_line("call %ld %s\n", calls, what);
    if (is_child && calls == limit) end_here();
}

static void after(void) {
    /* Only the extra last child stops here, once call number points has run. For example, with
       points 3, child 4 runs calls 1 to 3 and is ended as the third returns. */
    if (is_child && limit > points && calls == points) end_here();
}

/* --- the calls ------------------------------------------------------------ */

static int writes(int flags) { return (flags & (O_WRONLY | O_RDWR | O_CREAT | O_TRUNC | O_APPEND)) != 0; }

/* A progress file counts only when opened with a writing flag, so a read-only open is neither a
   point nor tracked. The folder counts whatever the flags, so its later syncs can be named. */
static int watched_open(int dirfd, const char* path, int flags, char* what, size_t what_size, char* name) {
    int kind = classify(dirfd, path, name, 64);
    if (kind == PROGRESS && writes(flags)) {
        snprintf(what, what_size, "open(%s)", name);
        return PROGRESS;
    }
    if (kind == FOLDER) {
        snprintf(what, what_size, "open(folder)");
        return FOLDER;
    }
    return NONE;
}

/* Opened silently; only its syncs are points. */
static int folder_open(int kind) { return kind == FOLDER; }

static int open_common(int dirfd, const char* path, int flags, mode_t mode) {
    char what[128], name[64];
    int kind = watched_open(dirfd, path, flags, what, sizeof what, name);
    /* A folder open is the one watched open that is not a point, yet its descriptor is still
       tracked. */
    int point = kind != NONE && !folder_open(kind);
    if (point) before(what);
    /* The raw openat call does not pass through the open wrappers here again. */
    int fd = (int)syscall(SYS_openat, dirfd, path, flags, mode);
    if (kind != NONE) track(fd, kind, name);
    if (point) after();
    return fd;
}

/* The mode is read only when O_CREAT or O_TMPFILE asks for one, since only then is the variadic
   argument present. O_TMPFILE shares bits with O_DIRECTORY, so it is tested as a whole. */
#define MODE_ARG(flags)                                          \
    mode_t mode = 0;                                             \
    if (((flags)&O_CREAT) || ((flags)&O_TMPFILE) == O_TMPFILE) { \
        va_list args;                                            \
        va_start(args, flags);                                   \
        mode = va_arg(args, mode_t);                             \
        va_end(args);                                            \
    }

int open(const char* path, int flags, ...) {
    MODE_ARG(flags)
    return open_common(AT_FDCWD, path, flags, mode);
}
int open64(const char* path, int flags, ...) {
    MODE_ARG(flags)
    return open_common(AT_FDCWD, path, flags, mode);
}
int openat(int dirfd, const char* path, int flags, ...) {
    MODE_ARG(flags)
    return open_common(dirfd, path, flags, mode);
}
int openat64(int dirfd, const char* path, int flags, ...) {
    MODE_ARG(flags)
    return open_common(dirfd, path, flags, mode);
}
int __open_2(const char* path, int flags) { return open_common(AT_FDCWD, path, flags, 0); }
int __open64_2(const char* path, int flags) { return open_common(AT_FDCWD, path, flags, 0); }
int __openat_2(int dirfd, const char* path, int flags) { return open_common(dirfd, path, flags, 0); }
/* creat is handled as an open with write, create and truncate. */
int creat(const char* path, mode_t mode) { return open_common(AT_FDCWD, path, O_WRONLY | O_CREAT | O_TRUNC, mode); }
int creat64(const char* path, mode_t mode) { return open_common(AT_FDCWD, path, O_WRONLY | O_CREAT | O_TRUNC, mode); }

/* A label and the name the descriptor was opened under, such as write(dane.txt.new), describe the
   point; after follows the real call. */
#define FD_CALL(label, fd, real_call)                                  \
    do {                                                               \
        int watched = tracked(fd);                                     \
        if (watched) {                                                 \
            char what[128];                                            \
            snprintf(what, sizeof what, "%s(%s)", label, fd_name[fd]); \
            before(what);                                              \
        }                                                              \
        __typeof__(real_call) result = real_call;                      \
        if (watched) after();                                          \
        return result;                                                 \
    } while (0)

/* Every positional and gathered write is labelled write in the log. */
ssize_t write(int fd, const void* data, size_t size) { FD_CALL("write", fd, REAL(write)(fd, data, size)); }
ssize_t pwrite(int fd, const void* data, size_t size, off_t at) {
    FD_CALL("write", fd, REAL(pwrite)(fd, data, size, at));
}
ssize_t pwrite64(int fd, const void* data, size_t size, off_t at) {
    FD_CALL("write", fd, REAL(pwrite64)(fd, data, size, at));
}
ssize_t writev(int fd, const struct iovec* parts, int count) { FD_CALL("write", fd, REAL(writev)(fd, parts, count)); }
int fsync(int fd) { FD_CALL("fsync", fd, REAL(fsync)(fd)); }
int fdatasync(int fd) { FD_CALL("fsync", fd, REAL(fdatasync)(fd)); }
int fchmod(int fd, mode_t mode) { FD_CALL("fchmod", fd, REAL(fchmod)(fd, mode)); }
int ftruncate(int fd, off_t size) { FD_CALL("ftruncate", fd, REAL(ftruncate)(fd, size)); }
int ftruncate64(int fd, off_t size) { FD_CALL("ftruncate", fd, REAL(ftruncate64)(fd, size)); }

/* Closing the folder is silent and only forgets it. A progress file's close is a point, and its
   kind is cleared first, so a descriptor number reused later starts untracked. */
int close(int fd) {
    if (tracked(fd) && fd_kind[fd] == FOLDER) {
        fd_kind[fd] = NONE;
        return REAL(close)(fd);
    }
    int watched = tracked(fd);
    if (watched) {
        char what[128];
        snprintf(what, sizeof what, "close(%s)", fd_name[fd]);
        before(what);
        fd_kind[fd] = NONE;
    }
    int result = REAL(close)(fd);
    if (watched) after();
    return result;
}

/* Either path lying in the folder makes the call a point. The other side shows as elsewhere, as in
   rename(dane.txt.new,elsewhere) for a move out of the folder. */
static int path_call(const char* label, int dirfd, const char* path, int dirfd2, const char* path2, char* what,
                     size_t what_size) {
    char name[64] = "", name2[64] = "";
    int kind = classify(dirfd, path, name, sizeof name);
    int kind2 = path2 ? classify(dirfd2, path2, name2, sizeof name2) : NONE;
    if (kind == NONE && kind2 == NONE) return 0;
    if (path2) snprintf(what, what_size, "%s(%s,%s)", label, kind ? name : "elsewhere", kind2 ? name2 : "elsewhere");
    else snprintf(what, what_size, "%s(%s)", label, name);
    return 1;
}

#define PATH_CALL(label, dirfd, path, dirfd2, path2, real_call)                        \
    do {                                                                               \
        char what[256];                                                                \
        int watched = path_call(label, dirfd, path, dirfd2, path2, what, sizeof what); \
        if (watched) before(what);                                                     \
        int result = real_call;                                                        \
        if (watched) after();                                                          \
        return result;                                                                 \
    } while (0)

int rename(const char* from, const char* to) {
    PATH_CALL("rename", AT_FDCWD, from, AT_FDCWD, to, REAL(rename)(from, to));
}
int renameat(int fromfd, const char* from, int tofd, const char* to) {
    PATH_CALL("rename", fromfd, from, tofd, to, REAL(renameat)(fromfd, from, tofd, to));
}
int renameat2(int fromfd, const char* from, int tofd, const char* to, unsigned flags) {
    PATH_CALL("rename", fromfd, from, tofd, to, REAL(renameat2)(fromfd, from, tofd, to, flags));
}
int unlink(const char* path) { PATH_CALL("unlink", AT_FDCWD, path, 0, NULL, REAL(unlink)(path)); }
int unlinkat(int dirfd, const char* path, int flags) {
    PATH_CALL("unlink", dirfd, path, 0, NULL, REAL(unlinkat)(dirfd, path, flags));
}
int remove(const char* path) { PATH_CALL("unlink", AT_FDCWD, path, 0, NULL, REAL(remove)(path)); }
int link(const char* from, const char* to) { PATH_CALL("link", AT_FDCWD, from, AT_FDCWD, to, REAL(link)(from, to)); }
/* Only the new link's own path is checked, since the target text is not a file the call changes. */
int symlink(const char* from, const char* to) { PATH_CALL("symlink", AT_FDCWD, to, 0, NULL, REAL(symlink)(from, to)); }

/* stdio: a save through a FILE reaches the disk in fwrite, fflush or fclose. */
static FILE* watched_files[64];
/* Up to 64 watched streams can be open at once; a further progress stream goes untracked. */
static char watched_names[64][64];

static int file_slot(FILE* file) {
    for (int i = 0; i < 64; i++)
        if (file && watched_files[i] == file) return i;
    return -1;
}

/* A mode containing w, a or + counts as writing, so r+ is watched too. The point comes before the
   real fopen, the stream is remembered only if the open succeeded, and after runs either way. */
static FILE* fopen_common(FILE* (*real)(const char*, const char*), const char* path, const char* how) {
    char name[64];
    int kind = classify(AT_FDCWD, path, name, sizeof name);
    int writing = how && (strchr(how, 'w') || strchr(how, 'a') || strchr(how, '+'));
    char what[128];
    if (kind == PROGRESS && writing) {
        snprintf(what, sizeof what, "fopen(%s)", name);
        before(what);
    }
    FILE* file = real(path, how);
    if (kind == PROGRESS && writing) {
        for (int i = 0; i < 64 && file; i++)
            if (!watched_files[i]) {
                watched_files[i] = file;
                snprintf(watched_names[i], sizeof watched_names[i], "%s", name);
                break;
            }
        after();
    }
    return file;
}
FILE* fopen(const char* path, const char* how) { return fopen_common(REAL(fopen), path, how); }
FILE* fopen64(const char* path, const char* how) { return fopen_common(REAL(fopen64), path, how); }

/* A stream is matched by pointer; a null stream never matches and goes straight to the real call. */
#define FILE_CALL(label, file, real_call)                                      \
    do {                                                                       \
        int slot = file_slot(file);                                            \
        if (slot >= 0) {                                                       \
            char what[128];                                                    \
            snprintf(what, sizeof what, "%s(%s)", label, watched_names[slot]); \
            before(what);                                                      \
        }                                                                      \
        __typeof__(real_call) result = real_call;                              \
        if (slot >= 0) after();                                                \
        return result;                                                         \
    } while (0)

size_t fwrite(const void* data, size_t size, size_t count, FILE* file) {
    FILE_CALL("fwrite", file, REAL(fwrite)(data, size, count, file));
}
int fputs(const char* text, FILE* file) { FILE_CALL("fputs", file, REAL(fputs)(text, file)); }
int fflush(FILE* file) { FILE_CALL("fflush", file, REAL(fflush)(file)); }
int fclose(FILE* file) {
    int slot = file_slot(file);
    if (slot >= 0) {
        char what[128];
        snprintf(what, sizeof what, "fclose(%s)", watched_names[slot]);
        before(what);
        /* The slot is freed before the real fclose, so a later stream that gets the same pointer
           starts unwatched. */
        watched_files[slot] = NULL;
    }
    int result = REAL(fclose)(file);
    if (slot >= 0) after();
    return result;
}
