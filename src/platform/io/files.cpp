// Files: per-user folder, atomic writes, keeping damaged files aside, and the packaged asset tree.
#include "platform/io/files.h"
#include "platform/io/web_store.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <mutex>
#include <random>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace velmora {

namespace {

// Locates the per-user folder and the packaged assets, and does the reading and writing below them
// with POSIX calls. A save through write_atomic goes to a new temporary file, is flushed, passes
// the optional hook and is then renamed over the target, after which the folder is flushed as
// well. Failures come back as false or an empty string. This mutex guards the two globals below,
// the hook and the asset root, which are the state the functions share.
std::mutex g_mutex;
std::function<bool(const std::string&)> g_before_rename;
std::string g_asset_root;  // configured root; empty = find it

// An unset variable and an empty one look the same to callers. The null test matters because a
// std::string must not be built from a null pointer.
std::string env(const char* name) {
    const char* v = std::getenv(name);
    return v ? std::string(v) : std::string();
}

// A bare name such as "a.cfg" has no parent, so "." is returned and the current folder can be
// opened.
std::string parent_of(const std::string& path) {
    fs::path p(path);
    return p.has_parent_path() ? p.parent_path().string() : std::string(".");
}

// A rename changes the folder, not the file, so the folder needs its own flush before the new name
// is sure to survive a power loss.
bool fsync_dir(const std::string& dir) {
    int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return false;
    ::fsync(fd);
    ::close(fd);
    return true;
}

bool write_all(int fd, std::string_view data) {
    const char* p = data.data();
    std::size_t left = data.size();
    while (left > 0) {
        // write may take fewer bytes than asked, so the loop moves on by what was accepted. A call
        // interrupted by a signal is simply repeated.
        ssize_t n = ::write(fd, p, left);
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        p += n;
        left -= static_cast<std::size_t>(n);
    }
    return true;
}

// "<path>.<pid>.<count><random>.tmp": unique across processes (pid), threads and calls (count), and
// across a pid reused after a crash left a temporary behind (random; O_EXCL retries anyway).
std::string unique_temp_name(const std::string& path) {
    static std::atomic<std::uint64_t> count{0};
    static const std::uint64_t salt = std::random_device{}();
    std::uint64_t n = count.fetch_add(1, std::memory_order_relaxed);
    // The mask leaves 24 bits, which fill exactly the six hex digits of %06llx.
    std::uint64_t r = (salt ^ (n * 0x9E3779B97F4A7C15ull)) & 0xFFFFFF;
    // Even 20 characters for the pid and 20 for the count, plus six hex digits, two dots, ".tmp"
    // and the final zero, make 53, so the name is not cut.
    char tail[64];
    std::snprintf(tail, sizeof tail, ".%ld.%llu%06llx.tmp", static_cast<long>(::getpid()),
                  static_cast<unsigned long long>(n), static_cast<unsigned long long>(r));
    return path + tail;
}

std::string find_asset_root() {
    std::error_code ec;
    fs::path exe = fs::read_symlink("/proc/self/exe", ec);
    if (!ec) {
        // The executable lives in a build folder inside the source tree (build/velmora, build/bench/x).
        for (fs::path dir = exe.parent_path(); !dir.empty(); dir = dir.parent_path()) {
            // For /src/build/bench/x this tries /src/build/bench/assets, /src/build/assets and
            // then /src/assets; the nearest match wins.
            if (fs::is_directory(dir / "assets", ec)) return (dir / "assets").string();
            // The parent of "/" is "/" again, so without this stop the climb would not end.
            if (dir == dir.root_path()) break;
        }
    }
    // Relative to the working directory, used when the link cannot be read or no parent holds an
    // assets folder.
    return "assets";
}

}  // namespace

std::string Files::user_dir() {
    std::string dir = env(USER_DIR_ENV);
    if (dir.empty()) {
        std::string xdg = env("XDG_DATA_HOME");
        // A relative XDG_DATA_HOME is ignored, as it would make the data folder depend on the
        // working directory.
        if (!xdg.empty() && xdg[0] == '/') {
            dir = xdg + "/velmora";
        } else {
            std::string home = env("HOME");
            if (home.empty()) return "";
            dir = home + "/.local/share/velmora";
        }
    }
    if (!make_dirs(dir)) return "";
    return dir;
}

std::string Files::user_path(std::string_view name) {
    // With '/', "." and ".." refused, the result names an entry directly inside the user folder.
    if (name.empty() || name.find('/') != std::string_view::npos || name == "." || name == "..") return "";
    std::string dir = user_dir();
    if (dir.empty()) return "";
    return dir + "/" + std::string(name);
}

bool Files::exists(const std::string& path) {
    std::error_code ec;
    return !path.empty() && fs::exists(path, ec);
}

bool Files::is_dir(const std::string& path) {
    std::error_code ec;
    return !path.empty() && fs::is_directory(path, ec);
}

bool Files::make_dirs(const std::string& path) {
    if (path.empty()) return false;
    std::error_code ec;
    fs::create_directories(path, ec);
    // The folder's presence decides, not the result of create_directories, which is also false
    // when the folder was already there.
    return fs::is_directory(path, ec);
}

bool Files::read(const std::string& path, std::string& out, std::size_t max_bytes) {
    out.clear();
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return false;
    struct stat st {};
    // Folders and devices are refused, and a file that is too large is turned away before any of
    // it is read. A size equal to max_bytes is accepted.
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || static_cast<std::size_t>(st.st_size) > max_bytes) {
        ::close(fd);
        return false;
    }
    out.reserve(static_cast<std::size_t>(st.st_size));
    char buf[65536];
    for (;;) {
        ssize_t n = ::read(fd, buf, sizeof buf);
        if (n < 0) {
            if (errno == EINTR) continue;
            ::close(fd);
            out.clear();
            return false;
        }
        if (n == 0) break;
        // Checked again while reading, because the file can grow after fstat. On failure out is
        // emptied, so callers never see part of a file.
        if (out.size() + static_cast<std::size_t>(n) > max_bytes) {
            ::close(fd);
            out.clear();
            return false;
        }
        out.append(buf, static_cast<std::size_t>(n));
    }
    ::close(fd);
    return true;
}

