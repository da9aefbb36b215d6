// The motion clip bank: every clip the auto-rigged fighter models can play, read once per run from one
// packed file and kept in its 16-bit form; sampled per bone and frame, and mapped onto a move's frames.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace velmora {

struct MoveRecord;

struct ClipVec {
    double x = 0, y = 0, z = 0;
};
struct ClipQuat {
    double x = 0, y = 0, z = 0, w = 1;
};

struct ClipRecord {
    std::string id;
    int64_t frames = 0;
    double fps = 30;
    double contact = 0;   // seconds: the moment the strike lands
    double dur = 0;       // seconds played, (frames - 1) / fps, possibly trimmed
    std::vector<int16_t> raw;
    int64_t stride = 3;   // values per frame: 3 + 4 per bone
};

class ClipBank {
public:
    static constexpr const char* PATH = "assets/anims/mixamo_clips.bin";
    static constexpr uint32_t MAX_FILE_BYTES = 64u << 20;

    // Class-wide: every model view shares the one bank.
    static inline std::vector<std::string> bones;
    static inline std::vector<ClipVec> dirs;
    static inline std::map<std::string, ClipRecord, std::less<>> clips;
    static inline bool loaded = false;

    // Reads the packaged file on the first call only; whether the bank holds a clip.
    static bool load_bank();
    static bool has_clip(std::string_view id);
    // nullptr when absent.
    static const ClipRecord* clip(std::string_view id);

    static ClipVec hips_at(const ClipRecord& c, int64_t frame);
    static ClipQuat quat_at(const ClipRecord& c, int64_t frame, int64_t bone);
    // The clip second that shows an attack clip on `move_frame` of the move: contact on the first
    // active frame, a short wind-up before it and the follow-through after.
    static double warp(const ClipRecord& c, const MoveRecord& move, int64_t move_frame);
    static double warp(const ClipRecord& c, int64_t startup, int64_t active, int64_t recovery, int64_t hits,
                       int64_t move_frame);

    // Tests and tools: forget the bank (back to unread), or read a given file as the first load would.
    static void reset();
    static bool load_file(const std::string& path);

private:
    static bool _parse(const std::string& data);
};

}  // namespace velmora
