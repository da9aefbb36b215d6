// Files: the per-user data folder, whole-file reading and atomic writing, and the packaged asset tree.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace velmora {

class Files {
public:
    // The environment variable that moves the per-user data folder (tests point it at a temporary folder).
    static constexpr const char* USER_DIR_ENV = "VELMORA_USER_DIR";
    // The environment variable that moves the packaged asset tree.
    static constexpr const char* ASSET_DIR_ENV = "VELMORA_ASSET_DIR";

    // The per-user data folder: $VELMORA_USER_DIR, else $XDG_DATA_HOME/velmora, else ~/.local/share/velmora.
    // Created on first use; "" when no folder can be found or made.
    static std::string user_dir();
    // A file in the per-user data folder (name must be a plain file name, no folders, no "..").
    static std::string user_path(std::string_view name);

    static bool exists(const std::string& path);
    static bool is_dir(const std::string& path);
    // Creates a folder and its parents; true when it exists afterwards.
    static bool make_dirs(const std::string& path);
    // Reads a whole file; false when it is missing, unreadable or larger than max_bytes.
    static bool read(const std::string& path, std::string& out, std::size_t max_bytes = 64u << 20);
    // Writes a file in place (not atomic).
    static bool write(const std::string& path, std::string_view data);
    // Writes through a temporary file in the same folder, flushed to disk, then renamed over the target,
    // so a reader sees the old content or the new one, never a part. The target is untouched on failure.
    // The temporary's name is unique to the call and created exclusively, so writers in several
    // processes never share one.
    static bool write_atomic(const std::string& path, std::string_view data);
    // Renames an unreadable file to path + ".bad" (replacing an older one) so that a fresh file can be
    // written without losing it. Returns the new path, or "" when nothing was moved.
    static std::string keep_aside(const std::string& path);
    static bool remove(const std::string& path);

    // Test hook: called after the temporary file is written and flushed and before the rename; returning
    // false makes the write fail there, as a crash at that moment would.
    static void set_before_rename_hook(std::function<bool(const std::string& tmp_path)> hook);

    // The packaged asset tree: $VELMORA_ASSET_DIR, else the configured root, else assets/ of the source
    // tree (found from the executable's folder and its parents, then from the build's source folder).
    static std::string asset_root();
    static void set_asset_root(const std::string& root);
    // A packaged path ("audio/sfx/tick_1.ogg" or "assets/audio/sfx/tick_1.ogg") as a file path, or "" when
    // it is empty, absolute or climbs out of the tree ("..").
    static std::string asset_path(std::string_view rel);
    static bool asset_exists(std::string_view rel);
    // Names in a packaged folder, sorted; folders are listed with a trailing "/" when dirs_marked is set.
    static std::vector<std::string> list_assets(std::string_view rel_folder, bool dirs_marked = false);
    // Whether a packaged path stays inside the tree: relative, no "..", no empty or "." parts, no backslash.
    static bool safe_relative(std::string_view rel);
};

}  // namespace velmora