bool Files::write(const std::string& path, std::string_view data) {
    // O_TRUNC empties the old file at once, so a failure after this point loses its content;
    // write_atomic avoids that.
    int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) return false;
    bool ok = write_all(fd, data);
    // close stands on the left of && so that it runs even when writing failed.
    ok = (::close(fd) == 0) && ok;
    return ok;
}

bool Files::write_atomic(const std::string& path, std::string_view data) {
    if (path.empty()) return false;
    // A name of this write's own, created exclusively: two processes saving the same file each write
    // a whole temporary of their own, and whichever renames last wins with a complete file.
    std::string tmp;
    int fd = -1;
    for (int attempt = 0; attempt < 16 && fd < 0; ++attempt) {
        tmp = unique_temp_name(path);
        fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
        // Only a name already taken is worth another try; other errors would most likely repeat.
        if (fd < 0 && errno != EEXIST) return false;
    }
    if (fd < 0) return false;
    bool ok = write_all(fd, data);
    // The data must reach the disk before the rename. Otherwise a crash could leave the target's
    // name on a file whose content was never stored.
    ok = ok && ::fsync(fd) == 0;
    ok = (::close(fd) == 0) && ok;
    if (ok) {
        std::function<bool(const std::string&)> hook;
        {
            std::lock_guard<std::mutex> lock(g_mutex);
            // Copied under the lock and called after it is released, so a hook may itself use
            // functions here that take g_mutex.
            hook = g_before_rename;
        }
        if (hook && !hook(tmp)) ok = false;
    }
    // The temporary sits beside the target and so normally on the same file system, where rename
    // replaces the target in one step.
    if (ok) ok = ::rename(tmp.c_str(), path.c_str()) == 0;
    if (!ok) {
        ::unlink(tmp.c_str());
        return false;
    }
    fsync_dir(parent_of(path));
    WebStore::persist();
    return true;
}

std::string Files::keep_aside(const std::string& path) {
    if (!exists(path)) return "";
    const std::string bad = path + ".bad";
    // rename replaces an existing ".bad" file, so only the latest damaged copy is kept.
    if (::rename(path.c_str(), bad.c_str()) != 0) return "";
    fsync_dir(parent_of(path));
    return bad;
}

bool Files::remove(const std::string& path) {
    std::error_code ec;
    return fs::remove(path, ec);
}

void Files::set_before_rename_hook(std::function<bool(const std::string&)> hook) {
    std::lock_guard<std::mutex> lock(g_mutex);
    g_before_rename = std::move(hook);
}

std::string Files::asset_root() {
    // Read on each call and not stored, so the variable overrides the configured root at any time.
    std::string from_env = env(ASSET_DIR_ENV);
    if (!from_env.empty()) return from_env;
    std::lock_guard<std::mutex> lock(g_mutex);
    // The search result is stored, so it runs once. set_asset_root("") clears it and makes the
    // next call search again.
    if (g_asset_root.empty()) g_asset_root = find_asset_root();
    return g_asset_root;
}

void Files::set_asset_root(const std::string& root) {
    std::lock_guard<std::mutex> lock(g_mutex);
    g_asset_root = root;
}

bool Files::safe_relative(std::string_view rel) {
    if (rel.empty() || rel.front() == '/' || rel.find('\\') != std::string_view::npos ||
        rel.find('\0') != std::string_view::npos)
        return false;
    std::size_t start = 0;
    // The "<=" gives a trailing slash its last, empty part: for "audio/" start reaches 6, the
    // size, and that part is accepted. In "audio//x" the empty part ends at 6 of 8, so the path is
    // refused.
    while (start <= rel.size()) {
        std::size_t end = rel.find('/', start);
        if (end == std::string_view::npos) end = rel.size();
        std::string_view part = rel.substr(start, end - start);
        // A trailing "/" (an empty last part) names a folder and is allowed; other empty parts are not.
        if (part.empty() && end != rel.size()) return false;
        if (part == "." || part == "..") return false;
        start = end + 1;
    }
    return true;
}

std::string Files::asset_path(std::string_view rel) {
    // The prefix is removed before the check, so "assets/../x" is judged as "../x" and refused.
    if (rel.substr(0, 7) == "assets/") rel.remove_prefix(7);
    else if (rel == "assets") rel = "";
    // An empty path, "assets" and "assets/" all mean the root folder itself.
    if (rel.empty()) return asset_root();
    if (!safe_relative(rel)) return "";
    return asset_root() + "/" + std::string(rel);
}

bool Files::asset_exists(std::string_view rel) {
    std::string p = asset_path(rel);
    return !p.empty() && exists(p);
}

std::vector<std::string> Files::list_assets(std::string_view rel_folder, bool dirs_marked) {
    std::vector<std::string> names;
    std::string dir = asset_path(rel_folder);
    std::error_code ec;
    if (dir.empty() || !fs::is_directory(dir, ec)) return names;
    for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
        std::string name = it->path().filename().string();
        if (name.empty() || name[0] == '.') continue;
        if (dirs_marked && it->is_directory(ec)) name += "/";
        names.push_back(std::move(name));
    }
    // Directory iteration has no defined order; sorting makes the list the same on every run.
    std::sort(names.begin(), names.end());
    return names;
}

}  // namespace velmora
