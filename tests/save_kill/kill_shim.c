// Preloaded into the game by the kill test: counts the calls on the save folder
// QH_KILL_DIR that make a save durable (write, pwrite, fsync, fdatasync,
// rename) and ends the process with SIGKILL right before the one numbered
// QH_KILL_AT, as a power cut would. With QH_KILL_TALLY set it appends one line
// per call ("write -", "fsync -", "rename TARGET", ...) to that file; a pwrite
// or fdatasync of save.log says so ("pwrite record" for a record written,
// "pwrite save.log" for one cleared, "fdatasync save.log"). With
// QH_KILL_SNAPS set, each time a save reaches its commit point (its record
// written into save.log, the journal renamed into place, or for a save of one
// file with neither, its NAME.new renamed to NAME) it copies what that save
// leaves in the folder to QH_KILL_SNAPS/N, N the number of the call: the
// files the record carries or the journal names from NAME.new, the others as
// they are.
#define _GNU_SOURCE
#include <dlfcn.h>
#include <fcntl.h>
#include <signal.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

static long calls;
static long killAt = -1;
static int tally = -1;
static int ready;

static void setUp(void) {
  if (ready) return;
  ready = 1;
  const char* at = getenv("QH_KILL_AT");
  if (at && *at) killAt = atol(at);
  const char* t = getenv("QH_KILL_TALLY");
  if (t && *t) tally = open(t, O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
}

static ssize_t (*realWrite)(int, const void*, size_t);

// Only the save folder's calls count: the folder is the one named in QH_KILL_DIR.
static int inFolder(const char* path) {
  const char* dir = getenv("QH_KILL_DIR");
  return dir && path && strncmp(path, dir, strlen(dir)) == 0;
}

// The path `fd` was opened at, into `target`; 0 when it has none.
static int fdPath(int fd, char* target, size_t size) {
  char link[64];
  snprintf(link, sizeof link, "/proc/self/fd/%d", fd);
  ssize_t n = readlink(link, target, size - 1);
  if (n <= 0) return 0;
  target[n] = 0;
  return 1;
}

static int fdInFolder(int fd) {
  char target[4096];
  return fdPath(fd, target, sizeof target) && inFolder(target);
}

// The game's writer thread makes these calls; the count stays whole whichever thread calls.
static void count(const char* what, const char* detail) {
  setUp();
  const long n = __atomic_add_fetch(&calls, 1, __ATOMIC_SEQ_CST);
  if (tally >= 0) {
    char line[4200];
    int n = snprintf(line, sizeof line, "%s %s\n", what, detail ? detail : "-");
    if (n > 0) realWrite(tally, line, (size_t)n);
  }
  if (n == killAt) raise(SIGKILL);
}

ssize_t write(int fd, const void* buf, size_t n) {
  if (!realWrite) realWrite = (ssize_t(*)(int, const void*, size_t))dlsym(RTLD_NEXT, "write");
  setUp();
  if (fd != tally && fd > 2 && fdInFolder(fd)) count("write", NULL);
  return realWrite(fd, buf, n);
}

int fsync(int fd) {
  static int (*real)(int);
  if (!real) real = (int (*)(int))dlsym(RTLD_NEXT, "fsync");
  if (!realWrite) realWrite = (ssize_t(*)(int, const void*, size_t))dlsym(RTLD_NEXT, "write");
  if (fdInFolder(fd)) count("fsync", NULL);
  return real(fd);
}

static const char* const kFiles[] = {"ints.ply",      "bools.ply",     "doubles.ply", "strings.ply",
                                     "cubesByt.ply",  "colors.ply",    "specials.ply", "rotations.ply",
                                     "unlocks.ply",   "unlocksCl.ply", "unlocksSp.ply"};

static int copyFile(const char* from, const char* to) {
  int in = open(from, O_RDONLY | O_CLOEXEC);
  if (in < 0) return 0;
  int out = open(to, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  char buf[65536];
  ssize_t n;
  while (out >= 0 && (n = read(in, buf, sizeof buf)) > 0) realWrite(out, buf, (size_t)n);
  close(in);
  if (out >= 0) close(out);
  return 1;
}

static unsigned get32(const unsigned char* p) {
  return (unsigned)p[0] | (unsigned)p[1] << 8 | (unsigned)p[2] << 16 | (unsigned)p[3] << 24;
}

// The content a save's record in save.log carries for one file, if it does.
static int fromRecord(const unsigned char* rec, size_t size, const char* name, const unsigned char** bytes,
                      size_t* n) {
  if (!rec || size < 20) return 0;
  size_t at = 16, data = 16;
  const unsigned count = get32(rec + 12);
  for (unsigned i = 0; i < count; ++i) {  // the names come first, then the contents
    if (data + 4 > size) return 0;
    data += 12 + get32(rec + data);
  }
  for (unsigned i = 0; i < count && at + 4 <= size; ++i) {
    const size_t len = get32(rec + at), fileSize = get32(rec + at + 4 + len);
    if (len == strlen(name) && memcmp(rec + at + 4, name, len) == 0) {
      if (data + fileSize > size) return 0;
      *bytes = rec + data, *n = fileSize;
      return 1;
    }
    at += 12 + len, data += fileSize;
  }
  return 0;
}

static void snapshot(const unsigned char* rec, size_t size) {
  const long commits = __atomic_load_n(&calls, __ATOMIC_SEQ_CST);
  const char* snaps = getenv("QH_KILL_SNAPS");
  const char* dir = getenv("QH_KILL_DIR");
  if (!snaps || !dir) return;
  char to[4096], from[4096];
  snprintf(to, sizeof to, "%s/%ld", snaps, commits);
  mkdir(to, 0755);
  for (size_t i = 0; i < sizeof kFiles / sizeof *kFiles; ++i) {
    snprintf(to, sizeof to, "%s/%ld/%s", snaps, commits, kFiles[i]);
    const unsigned char* bytes;
    size_t n;
    if (fromRecord(rec, size, kFiles[i], &bytes, &n)) {
      int out = open(to, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
      if (out >= 0) realWrite(out, bytes, n), close(out);
      continue;
    }
    snprintf(from, sizeof from, "%s/%s.new", dir, kFiles[i]);
    if (rec || !copyFile(from, to)) {
      snprintf(from, sizeof from, "%s/%s", dir, kFiles[i]);
      copyFile(from, to);
    }
  }
}

static int isLog(const char* path) {
  const size_t n = strlen(path), l = strlen("/save.log");
  return n >= l && strcmp(path + n - l, "/save.log") == 0;
}

static int fdIsLog(int fd) {
  char target[4096];
  return fdPath(fd, target, sizeof target) && inFolder(target) && isLog(target);
}

// save.log still carries a record: renames from NAME.new now put its files in place.
static int logHeld(void) {
  char log[4096];
  snprintf(log, sizeof log, "%s/save.log", getenv("QH_KILL_DIR"));
  int fd = open(log, O_RDONLY | O_CLOEXEC);
  if (fd < 0) return 0;
  char head[4] = {0};
  const ssize_t n = read(fd, head, sizeof head);
  close(fd);
  return n == 4 && memcmp(head, "QHSL", 4) == 0;
}

static ssize_t pwriteCounted(int fd, const void* buf, size_t n, off_t at,
                             ssize_t (*real)(int, const void*, size_t, off_t)) {
  if (!realWrite) realWrite = (ssize_t(*)(int, const void*, size_t))dlsym(RTLD_NEXT, "write");
  setUp();
  if (fd == tally || fd <= 2 || !fdInFolder(fd)) return real(fd, buf, n, at);
  const int record = at == 0 && n >= 4 && memcmp(buf, "QHSL", 4) == 0 && fdIsLog(fd);
  count("pwrite", record ? "record" : fdIsLog(fd) ? "save.log" : NULL);
  const ssize_t r = real(fd, buf, n, at);
  if (r == (ssize_t)n && record)
    snapshot((const unsigned char*)buf, n);
  return r;
}

ssize_t pwrite(int fd, const void* buf, size_t n, off_t at) {
  static ssize_t (*real)(int, const void*, size_t, off_t);
  if (!real) real = (ssize_t(*)(int, const void*, size_t, off_t))dlsym(RTLD_NEXT, "pwrite");
  return pwriteCounted(fd, buf, n, at, real);
}

ssize_t pwrite64(int fd, const void* buf, size_t n, off_t at) {
  static ssize_t (*real)(int, const void*, size_t, off_t);
  if (!real) real = (ssize_t(*)(int, const void*, size_t, off_t))dlsym(RTLD_NEXT, "pwrite64");
  return pwriteCounted(fd, buf, n, at, real);
}

int fdatasync(int fd) {
  static int (*real)(int);
  if (!real) real = (int (*)(int))dlsym(RTLD_NEXT, "fdatasync");
  if (!realWrite) realWrite = (ssize_t(*)(int, const void*, size_t))dlsym(RTLD_NEXT, "write");
  if (fdInFolder(fd)) count("fdatasync", fdIsLog(fd) ? "save.log" : NULL);
  return real(fd);
}

int rename(const char* from, const char* to) {
  static int (*real)(const char*, const char*);
  if (!real) real = (int (*)(const char*, const char*))dlsym(RTLD_NEXT, "rename");
  if (!realWrite) realWrite = (ssize_t(*)(int, const void*, size_t))dlsym(RTLD_NEXT, "write");
  if (!inFolder(to)) return real(from, to);
  count("rename", to);
  const int r = real(from, to);
  if (r != 0) return r;
  const size_t n = strlen(to), j = strlen("/save.journal"), f = strlen(from);
  char journal[4096];
  snprintf(journal, sizeof journal, "%s/save.journal", getenv("QH_KILL_DIR"));
  if (n >= j && strcmp(to + n - j, "/save.journal") == 0)
    snapshot(NULL, 0);
  else if (f > 4 && strcmp(from + f - 4, ".new") == 0 && access(journal, F_OK) != 0 && !logHeld())
    snapshot(NULL, 0);
  return r;
}
