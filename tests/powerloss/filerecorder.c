// Preloaded into a scenario's process: logs every file operation on paths
// under $BRALVO_RECORD_DIR to $BRALVO_RECORD_LOG, with the bytes written,
// so that a test can rebuild the folder as a power cut would leave it.
// Record: "<op> <fd> <a> <b> <length> <path>\t<path2>\n" + <length> bytes.
#define _GNU_SOURCE
#include <dlfcn.h>
#include <errno.h>
#include <fcntl.h>
#include <limits.h>
#include <pthread.h>
#include <stdarg.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <sys/uio.h>
#include <unistd.h>

#define MAX_FDS 65536

// Holds the watched directory with trailing slashes stripped, so "/tmp/x//" is kept as "/tmp/x"; a
// lone "/" is left as it is, because the loop stops at length 1.
static char watched[PATH_MAX];
static size_t watchedLength;
// Stays -1 unless both environment variables are set and the log opens; underWatched and
// bralvo_record_mark test it, so without them nothing is ever logged.
static int logFd = -1;
// One flag per descriptor number: afterOpen sets it on each successful open and close clears it.
// Descriptors at or above MAX_FDS are never flagged, so their writes pass through unrecorded.
static unsigned char isWatched[MAX_FDS];
// Recursive because write and writev hold it while recordWrite calls record, which locks it again;
// a plain mutex would deadlock there.
static pthread_mutex_t lock = PTHREAD_RECURSIVE_MUTEX_INITIALIZER_NP;

