// Reading, trimming, sampling and move-time mapping of the clip bank.
#include "game/views/clip_bank.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "platform/io/files.h"
#include "sim/move_record.h"

namespace velmora {

namespace {

// Per-clip corrections: the contact (negative: the clip's own) and the end, in seconds.
struct Trim {
    const char* id;
    double contact;
    double end;
};
constexpr Trim TRIM[] = {{"surprise_upper", 1.45, 1.8}, {"hit_legs", -1.0, 0.7}};

// A cursor over the file that never reads past its end.
struct Reader {
    const std::string& d;
    size_t at = 0;
    // Once a read fails, ok stays false and later reads give zero or empty text, so a caller can
    // read several fields and test ok once.
    bool ok = true;
    // Only checks that n bytes remain; the callers advance at themselves.
    bool take(size_t n) {
        if (!ok || d.size() - at < n) return ok = false;
        return true;
    }
    uint32_t u8() {
        if (!take(1)) return 0;
        return uint8_t(d[at++]);
    }
    uint32_t u16() {
        if (!take(2)) return 0;
        // Low byte first on any machine: bytes 2C 01 give 44 + 256 = 300.
        const uint32_t v = uint8_t(d[at]) | (uint32_t(uint8_t(d[at + 1])) << 8);
        at += 2;
        return v;
    }
    float f32() {
        if (!take(4)) return 0;
        uint32_t u = 0;
        for (int i = 0; i < 4; ++i) u |= uint32_t(uint8_t(d[at + i])) << (8 * i);
        at += 4;
        float f;
        std::memcpy(&f, &u, 4);
        return f;
    }
    std::string text() {
        const size_t n = u8();
        if (!take(n)) return {};
        std::string s = d.substr(at, n);
        at += n;
        return s;
    }
};

double lerp(double a, double b, double t) { return a + (b - a) * t; }

}  // namespace

void ClipBank::reset() {
    bones.clear();
    dirs.clear();
    clips.clear();
    loaded = false;
}

bool ClipBank::load_bank() {
    if (loaded) return !clips.empty();
    return load_file(Files::asset_path(PATH));
}

bool ClipBank::load_file(const std::string& path) {
    if (loaded) return !clips.empty();
    // Set before the read, so a missing or damaged file is not tried again: later calls return
    // false until reset() clears the flag.
    loaded = true;
    std::string data;
    if (path.empty() || !Files::read(path, data, MAX_FILE_BYTES)) return false;
    if (!_parse(data)) {
        // A damaged bank is no bank: nothing half-read is kept.
        bones.clear();
        dirs.clear();
        clips.clear();
        return false;
    }
    return !clips.empty();
}

// Collects everything in locals and fills the shared bones, dirs and clips only once the whole
// file has been accepted.
bool ClipBank::_parse(const std::string& data) {
    Reader r{data};
    if (!r.take(4) || data.compare(0, 4, "VLC1") != 0) return false;
    r.at = 4;
    const uint32_t nb = r.u16(), nc = r.u16();
    std::vector<std::string> names;
    for (uint32_t i = 0; i < nb && r.ok; ++i) names.push_back(r.text());
    std::vector<ClipVec> ds;
    for (uint32_t i = 0; i < nb && r.ok; ++i) {
        ClipVec v;
        v.x = r.f32();
        v.y = r.f32();
        v.z = r.f32();
        ds.push_back(v);
    }
    if (!r.ok) return false;
    std::map<std::string, ClipRecord, std::less<>> out;
    // Each frame holds three hip values, then four per bone: 2 bones make a stride of 11 values,
    // or 22 bytes.
    const int64_t stride = 3 + 4 * int64_t(nb);
    for (uint32_t c = 0; c < nc; ++c) {
        ClipRecord rec;
        rec.id = r.text();
        rec.frames = r.u16();
        rec.fps = r.f32();
        rec.contact = r.f32();
        rec.stride = stride;
        const size_t bytes = size_t(rec.frames) * size_t(stride) * 2;
        // This also catches a clip header cut short, because take refuses even zero bytes once ok
        // is false.
        if (!r.take(bytes)) return false;
        // A clip with no frames or no rate cannot be played; it is read past and left out.
        const bool playable = rec.frames > 0 && std::isfinite(rec.fps) && rec.fps > 0 && std::isfinite(rec.contact);
        if (playable) {
            rec.raw.resize(size_t(rec.frames) * size_t(stride));
            for (size_t i = 0; i < rec.raw.size(); ++i) {
                const size_t p = r.at + i * 2;
                rec.raw[i] = int16_t(uint16_t(uint8_t(data[p]) | (uint16_t(uint8_t(data[p + 1])) << 8)));
            }
            // Time runs between frames, so 31 frames at 30 fps last 1.0 second and a single frame
            // lasts 0.
            rec.dur = double(rec.frames - 1) / rec.fps;
        }
        r.at += bytes;
        // An unplayable clip also removes an earlier one of its id, so the last record in the file
        // decides.
        if (playable) out[rec.id] = std::move(rec);   // a later clip of the same id replaces the earlier
        else out.erase(rec.id);
    }
    for (const Trim& t : TRIM) {
        auto it = out.find(t.id);
        if (it == out.end()) continue;
        ClipRecord& c = it->second;
        // Trimming can only shorten a clip. The contact is capped after the new end is known, so a
        // trimmed clip never strikes later than it stops.
        c.dur = std::min(c.dur, t.end);
        c.contact = std::min(t.contact >= 0 ? t.contact : c.contact, c.dur);
    }
    if (out.empty()) return false;   // a bank without clips is no bank
    bones = std::move(names);
    dirs = std::move(ds);
    clips = std::move(out);
    return true;
}

bool ClipBank::has_clip(std::string_view id) { return clips.find(id) != clips.end(); }

// The pointer leads into the shared map and is dead after reset().
const ClipRecord* ClipBank::clip(std::string_view id) {
    auto it = clips.find(id);
    return it == clips.end() ? nullptr : &it->second;
}

// Frames outside the clip hold its first or last pose. Values are fixed point, 8192 to one unit,
// so 4096 reads as 0.5.
ClipVec ClipBank::hips_at(const ClipRecord& c, int64_t frame) {
    frame = std::clamp<int64_t>(frame, 0, std::max<int64_t>(0, c.frames - 1));
    const size_t at = size_t(frame * c.stride);
    if (at + 3 > c.raw.size()) return {};
    return {c.raw[at] / 8192.0, c.raw[at + 1] / 8192.0, c.raw[at + 2] / 8192.0};
}

ClipQuat ClipBank::quat_at(const ClipRecord& c, int64_t frame, int64_t bone) {
    frame = std::clamp<int64_t>(frame, 0, std::max<int64_t>(0, c.frames - 1));
    // With 2 bones the stride is 11, so bone 1 of frame 2 starts at 22 + 3 + 4 = 29.
    const size_t at = size_t(frame * c.stride + 3 + 4 * bone);
    if (bone < 0 || at + 4 > c.raw.size()) return {};
    ClipQuat q{c.raw[at] / 32767.0, c.raw[at + 1] / 32767.0, c.raw[at + 2] / 32767.0, c.raw[at + 3] / 32767.0};
    const double l = std::sqrt(q.x * q.x + q.y * q.y + q.z * q.z + q.w * q.w);
    // A stored quaternion of all zeros has no direction to normalise, so it becomes the identity.
    if (l < 1e-12) return {};
    return {q.x / l, q.y / l, q.z / l, q.w / l};
}

double ClipBank::warp(const ClipRecord& c, const MoveRecord& m, int64_t move_frame) {
    return warp(c, m.startup, m.active, m.recovery, m.hits, move_frame);
}

double ClipBank::warp(const ClipRecord& c, int64_t startup, int64_t active, int64_t recovery, int64_t hits,
                      int64_t move_frame) {
    // Each phase counts as at least one frame, which keeps the divisions below from dividing by
    // zero.
    const double su = double(std::max<int64_t>(1, startup)), ac = double(std::max<int64_t>(1, active)),
                 rc = double(std::max<int64_t>(1, recovery));
    const double ct = c.contact, d = c.dur, m = double(move_frame);
    // Multi-hit or long active phases play most of the clip while active. With contact 0.6, length
    // 1.5 and 10/12/20 frames, frame 0 shows 0.15 s, frame 10 shows 0.6, frame 22 shows 1.25 and
    // frame 42 shows 1.5.
    if (hits > 1 || ac > 8) {
        const double tail = std::max(ct, d - 0.25);
        if (m < su) return lerp(std::max(0.0, ct - 0.45), ct, m / su);
        if (m < su + ac) return lerp(ct, tail, (m - su) / ac);
        return lerp(tail, d, std::clamp((m - su - ac) / rc, 0.0, 1.0));
    }
    // A short single hit nearly freezes on the contact pose instead. With the same clip and
    // 10/4/20 frames, the active phase moves only from 0.6 to 0.68 s, and recovery then runs to
    // 1.25. Both limits stop at the clip's end.
    const double t0 = std::max(0.0, ct - 0.45), hold = std::min(0.08, d - ct), t1 = std::min(d, ct + 0.65);
    if (m < su) return lerp(t0, ct, m / su);
    if (m < su + ac) return lerp(ct, ct + hold, (m - su) / ac);
    return lerp(ct + hold, t1, std::clamp((m - su - ac) / rc, 0.0, 1.0));
}

}  // namespace velmora