// The next definition of name (libc's), typed as the header declares it.
#define REAL(name)                                                                                         \
    static __typeof__(&name) real_##name;                                                                  \
    if (!real_##name)                                                                                      \
    real_##name = (__typeof__(&name))dlsym(RTLD_NEXT, #name)

// Calls libc's write found by dlsym, not the write defined below, and loops over short writes. It
// returns -1 as soon as a call writes nothing or fails, leaving the rest of the record unwritten.
static ssize_t rawWrite(int fd, const void *data, size_t size)
{
    static ssize_t (*w)(int, const void *, size_t);
    if (!w)
        w = (ssize_t(*)(int, const void *, size_t))dlsym(RTLD_NEXT, "write");
    const char *p = data;
    while (size > 0) {
        ssize_t n = w(fd, p, size);
        if (n <= 0)
            return -1;
        p += n;
        size -= (size_t)n;
    }
    return 0;
}

// Runs when the library is loaded, before the program's main.
__attribute__((constructor)) static void startRecording(void)
{
    const char *dir = getenv("BRALVO_RECORD_DIR");
    const char *log = getenv("BRALVO_RECORD_LOG");
    if (!dir || !log)
        return;
    snprintf(watched, sizeof watched, "%s", dir);
    watchedLength = strlen(watched);
    while (watchedLength > 1 && watched[watchedLength - 1] == '/')
        watched[--watchedLength] = 0;
    static int (*o)(const char *, int, ...);
    // Opens the log through libc's open directly, so the log's own descriptor never goes through
    // afterOpen; O_APPEND adds each record at the end.
    o = (int (*)(const char *, int, ...))dlsym(RTLD_NEXT, "open");
    logFd = o(log, O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
}

// The absolute, "."/".."-free form of path (relative to dirfd).
static int absolutePath(int dirfd, const char *path, char *out)
{
    // The path is resolved by text alone; only dirfd's base is read through /proc/self/fd. It
    // returns 0 when path is null or the base cannot be read, and callers then record nothing.
    char joined[PATH_MAX * 2];
    if (!path)
        return 0;
    if (path[0] == '/') {
        snprintf(joined, sizeof joined, "%s", path);
    } else {
        char base[PATH_MAX];
        if (dirfd == AT_FDCWD) {
            if (!getcwd(base, sizeof base))
                return 0;
        } else {
            char link[64];
            snprintf(link, sizeof link, "/proc/self/fd/%d", dirfd);
            ssize_t n = readlink(link, base, sizeof base - 1);
            if (n < 0)
                return 0;
            base[n] = 0;
        }
        snprintf(joined, sizeof joined, "%s/%s", base, path);
    }
    size_t length = 0;
    const char *p = joined;
    out[0] = 0;
    // Example: cwd "/a/b" and path "../c/./d" join to "/a/b/../c/./d"; "a" and "b" give "/a/b",
    // ".." cuts back to "/a", "c" gives "/a/c", "." is skipped, and "d" gives "/a/c/d".
    while (*p) {
        while (*p == '/')
            ++p;
        const char *end = strchr(p, '/');
        size_t part = end ? (size_t)(end - p) : strlen(p);
        if (part == 0)
            break;
        if (part == 1 && p[0] == '.') {
        } else if (part == 2 && p[0] == '.' && p[1] == '.') {
            // Drops the last component and its slash; at the root length stays 0, and the result
            // becomes "/".
            while (length > 0 && out[length - 1] != '/')
                --length;
            if (length > 0)
                --length;
            out[length] = 0;
        } else if (length + part + 2 < PATH_MAX) {
            out[length++] = '/';
            memcpy(out + length, p, part);
            length += part;
            out[length] = 0;
        }
        p += part;
    }
    if (length == 0)
        strcpy(out, "/");
    return 1;
}

static int underWatched(const char *absolute)
{
    // The prefix must end at a component boundary: with "/tmp/x" watched, "/tmp/x" and "/tmp/x/f"
    // match but "/tmp/xy" does not.
    return logFd >= 0 && strncmp(absolute, watched, watchedLength) == 0
           && (absolute[watchedLength] == '/' || absolute[watchedLength] == 0);
}

static void record(const char *op, int fd, long long a, long long b, const char *path, const char *path2,
                   const void *data, size_t size)
{
    char head[PATH_MAX * 2 + 128];
    // The header line gives the payload length, so a reader can take exactly that many raw bytes
    // before the next header; a null path is written as an empty field.
    int n = snprintf(head, sizeof head, "%s %d %lld %lld %zu %s\t%s\n", op, fd, a, b, size, path ? path : "",
                     path2 ? path2 : "");
    // Header and payload are written under one lock, so records from different threads never
    // interleave.
    pthread_mutex_lock(&lock);
    rawWrite(logFd, head, (size_t)n);
    if (size)
        rawWrite(logFd, data, size);
    pthread_mutex_unlock(&lock);
}

static int watchedFd(int fd)
{
    // The bounds check comes before the table lookup, so a negative or too large fd never indexes
    // isWatched.
    return fd >= 0 && fd < MAX_FDS && isWatched[fd];
}

// Marks a point in the log (a save that returned); looked up by dlsym.
void bralvo_record_mark(const char *text)
{
    if (logFd >= 0)
        record("mark", -1, 0, 0, text, "", 0, 0);
}

// Returns fd unchanged in every case; a failed open (fd < 0) is not recorded. The flags go in
// field a. A successful open outside the folder clears any flag left on that number.
static int afterOpen(int fd, int dirfd, const char *path, int flags)
{
    char absolute[PATH_MAX];
    if (fd < 0 || fd >= MAX_FDS || !absolutePath(dirfd, path, absolute))
        return fd;
    isWatched[fd] = (unsigned char)underWatched(absolute);
    if (isWatched[fd])
        record("open", fd, flags, 0, absolute, "", 0, 0);
    return fd;
}

// Reads the variadic mode only when O_CREAT or O_TMPFILE is set, the only cases in which open
// takes one; otherwise it is 0. O_TMPFILE is compared as a whole mask because it shares bits with
// O_DIRECTORY.
#define OPEN_MODE(flags, mode)                                                                             \
    mode_t mode = 0;                                                                                       \
    if ((flags)&O_CREAT || ((flags)&O_TMPFILE) == O_TMPFILE) {                                             \
        va_list args;                                                                                      \
        va_start(args, flags);                                                                             \
        mode = va_arg(args, mode_t);                                                                       \
        va_end(args);                                                                                      \
    }

int open(const char *path, int flags, ...)
{
    OPEN_MODE(flags, mode);
    REAL(open);
    return afterOpen(real_open(path, flags, mode), AT_FDCWD, path, flags);
}

int open64(const char *path, int flags, ...)
{
    OPEN_MODE(flags, mode);
    REAL(open64);
    return afterOpen(real_open64(path, flags, mode), AT_FDCWD, path, flags);
}

int openat(int dirfd, const char *path, int flags, ...)
{
    OPEN_MODE(flags, mode);
    REAL(openat);
    return afterOpen(real_openat(dirfd, path, flags, mode), dirfd, path, flags);
}

int openat64(int dirfd, const char *path, int flags, ...)
{
    OPEN_MODE(flags, mode);
    REAL(openat64);
    return afterOpen(real_openat64(dirfd, path, flags, mode), dirfd, path, flags);
}

// Declared here so the definitions below have prototypes; these variants take no mode.
int __open_2(const char *path, int flags);
int __open64_2(const char *path, int flags);

int __open_2(const char *path, int flags)
{
    REAL(__open_2);
    return afterOpen(real___open_2(path, flags), AT_FDCWD, path, flags);
}

int __open64_2(const char *path, int flags)
{
    REAL(__open64_2);
    return afterOpen(real___open64_2(path, flags), AT_FDCWD, path, flags);
}

int creat(const char *path, mode_t mode)
{
    // Goes through the interposed open, so a creat is logged as an open with these flags.
    return open(path, O_WRONLY | O_CREAT | O_TRUNC, mode);
}

int creat64(const char *path, mode_t mode)
{
    return open(path, O_WRONLY | O_CREAT | O_TRUNC, mode);
}

int close(int fd)
{
    REAL(close);
    // The record and the cleared flag happen before the real close, whether or not that close then
    // succeeds.
    if (watchedFd(fd)) {
        record("close", fd, 0, 0, "", "", 0, 0);
        isWatched[fd] = 0;
    }
    return real_close(fd);
}

static void recordWrite(int fd, long long offset, const void *data, ssize_t written)
{
    // Only a positive count is logged: a failed or zero-byte write leaves no entry, and a short
    // write logs just the bytes written.
    if (written > 0)
        record("write", fd, offset, 0, "", "", data, (size_t)written);
}

ssize_t write(int fd, const void *data, size_t size)
{
    REAL(write);
    if (!watchedFd(fd))
        return real_write(fd, data, size);
    pthread_mutex_lock(&lock);
    // The position is read under the lock just before the write, so offset and bytes match. An
    // O_APPEND descriptor logs -1, as its data goes to the end whatever the position.
    const long long offset = (fcntl(fd, F_GETFL) & O_APPEND) ? -1 : (long long)lseek(fd, 0, SEEK_CUR);
    const ssize_t written = real_write(fd, data, size);
    recordWrite(fd, offset, data, written);
    pthread_mutex_unlock(&lock);
    return written;
}

ssize_t pwrite(int fd, const void *data, size_t size, off_t offset)
{
    REAL(pwrite);
    // The offset is given by the caller, so no lock is held here; record still locks the log.
    const ssize_t written = real_pwrite(fd, data, size, offset);
    if (watchedFd(fd))
        recordWrite(fd, offset, data, written);
    return written;
}

ssize_t pwrite64(int fd, const void *data, size_t size, off_t offset)
{
    REAL(pwrite64);
    const ssize_t written = real_pwrite64(fd, data, size, offset);
    if (watchedFd(fd))
        recordWrite(fd, offset, data, written);
    return written;
}

ssize_t writev(int fd, const struct iovec *vectors, int count)
{
    REAL(writev);
    if (!watchedFd(fd))
        return real_writev(fd, vectors, count);
    pthread_mutex_lock(&lock);
    const long long offset = (fcntl(fd, F_GETFL) & O_APPEND) ? -1 : (long long)lseek(fd, 0, SEEK_CUR);
    const ssize_t written = real_writev(fd, vectors, count);
    if (written > 0) {
        // Copies only the bytes reported written, taking the vectors in order; with parts of 3 and
        // 5 bytes and 6 written, it takes 3 from the first and 3 from the second.
        char *joined = malloc((size_t)written);
        size_t at = 0;
        for (int i = 0; i < count && at < (size_t)written; ++i) {
            size_t part = vectors[i].iov_len;
            if (part > (size_t)written - at)
                part = (size_t)written - at;
            memcpy(joined + at, vectors[i].iov_base, part);
            at += part;
        }
        recordWrite(fd, offset, joined, written);
        free(joined);
    }
    pthread_mutex_unlock(&lock);
    return written;
}

int ftruncate(int fd, off_t length)
{
    REAL(ftruncate);
    const int rc = real_ftruncate(fd, length);
    // The new length is logged in field a, and only when the call succeeds.
    if (rc == 0 && watchedFd(fd))
        record("truncate", fd, length, 0, "", "", 0, 0);
    return rc;
}

int ftruncate64(int fd, off_t length)
{
    REAL(ftruncate64);
    const int rc = real_ftruncate64(fd, length);
    if (rc == 0 && watchedFd(fd))
        record("truncate", fd, length, 0, "", "", 0, 0);
    return rc;
}

int fsync(int fd)
{
    REAL(fsync);
    const int rc = real_fsync(fd);
    // fsync and fdatasync are both logged as "sync", and only on success.
    if (rc == 0 && watchedFd(fd))
        record("sync", fd, 0, 0, "", "", 0, 0);
    return rc;
}

int fdatasync(int fd)
{
    REAL(fdatasync);
    const int rc = real_fdatasync(fd);
    if (rc == 0 && watchedFd(fd))
        record("sync", fd, 0, 0, "", "", 0, 0);
    return rc;
}

static int recordTwoPaths(int rc, const char *op, int fromDir, const char *from, int toDir, const char *to)
{
    char a[PATH_MAX], b[PATH_MAX];
    // Logged when either end is under the folder, so moves into or out of it appear too; fd is -1,
    // and the two paths fill both path fields.
    if (rc == 0 && absolutePath(fromDir, from, a) && absolutePath(toDir, to, b)
        && (underWatched(a) || underWatched(b)))
        record(op, -1, 0, 0, a, b, 0, 0);
    return rc;
}

static int recordPath(int rc, const char *op, int dir, const char *path)
{
    char a[PATH_MAX];
    // Logged only on success and only for a path inside the folder.
    if (rc == 0 && absolutePath(dir, path, a) && underWatched(a))
        record(op, -1, 0, 0, a, "", 0, 0);
    return rc;
}

int rename(const char *from, const char *to)
{
    REAL(rename);
    return recordTwoPaths(real_rename(from, to), "rename", AT_FDCWD, from, AT_FDCWD, to);
}

int renameat(int fromDir, const char *from, int toDir, const char *to)
{
    REAL(renameat);
    return recordTwoPaths(real_renameat(fromDir, from, toDir, to), "rename", fromDir, from, toDir, to);
}

int renameat2(int fromDir, const char *from, int toDir, const char *to, unsigned int flags)
{
    REAL(renameat2);
    // Any nonzero flag is logged as "rename-other" and a zero flag as a plain "rename".
    return recordTwoPaths(real_renameat2(fromDir, from, toDir, to, flags), flags ? "rename-other" : "rename",
                          fromDir, from, toDir, to);
}

int link(const char *from, const char *to)
{
    REAL(link);
    return recordTwoPaths(real_link(from, to), "link", AT_FDCWD, from, AT_FDCWD, to);
}

int linkat(int fromDir, const char *from, int toDir, const char *to, int flags)
{
    REAL(linkat);
    return recordTwoPaths(real_linkat(fromDir, from, toDir, to, flags), "link", fromDir, from, toDir, to);
}

int unlink(const char *path)
{
    REAL(unlink);
    return recordPath(real_unlink(path), "unlink", AT_FDCWD, path);
}

int unlinkat(int dir, const char *path, int flags)
{
    REAL(unlinkat);
    // With AT_REMOVEDIR the call removes a directory and is logged as "rmdir", the same as rmdir
    // below.
    return recordPath(real_unlinkat(dir, path, flags), (flags & AT_REMOVEDIR) ? "rmdir" : "unlink", dir, path);
}

int rmdir(const char *path)
{
    REAL(rmdir);
    return recordPath(real_rmdir(path), "rmdir", AT_FDCWD, path);
}

int mkdir(const char *path, mode_t mode)
{
    REAL(mkdir);
    return recordPath(real_mkdir(path, mode), "mkdir", AT_FDCWD, path);
}

int mkdirat(int dir, const char *path, mode_t mode)
{
    REAL(mkdirat);
    return recordPath(real_mkdirat(dir, path, mode), "mkdir", dir, path);
}
