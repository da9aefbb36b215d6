// Writes the game's stand-in sounds as Ogg Vorbis: every effect bank variant synthesised from noise,
// tones and envelopes, the fighters' shouts and the announcer's lines spoken by espeak-ng (a formant
// shout when espeak-ng is not installed), and one short loopable pentatonic piece per music track.
// The file list comes from the sound player's own tables. Build and run through tools/make_sounds.sh.
//   make_sounds OUT_ROOT [--only=PREFIX] [--no-speech]
// OUT_ROOT is the folder that holds audio/ (the packaged tree, assets/).
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include <vorbis/vorbisfile.h>

#include "game/sound/sound_tables.h"
#include "ogg_encode.h"

// Synthesises mono float buffers at one fixed rate and encodes each as an Ogg Vorbis file. main
// walks the sound player's tables in four passes (effects, voices, announcer, music), skips paths
// the filter rejects, and hands each finished buffer to write_ogg_unclipped, which encodes,
// decodes and may write again more quietly. The generators add layers into a buffer, then level it
// and fade its edges where needed, in that order. Randomness comes from a generator seeded by the
// asset's own name, so a change to one asset leaves the others alone, but adding or lengthening a
// random layer shifts the later draws in the same asset. Speech depends on the shared flag
// g_speech, which the first unusable espeak-ng run turns off for the rest of the run.
extern char** environ;

namespace {

// Samples from espeak-ng are copied in without resampling, so this has to equal the rate it
// delivers; any other value would shift the pitch and length of speech. The fixed sample counts in
// trim_silence also assume it.
constexpr int RATE = 22050;
constexpr double PI = 3.14159265358979323846;

// ------------------------------------------------------------------ small deterministic helpers

struct Rand {
    // The generator's whole state. The shifts and xors in next() can never leave zero, so the
    // constructor multiplies and offsets the seed: seed 0 starts from the added constant, not from
    // zero.
    uint64_t s;
    explicit Rand(uint64_t seed) : s(seed * 0x9E3779B97F4A7C15ull + 0x632BE59BD9B4E019ull) {}
    uint64_t next() {
        s ^= s >> 12;
        s ^= s << 25;
        s ^= s >> 27;
        return s * 0x2545F4914F6CDD1Dull;
    }
    // Keeps the top 53 bits, as many as a double holds exactly, and divides by 2^53. The result
    // runs from 0 up to but not including 1.
    double uni() { return static_cast<double>(next() >> 11) * (1.0 / 9007199254740992.0); }
    double range(double a, double b) { return a + (b - a) * uni(); }
    double noise() { return uni() * 2.0 - 1.0; }
    // n must be positive, since it is the divisor of the remainder. pick(5) gives 0 to 4, which
    // the melody walk turns into steps of -2 to 2.
    int pick(int n) { return static_cast<int>(next() % static_cast<uint64_t>(n)); }
};

// The result depends only on the bytes of the string, unlike std::hash, whose values may differ
// between libraries. It seeds the sounds and forms the stream serials, so changing a constant here
// changes the output files. The unsigned char stops bytes above 127 from being sign-extended
// before the xor.
uint64_t hash_of(const std::string& s) {
    uint64_t h = 1469598103934665603ull;
    for (unsigned char c : s) h = (h ^ c) * 1099511628211ull;
    return h;
}

struct Buf {
    std::vector<float> s;
    // The extra sample means that even a zero or negative length gives a buffer of one sample.
    // 0.25 s is 5512.5 samples, cut to 5512, plus one: 5513. Code that needs an exact length, such
    // as a music loop, has to resize afterwards.
    explicit Buf(double seconds = 0.0) : s(static_cast<std::size_t>(std::max(0.0, seconds) * RATE) + 1, 0.0f) {}
    double seconds() const { return static_cast<double>(s.size()) / RATE; }
    // Samples outside the buffer are dropped without an error, so a generator may run past the end
    // and the buffer length decides where the tail stops. The thud in "ko", for example, lasts
    // 0.22 * 6 = 1.32 s in a buffer of 1.1 s.
    void add(long i, double v) {
        if (i >= 0 && i < static_cast<long>(s.size())) s[static_cast<std::size_t>(i)] += static_cast<float>(v);
    }
};

// Amplitude over the life of a layer, u from 0 to 1.
using Shape = std::function<double(double u)>;

// Rises in a straight line to 1 at attack_frac, then decays exponentially to exp(-curve) at u = 1,
// about 0.0025 for the default curve of 6. attack_frac must stay below 1 or the decay divides by
// zero. It is a share of the layer, so a longer layer also gets a slower attack.
Shape perc(double attack_frac, double curve = 6.0) {
    return [=](double u) {
        if (u < attack_frac) return u / attack_frac;
        return std::exp(-curve * (u - attack_frac) / (1.0 - attack_frac));
    };
}
// A quarter sine up to 1 at the peak, then a squared cosine down to 0 at u = 1. Both halves meet
// at 1, so there is no step, provided peak lies between 0 and 1.
Shape bell_shape(double peak = 0.4) {
    return [=](double u) { return u < peak ? std::sin(0.5 * PI * u / peak) : std::pow(std::cos(0.5 * PI * (u - peak) / (1.0 - peak)), 2.0); };
}
// A squared rise keeps the start quiet and the fall is linear. With peak 0.8, u = 0.4 gives 0.5 *
// 0.5 = 0.25 and u = 0.9 gives 1 - 0.1 / 0.2 = 0.5.
Shape swell(double peak = 0.8) {
    return [=](double u) { return u < peak ? std::pow(u / peak, 2.0) : std::max(0.0, 1.0 - (u - peak) / (1.0 - peak)); };
}
// Full level from u = 0.05 to u = 0.9, with straight ramps on both sides so that a sustained tone
// starts and stops without a click.
Shape flat_shape() {
    return [](double u) { return std::min({1.0, u * 20.0, (1.0 - u) * 10.0}); };
}

enum class F { lp, bp, hp, none };

// A state-variable filter whose cutoff glides exponentially from f0 to f1.
struct Svf {
    // The filter's memory, carried from one sample to the next. A signal path needs its own Svf:
    // sharing one between two bands would mix their states, which is why formant_shout and the
    // roars keep two.
    double lo = 0, band = 0;
    double run(double x, double f, double q, F type) {
        // Limits the cutoff to 20 to 9922.5 Hz. The coefficient below grows with the cutoff and
        // would make the feedback unstable if it rose too far, so callers may pass glides that
        // overshoot.
        f = std::clamp(f, 20.0, RATE * 0.45);
        // The angle is halved because two steps run for each input sample. At 1000 Hz this gives
        // about 0.142, at the upper limit about 1.30.
        const double g = 2.0 * std::sin(PI * f / RATE * 0.5);
        const double damp = 1.0 / std::max(q, 0.5);
        for (int k = 0; k < 2; ++k) {  // two half steps keep it stable near the top
            lo += g * band;
            double hi = x - lo - damp * band;
            band += g * hi;
            // The output is taken only on the second step, after both state variables have moved
            // on twice. Returning on the first would run the filter at half the intended cutoff.
            if (k == 1) {
                if (type == F::lp) return lo;
                if (type == F::bp) return band;
                if (type == F::hp) return hi;
            }
        }
        return x;
    }
};

// Filtered noise with a gliding cutoff. The glide is a ratio raised to u, so 400 to 1600 Hz passes
// 800 Hz halfway; f0 must therefore be nonzero and f1 must have the same sign. One random number
// is drawn for each sample, even one that falls outside the buffer, so a new duration changes all
// random layers that follow. A duration under one sample draws and adds nothing.
void noise(Buf& b, Rand& r, double t0, double dur, double amp, Shape sh, F type, double f0, double f1, double q = 1.0) {
    Svf svf;
    const long n = static_cast<long>(dur * RATE), start = static_cast<long>(t0 * RATE);
    for (long i = 0; i < n; ++i) {
        const double u = static_cast<double>(i) / n;
        const double f = f0 * std::pow(f1 / f0, u);
        double x = r.noise();
        double y = type == F::none ? x : svf.run(x, f, q, type);
        if (type == F::bp) y *= std::sqrt(q);  // keep narrow bands audible
        b.add(start + i, amp * sh(u) * y);
    }
}

enum class W { sine, tri, saw, square };

// The phase counts cycles, not radians, and subtracting the floor wraps negative values as well.
// Output stays within -1 to 1. Triangle and saw begin at -1, the square at 1 and the sine at 0, so
// the first three rely on the envelope for a soft start.
double wave(W w, double ph) {
    ph -= std::floor(ph);
    switch (w) {
        case W::sine: return std::sin(2.0 * PI * ph);
        case W::tri: return ph < 0.5 ? 4.0 * ph - 1.0 : 3.0 - 4.0 * ph;
        case W::saw: return 2.0 * ph - 1.0;
        case W::square: return ph < 0.5 ? 1.0 : -1.0;
    }
    return 0.0;
}

// A tone gliding exponentially from f0 to f1, with optional vibrato (depth in semitones).
void tone(Buf& b, double t0, double dur, double amp, Shape sh, W w, double f0, double f1, double vib_hz = 0.0,
          double vib_st = 0.0) {
    // Phase is summed sample by sample. Computing it as frequency times time would make the
    // waveform jump whenever the glide or the vibrato changes the frequency.
    double ph = 0.0;
    const long n = static_cast<long>(dur * RATE), start = static_cast<long>(t0 * RATE);
    for (long i = 0; i < n; ++i) {
        const double u = static_cast<double>(i) / n;
        double f = f0 * std::pow(f1 / f0, u);
        // Twelve semitones double the frequency, so a depth of 0.3 swings it by 2^(0.3 / 12),
        // about 1.7 percent either way. A rate of 0 skips the step.
        if (vib_hz > 0) f *= std::pow(2.0, vib_st / 12.0 * std::sin(2.0 * PI * vib_hz * i / RATE));
        ph += f / RATE;
        b.add(start + i, amp * sh(u) * wave(w, ph));
    }
}

// A struck body: a low sine with a fast pitch drop (kicks, thuds, drums).
void thud(Buf& b, double t0, double amp, double f_hi, double f_lo, double decay) {
    double ph = 0.0;
    // decay is a time constant, not a length. The body runs for six of them, by which point
    // exp(-6) leaves about 0.25 percent of the level, too little for the cut to be heard.
    const long n = static_cast<long>(decay * 6.0 * RATE), start = static_cast<long>(t0 * RATE);
    for (long i = 0; i < n; ++i) {
        const double t = static_cast<double>(i) / RATE;
        // The pitch falls with a time constant of 0.3 of the decay, so it settles while the body
        // is still loud. From 120 to 32 Hz with decay 0.22, the pitch is 32 + 88 / e, about 64 Hz,
        // after 66 ms.
        const double f = f_lo + (f_hi - f_lo) * std::exp(-t / (decay * 0.3));
        ph += f / RATE;
        // The first factor reaches 1 after 0.5 ms, a ramp just long enough to avoid a click while
        // the strike still sounds instant.
        const double a = std::min(1.0, t * 2000.0) * std::exp(-t / decay);
        b.add(start + i, amp * a * std::sin(2.0 * PI * ph));
    }
}

// Inharmonic partials with their own decays: metal, bells, gongs.
void partials(Buf& b, double t0, double amp, double f, const std::vector<std::pair<double, double>>& ratio_amp,
              double decay, double shimmer = 0.0) {
    // The position in the list sets how long a partial rings, not its ratio: with decay 0.22 the
    // first four get 0.22, 0.147, 0.11 and 0.088 s. Lists therefore run from low to high, so that
    // the bright partials die first. No filter follows, so f times the highest ratio must stay
    // below half of RATE; "parry" reaches 1250 * 5.8 = 7250 Hz.
    for (std::size_t k = 0; k < ratio_amp.size(); ++k) {
        const double fk = f * ratio_amp[k].first, ak = ratio_amp[k].second;
        const double dk = decay / (1.0 + 0.5 * static_cast<double>(k));
        const long n = static_cast<long>(dk * 6.0 * RATE), start = static_cast<long>(t0 * RATE);
        for (long i = 0; i < n; ++i) {
            const double t = static_cast<double>(i) / RATE;
            // A slow wobble in level, at 1.5 Hz for the first partial, 2.5 Hz for the second and
            // so on. The differing rates keep the partials from swelling together. It can lift a
            // partial to 1 + shimmer times its level.
            const double beat = 1.0 + shimmer * std::sin(2.0 * PI * (1.5 + k) * t);
            b.add(start + i, amp * ak * beat * std::min(1.0, t * 3000.0) * std::exp(-t / dk) * std::sin(2.0 * PI * fk * t));
        }
    }
}

// Random short clicks: crackles, grit, debris.
void crackle(Buf& b, Rand& r, double t0, double dur, double per_second, double amp, double f_lo, double f_hi) {
    // At least one click is made, however short the span: 0.05 s at 300 a second gives 15. Clicks
    // start anywhere inside the span and last up to 12 ms, so the last may end slightly after it.
    const int count = std::max(1, static_cast<int>(dur * per_second));
    for (int k = 0; k < count; ++k) {
        const double t = t0 + r.uni() * dur;
        const double len = r.range(0.002, 0.012);
        noise(b, r, t, len, amp * r.range(0.3, 1.0), perc(0.05, 5.0), F::bp, r.range(f_lo, f_hi), r.range(f_lo, f_hi), 3.0);
    }
}

// Karplus-Strong string: plucked instruments.
void pluck(Buf& b, Rand& r, double t0, double f, double amp, double dur, double bright = 0.5) {
    // The length of the delay line sets the pitch in whole samples: 330 Hz needs 66.8 and gets 66,
    // and the averaging below adds about half a sample more. High notes are tuned more coarsely
    // for this reason. The minimum of 2 keeps a neighbour to average with.
    const int period = std::max(2, static_cast<int>(RATE / f));
    std::vector<double> line(static_cast<std::size_t>(period));
    // One period of noise is the pluck itself. The number of smoothing passes that follow falls as
    // bright rises: 0.7 gives 3 - 2 = 1 pass, and 0.5 gives 3 - 1 = 2.
    for (auto& v : line) v = r.noise();
    // A softer excitation for darker strings.
    for (int k = 0; k < 3 - static_cast<int>(bright * 3); ++k)
        for (int i = 1; i < period; ++i) line[static_cast<std::size_t>(i)] = 0.5 * (line[static_cast<std::size_t>(i)] + line[static_cast<std::size_t>(i - 1)]);
    const long n = static_cast<long>(dur * RATE), start = static_cast<long>(t0 * RATE);
    const double keep = 0.996 - 0.004 * (1.0 - bright);
    std::size_t idx = 0;
    for (long i = 0; i < n; ++i) {
        const std::size_t nx = (idx + 1) % line.size();
        const double v = line[idx];
        // Replacing a sample by the average of itself and its neighbour removes a little treble on
        // each trip round the line, so the string darkens as it fades. keep must stay below 1,
        // otherwise the lowest part of the sound would not die away. The old value was read into v
        // first and is what gets played.
        line[idx] = keep * 0.5 * (line[idx] + line[nx]);
        idx = nx;
        // The string may still be ringing when the note ends, so the last 20 ms ramp down to avoid
        // a click.
        const double fade = std::min(1.0, (n - i) / (0.02 * RATE));
        b.add(start + i, amp * v * fade);
    }
}

void gain_to_peak(Buf& b, double peak_db) {
    float peak = 0.0f;
    for (float v : b.s) peak = std::max(peak, std::fabs(v));
    if (peak <= 0.0f) return;
    const double g = std::pow(10.0, peak_db / 20.0) / peak;
    for (float& v : b.s) v = static_cast<float>(v * g);
}

void soft_clip(Buf& b, double drive) {
    for (float& v : b.s) v = static_cast<float>(std::tanh(v * drive) / std::tanh(drive));
}

// Scales the first and the last sample to exactly 0 when the fade spans at least one sample. A
// fade of 0 seconds makes its loop empty, so the division by a or z is never reached. Fades longer
// than the buffer are cut to its length.
void fade_edges(Buf& b, double in_s, double out_s) {
    const long n = static_cast<long>(b.s.size());
    const long a = static_cast<long>(in_s * RATE), z = static_cast<long>(out_s * RATE);
    for (long i = 0; i < std::min(a, n); ++i) b.s[static_cast<std::size_t>(i)] *= static_cast<float>(i) / a;
    for (long i = 0; i < std::min(z, n); ++i) b.s[static_cast<std::size_t>(n - 1 - i)] *= static_cast<float>(i) / z;
}

// A few early reflections and a short tail: a hall for the announcer and big impacts.
void room(Buf& b, double wet, double size) {
    // The added tail of 1.2 * size seconds is longer than the latest reflection, which arrives
    // 0.211 / 0.25 * size after the sound, so no echo is cut. For size 0.3 the echoes come between
    // 37 and 253 ms and the buffer grows by 0.36 s.
    Buf out(b.seconds() + size * 1.2);
    for (std::size_t i = 0; i < b.s.size(); ++i) out.s[i] = b.s[i];
    const double taps[][2] = {{0.031, 0.5}, {0.047, 0.4}, {0.071, 0.33}, {0.103, 0.26}, {0.149, 0.2}, {0.211, 0.14}};
    for (const auto& t : taps) {
        const long d = static_cast<long>(t[0] * size / 0.25 * RATE);
        // Reads from the untouched input, not from out, so the reflections do not echo one
        // another. Their sum can exceed the dry peak, which is why callers level the sound after
        // this.
        for (std::size_t i = 0; i < b.s.size(); ++i) out.add(static_cast<long>(i) + d, wet * t[1] * b.s[i]);
    }
    b = std::move(out);
}

void trim_silence(Buf& b, float threshold) {
    std::size_t a = 0, z = b.s.size();
    while (a < z && std::fabs(b.s[a]) < threshold) ++a;
    while (z > a && std::fabs(b.s[z - 1]) < threshold) --z;
    // Hands back 220 samples (10 ms) before the first loud sample and up to 440 (20 ms) after the
    // last, so soft consonants and endings are not clipped off. If no sample reaches the
    // threshold, both indices stand at the end and the last 220 samples of quiet remain.
    a = a > 220 ? a - 220 : 0;
    z = std::min(b.s.size(), z + 440);
    b.s = std::vector<float>(b.s.begin() + static_cast<long>(a), b.s.begin() + static_cast<long>(z));
    // Only an empty input gets here with nothing left. A tenth of a second of silence gives the
    // later steps and the encoder something to work on.
    if (b.s.empty()) b.s.assign(RATE / 10, 0.0f);
}

// ------------------------------------------------------------------ Ogg Vorbis writing

bool write_ogg(const std::string& path, const std::string& name, const Buf& b, float quality) {
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    FILE* out = std::fopen(path.c_str(), "wb");
    if (!out) return false;
    auto samples = [&](float** buf, long first, long n) {
        // The encoder asks for n samples starting at first, and they go into channel 0 because the
        // stream is mono. Clamping stops values beyond full scale from entering the encoder.
        for (long i = 0; i < n; ++i) buf[0][i] = std::clamp(b.s[static_cast<std::size_t>(first + i)], -1.0f, 1.0f);
    };
    // A serial from the packaged name keeps every run's bytes the same.
    const bool encoded = encode_ogg(out, 1, RATE, quality, static_cast<int>(hash_of(name) & 0x7fffffff),
                                    "VELMORA generated stand-in (tools/make_sounds.sh)", static_cast<long>(b.s.size()),
                                    samples);
    const bool ok = encoded && std::ferror(out) == 0;
    // fclose stands first so that the file is closed even when encoding has failed. Its result
    // counts too, because buffered data may only reach the disk here and a full disk would show up
    // at this point.
    return std::fclose(out) == 0 && ok;
}

// The loudest sample of a written file as a decoder hears it: lossy coding overshoots peaks.
double decoded_peak(const std::string& path) {
    OggVorbis_File vf;
    // A file that cannot be opened as Vorbis reports 2.0. That is above the caller's limit, so it
    // is handled like a clipping file and written again.
    if (ov_fopen(path.c_str(), &vf) != 0) return 2.0;
    double peak = 0.0;
    float** pcm = nullptr;
    int section = 0;
    long n;
    // Zero marks the end of the stream and a negative value an error; both stop the loop. The
    // library owns the memory behind pcm and reuses it on the next call, so the samples are
    // examined at once and not freed here.
    while ((n = ov_read_float(&vf, &pcm, 4096, &section)) > 0)
        for (long i = 0; i < n; ++i) peak = std::max(peak, static_cast<double>(std::fabs(pcm[0][i])));
    ov_clear(&vf);
    return peak;
}

// Writes the file, and again a little quieter while its decoded peaks would clip.
bool write_ogg_unclipped(const std::string& path, const std::string& name, Buf b, float quality) {
    for (int tries = 0; tries < 4; ++tries) {
        if (!write_ogg(path, name, b, quality)) return false;
        const double peak = decoded_peak(path);
        if (peak <= 0.97) return true;
        // Aims for 0.93 although 0.97 passes, since encoding the quieter signal moves the peaks
        // again. A decoded peak of 1.05 gives a gain of 0.93 / 1.05, about 0.886.
        for (float& v : b.s) v = static_cast<float>(v * 0.93 / peak);
    }
    // Reached after four writes. The result says that a file was written, not that its peak ended
    // below the limit.
    return true;
}

// ------------------------------------------------------------------ speech through espeak-ng

bool g_speech = true;

// Runs espeak-ng (no shell; the texts are the tool's own) and reads the WAV it writes to stdout.
bool espeak(const std::string& text, const std::string& voice, int pitch, int speed, Buf& out) {
    // False after --no-speech or after an earlier unusable run, so the remaining lines go straight
    // to the synthetic shout without starting a process.
    if (!g_speech) return false;
    int fds[2];
    if (pipe(fds) != 0) return false;
    posix_spawn_file_actions_t fa;
    posix_spawn_file_actions_init(&fa);
    // These actions run in the child in the order they are added: its stdout becomes the write end
    // of the pipe, the read end is closed, and stderr goes to /dev/null so that its messages do
    // not mix with the tool's own.
    posix_spawn_file_actions_adddup2(&fa, fds[1], 1);
    posix_spawn_file_actions_addclose(&fa, fds[0]);
    posix_spawn_file_actions_addopen(&fa, 2, "/dev/null", 0, 0);
    const std::string p = std::to_string(pitch), s = std::to_string(speed);
    std::vector<std::string> args = {"espeak-ng", "--stdout", "-v", voice, "-p", p, "-s", s, "-a", "180", text};
    // The pointers refer to the strings inside args, so args must stay alive and unchanged until
    // the process has been spawned. The null pointer at the end marks the end of the list.
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    pid_t pid = 0;
    const int rc = posix_spawnp(&pid, "espeak-ng", &fa, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&fa);
    // The parent has to drop its write end before reading. While it stays open, read() never
    // reports the end of the data and the loop below would hang.
    close(fds[1]);
    std::string bytes;
    if (rc == 0) {
        char chunk[8192];
        ssize_t got;
        while ((got = read(fds[0], chunk, sizeof chunk)) > 0) bytes.append(chunk, static_cast<std::size_t>(got));
        // The wait comes after the pipe has been read to its end. A child whose output fills the
        // pipe blocks until someone reads, so waiting first could leave both sides stuck. Output
        // from a run that did not exit with 0 is discarded, even if some audio arrived.
        int status = 0;
        waitpid(pid, &status, 0);
        if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) bytes.clear();
    }
    close(fds[0]);
    // espeak-ng writes 16-bit mono at 22050 Hz; the sizes in its header are placeholders on a pipe.
    const auto data = bytes.find("data");
    if (bytes.size() < 44 || bytes.compare(0, 4, "RIFF") != 0 || data == std::string::npos) {
        // Two kinds of failure are told apart. If the program did not start, failed or sent
        // nothing, speech is switched off for the whole run with a single message. If it sent
        // bytes that are not a WAV, only this line falls back.
        if (rc != 0 || bytes.empty()) {
            static bool told = false;
            if (!told) std::fprintf(stderr, "make_sounds: espeak-ng is not usable; speech falls back to synthetic shouts\n");
            told = true;
            g_speech = false;
        }
        return false;
    }
    out.s.clear();
    // Skips the 4-byte chunk tag and its 4-byte size, then reads to the end of the received bytes.
    // Building the value from two bytes, low one first, works whatever the byte order of the host,
    // and a lone last byte is ignored. Bytes 00 80 give -32768, which becomes -1.0.
    for (std::size_t i = data + 8; i + 1 < bytes.size(); i += 2) {
        int16_t v = static_cast<int16_t>(static_cast<uint8_t>(bytes[i]) | (static_cast<uint8_t>(bytes[i + 1]) << 8));
        out.s.push_back(static_cast<float>(v) / 32768.0f);
    }
    return !out.s.empty();
}

// A vowel shout from a buzz through two formants: the fallback without a speech synthesiser.
Buf formant_shout(Rand& r, double f0, double dur, double rise) {
    Buf b(dur);
    Svf f1, f2;
    double ph = 0.0;
    const long n = static_cast<long>(dur * RATE);
    // The two formant centres are drawn once for the shout, so the vowel holds still while the
    // pitch moves, and different seeds give slightly different vowels.
    const double fa = r.range(650, 850), fb = r.range(1100, 1400);
    for (long i = 0; i < n; ++i) {
        const double u = static_cast<double>(i) / n;
        // The pitch follows half a sine and returns to f0 at the end. With f0 190, a rise of 0.25
        // peaks near 237 Hz, while the -0.2 used for "hurt" dips to about 152 Hz. A one percent
        // vibrato at 5.5 Hz lies on top.
        const double f = f0 * (1.0 + rise * std::sin(PI * u)) * (1.0 + 0.01 * std::sin(2 * PI * 5.5 * i / RATE));
        ph += f / RATE;
        const double src = wave(W::saw, ph) + 0.15 * r.noise();
        const double y = f1.run(src, fa, 6.0, F::bp) + 0.6 * f2.run(src, fb, 8.0, F::bp);
        b.s[static_cast<std::size_t>(i)] = static_cast<float>(y * perc(0.08, 3.0)(u));
    }
    return b;
}

// ------------------------------------------------------------------ effects

// One variant of a bank. The variant number shifts pitches and timings so no two sound alike.
Buf effect(const std::string& bank, int variant) {
    // The seed depends only on the bank and the variant, so an effect comes out the same whether
    // the whole set or a filtered part is built. The multiplier spreads the seeds of neighbouring
    // variants.
    Rand r(hash_of(bank) + static_cast<uint64_t>(variant) * 7919u);
    const double v = 1.0 + 0.07 * (variant - 2);  // 0.93, 1.0, 1.07
    // A placeholder that the branches below replace with a buffer of their own length. A name that
    // matches none of them leaves this second of silence.
    Buf b(1.0);
    auto starts = [&](const char* p) { return bank.rfind(p, 0) == 0; };

    if (starts("swing_")) {
        // A filtered whoosh; heavier kinds are lower and longer.
        std::map<std::string, std::array<double, 4>> k = {
            {"swing_punch", {0.16, 700, 1800, 1.5}}, {"swing_kick", {0.24, 450, 1300, 1.3}},
            {"swing_staff", {0.30, 900, 2600, 4.0}}, {"swing_claw", {0.18, 1500, 4200, 1.6}},
            {"swing_palm", {0.20, 380, 900, 1.0}},   {"swing_throw", {0.42, 250, 700, 0.9}}};
        // Holds length in seconds, start and end of the band in Hz, and q. Variant 1 of
        // "swing_punch" is 0.16 * 0.93 = 0.149 s long and sweeps from 651 to 1674 Hz. An unlisted
        // name would read as four zeros, which makes the noise loop empty and the sound silent.
        auto p = k[bank];
        b = Buf(p[0] * v + 0.05);
        noise(b, r, 0.0, p[0] * v, 1.0, bell_shape(0.45), F::bp, p[1] * v, p[2] * v, p[3]);
        if (bank == "swing_staff") tone(b, 0.0, p[0] * v, 0.15, bell_shape(0.5), W::sine, 520 * v, 780 * v);
        if (bank == "swing_claw") crackle(b, r, 0.05, p[0] * 0.6, 60, 0.3, 3000, 6000);
        if (bank == "swing_throw") noise(b, r, 0.05, 0.3, 0.3, bell_shape(0.3), F::hp, 2500, 2500, 0.7);
        gain_to_peak(b, -3.0);
    } else if (starts("hit_")) {
        // Any name other than the light and medium ones gets tier 2. As the tier rises from 0 to 2
        // the thud starts lower (260, 200, 140 Hz before v) and the buffer grows (0.15, 0.30, 0.45
        // s).
        const int tier = bank == "hit_light" ? 0 : bank == "hit_medium" ? 1 : 2;
        b = Buf(0.15 + 0.15 * tier);
        thud(b, 0.0, 0.9, (260 - 60 * tier) * v, (110 - 25 * tier) * v, 0.025 + 0.03 * tier);
        noise(b, r, 0.0, 0.03 + 0.03 * tier, 0.8, perc(0.02, 7.0), F::hp, 1800 * v, 900, 0.8);
        if (tier >= 1) noise(b, r, 0.0, 0.08 + 0.05 * tier, 0.5, perc(0.02, 5.0), F::lp, 1200, 300, 0.9);
        if (tier == 2) {
            crackle(b, r, 0.0, 0.05, 300, 0.5, 1500, 5000);
            soft_clip(b, 2.5);
        }
        gain_to_peak(b, -1.0);
    } else if (starts("imp_")) {
        if (bank == "imp_staff") {
            b = Buf(0.25);
            // A q of 12 makes the band so narrow that the noise takes on a pitch, like struck
            // wood. The second band, an octave higher, adds the knock's brightness.
            noise(b, r, 0.0, 0.12, 1.0, perc(0.01, 8.0), F::bp, 850 * v, 700 * v, 12.0);
            noise(b, r, 0.0, 0.08, 0.6, perc(0.01, 8.0), F::bp, 1700 * v, 1500 * v, 10.0);
            thud(b, 0.0, 0.4, 200 * v, 120 * v, 0.02);
        } else if (bank == "imp_claw") {
            b = Buf(0.25);
            for (int k = 0; k < 3; ++k)
                noise(b, r, 0.035 * k, 0.06, 0.8, perc(0.05, 5.0), F::hp, 3500 * v, 1800 * v, 1.2);
            thud(b, 0.0, 0.4, 220, 120, 0.02);
        } else if (bank == "imp_kick") {
            b = Buf(0.3);
            thud(b, 0.0, 1.0, 170 * v, 70 * v, 0.04);
            noise(b, r, 0.0, 0.05, 0.6, perc(0.02, 6.0), F::bp, 1400 * v, 800, 1.5);
        } else if (bank == "imp_palm") {
            b = Buf(0.22);
            noise(b, r, 0.0, 0.05, 1.0, perc(0.01, 9.0), F::hp, 2200 * v, 1500, 0.8);
            thud(b, 0.0, 0.5, 180 * v, 100 * v, 0.025);
        } else if (bank == "imp_special") {
            b = Buf(0.6);
            thud(b, 0.0, 1.0, 140 * v, 50 * v, 0.08);
            noise(b, r, 0.0, 0.45, 0.5, perc(0.02, 5.0), F::bp, 3000 * v, 800, 2.0);
            tone(b, 0.0, 0.45, 0.25, perc(0.02, 4.0), W::tri, 440 * v, 880 * v);
        } else {  // imp_super
            // Any other name that starts with "imp_" ends up here too. The clip comes before the
            // room so that the reflections are copies of the finished sound, and the shared gain
            // step follows because they can raise the peak.
            b = Buf(1.0);
            thud(b, 0.0, 1.0, 110 * v, 38 * v, 0.16);
            noise(b, r, 0.0, 0.9, 0.7, perc(0.01, 4.0), F::lp, 2500, 150, 0.9);
            partials(b, 0.02, 0.2, 320 * v, {{1.0, 1.0}, {2.76, 0.6}, {5.4, 0.4}}, 0.25, 0.2);
            soft_clip(b, 2.0);
            room(b, 0.4, 0.3);
        }
        gain_to_peak(b, -1.0);
    } else if (bank == "block") {
        b = Buf(0.25);
        thud(b, 0.0, 0.8, 240 * v, 130 * v, 0.03);
        noise(b, r, 0.0, 0.06, 0.7, perc(0.01, 8.0), F::bp, 1200 * v, 900 * v, 3.0);
        noise(b, r, 0.004, 0.02, 0.4, perc(0.05, 6.0), F::hp, 4000, 4000, 0.7);
        gain_to_peak(b, -2.0);
    } else if (bank == "parry") {
        b = Buf(0.8);
        // The pitch does not use v, so the variants differ only in their noise burst. The ratios
        // are not whole numbers, which makes the strike sound like metal rather than a musical
        // note.
        partials(b, 0.0, 0.5, 1250, {{1.0, 1.0}, {2.41, 0.5}, {3.9, 0.35}, {5.8, 0.2}}, 0.22, 0.1);
        noise(b, r, 0.0, 0.02, 0.6, perc(0.05, 6.0), F::hp, 5000, 5000, 0.7);
        gain_to_peak(b, -2.0);
    } else if (bank == "ko") {
        b = Buf(1.1);
        thud(b, 0.0, 1.0, 120, 32, 0.22);
        noise(b, r, 0.0, 0.6, 0.6, perc(0.01, 5.0), F::lp, 1800, 120, 0.9);
        partials(b, 0.0, 0.25, 110, {{1.0, 1.0}, {1.51, 0.5}, {2.03, 0.4}}, 0.4, 0.3);
        soft_clip(b, 1.8);
        room(b, 0.5, 0.35);
        gain_to_peak(b, -1.0);
    } else if (bank == "seal") {
        b = Buf(1.4);
        partials(b, 0.0, 0.5, 392, {{1.0, 1.0}, {2.0, 0.5}, {2.52, 0.4}, {3.0, 0.3}, {4.2, 0.2}}, 0.55, 0.15);
        partials(b, 0.12, 0.35, 587.3, {{1.0, 1.0}, {2.0, 0.4}, {3.0, 0.2}}, 0.45, 0.1);
        gain_to_peak(b, -2.0);
    } else if (bank == "tick") {
        b = Buf(0.05);
        tone(b, 0.0, 0.035, 0.8, perc(0.05, 7.0), W::tri, 1500, 1400);
        gain_to_peak(b, -4.0);
    } else if (bank == "good") {
        b = Buf(0.45);
        tone(b, 0.0, 0.18, 0.6, perc(0.04, 4.0), W::tri, 659.3, 659.3);
        tone(b, 0.1, 0.3, 0.6, perc(0.04, 4.0), W::tri, 987.8, 987.8);
        gain_to_peak(b, -3.0);
    } else if (bank == "perfect") {
        b = Buf(0.7);
        // A rising major arpeggio, its notes 60 ms apart, so each one is still ringing when the
        // next begins.
        const double notes[] = {784.0, 987.8, 1174.7, 1568.0};
        for (int k = 0; k < 4; ++k) partials(b, 0.06 * k, 0.4, notes[k], {{1.0, 1.0}, {2.0, 0.3}, {3.01, 0.15}}, 0.18);
        crackle(b, r, 0.2, 0.4, 40, 0.12, 6000, 9000);
        gain_to_peak(b, -3.0);
    } else if (bank == "crack") {
        b = Buf(0.45);
        noise(b, r, 0.0, 0.05, 1.0, perc(0.01, 7.0), F::hp, 2500 * v, 1500, 0.8);
        crackle(b, r, 0.0, 0.3, 160, 0.7, 800, 4500);
        thud(b, 0.0, 0.4, 160, 80, 0.03);
        gain_to_peak(b, -2.0);
    } else if (bank == "floor") {
        b = Buf(0.5);
        thud(b, 0.0, 1.0, 130 * v, 48 * v, 0.07);
        noise(b, r, 0.0, 0.35, 0.4, perc(0.03, 4.0), F::lp, 1500, 300, 0.8);
        crackle(b, r, 0.02, 0.2, 80, 0.25, 1500, 4000);
        gain_to_peak(b, -2.0);
    } else if (bank == "wall") {
        b = Buf(0.55);
        thud(b, 0.0, 1.0, 150 * v, 60 * v, 0.06);
        noise(b, r, 0.0, 0.12, 0.6, perc(0.01, 6.0), F::bp, 900 * v, 500, 2.0);
        crackle(b, r, 0.03, 0.35, 90, 0.35, 600, 3000);
        gain_to_peak(b, -2.0);
    } else if (starts("e_metal_shing")) {
        b = Buf(0.7);
        noise(b, r, 0.0, 0.6, 0.5, perc(0.03, 4.0), F::bp, 5000 * v, 3000 * v, 6.0);
        partials(b, 0.0, 0.3, 2100 * v, {{1.0, 1.0}, {1.47, 0.6}, {2.09, 0.4}}, 0.25, 0.3);
        gain_to_peak(b, -3.0);
    } else if (starts("e_metal_clang")) {
        b = Buf(0.8);
        partials(b, 0.0, 0.6, 520 * v, {{1.0, 1.0}, {2.76, 0.7}, {5.40, 0.5}, {8.93, 0.3}}, 0.28, 0.2);
        noise(b, r, 0.0, 0.03, 0.7, perc(0.02, 6.0), F::hp, 3000, 3000, 0.8);
        gain_to_peak(b, -2.0);
    } else if (bank == "e_fire_roar") {
        b = Buf(0.9);
        noise(b, r, 0.0, 0.85, 1.0, swell(0.35), F::lp, 400 * v, 1600 * v, 1.2);
        crackle(b, r, 0.1, 0.7, 50, 0.3, 1500, 4000);
        gain_to_peak(b, -2.0);
    } else if (bank == "e_fire_crackle") {
        b = Buf(0.6);
        noise(b, r, 0.0, 0.55, 0.25, bell_shape(0.3), F::lp, 900, 600, 0.8);
        crackle(b, r, 0.0, 0.5, 90 * v, 0.9, 1200, 5000);
        gain_to_peak(b, -2.0);
    } else if (bank == "e_fire_whoomp") {
        b = Buf(0.6);
        noise(b, r, 0.0, 0.55, 1.0, perc(0.12, 4.0), F::lp, 150 * v, 2200 * v, 1.5);
        thud(b, 0.0, 0.5, 90, 50, 0.08);
        gain_to_peak(b, -2.0);
    } else if (bank == "e_wood_creak") {
        b = Buf(0.6);
        // Stick-slip: a train of pulses whose rate wanders.
        double t = 0.0;
        // The gap between pulses is drawn again each time, between 9.1 and 14.3 ms before v
        // shortens or stretches it. It is always positive, so the loop ends. The sine in the level
        // swells the creak and dies away towards 0.5 s.
        while (t < 0.5) {
            noise(b, r, t, 0.006, 0.8 * std::sin(PI * t / 0.5), perc(0.1, 6.0), F::bp, 900 * v, 700 * v, 8.0);
            t += 1.0 / r.range(70.0, 110.0) / v;
        }
        gain_to_peak(b, -3.0);
    } else if (bank == "e_wood_leaf") {
        b = Buf(0.5);
        for (int k = 0; k < 14; ++k)
            noise(b, r, r.uni() * 0.4, 0.05, 0.5, bell_shape(0.5), F::hp, 3000 * v, 5000 * v, 0.8);
        gain_to_peak(b, -4.0);
    } else if (bank == "e_wood_bamboo") {
        b = Buf(0.4);
        noise(b, r, 0.0, 0.25, 1.0, perc(0.01, 7.0), F::bp, 420 * v, 400 * v, 18.0);
        noise(b, r, 0.0, 0.15, 0.5, perc(0.01, 7.0), F::bp, 1150 * v, 1100 * v, 14.0);
        gain_to_peak(b, -2.0);
    } else if (bank == "e_water_splash") {
        b = Buf(0.7);
        noise(b, r, 0.0, 0.5, 1.0, perc(0.03, 4.0), F::bp, 2500 * v, 900 * v, 1.2);
        for (int k = 0; k < 8; ++k) {
            const double t = 0.05 + r.uni() * 0.45, f = r.range(800, 2200);
            // A short sine that slides up to 1.8 times its pitch in 30 ms is heard as a drop.
            // Eight of them are scattered over the noise.
            tone(b, t, 0.03, 0.25, perc(0.1, 4.0), W::sine, f, f * 1.8);
        }
        gain_to_peak(b, -2.0);
    } else if (bank == "e_water_rush") {
        b = Buf(0.9);
        noise(b, r, 0.0, 0.85, 1.0, swell(0.5), F::bp, 700 * v, 1500 * v, 0.9);
        noise(b, r, 0.0, 0.85, 0.3, swell(0.5), F::hp, 4000, 4000, 0.7);
        gain_to_peak(b, -3.0);
    } else if (bank == "e_water_bubble") {
        b = Buf(0.6);
        for (int k = 0; k < 10; ++k) {
            const double t = r.uni() * 0.5, f = r.range(300, 900) * v;
            tone(b, t, 0.06, 0.5, perc(0.1, 3.0), W::sine, f, f * 2.2);
        }
        gain_to_peak(b, -3.0);
    } else if (bank == "e_air_gust") {
        b = Buf(0.8);
        noise(b, r, 0.0, 0.75, 1.0, bell_shape(0.5), F::bp, 500 * v, 1400 * v, 2.0);
        gain_to_peak(b, -3.0);
    } else if (bank == "e_air_whistle") {
        b = Buf(0.7);
        noise(b, r, 0.0, 0.65, 1.0, bell_shape(0.4), F::bp, 1500 * v, 2600 * v, 14.0);
        tone(b, 0.0, 0.65, 0.15, bell_shape(0.4), W::sine, 1500 * v, 2600 * v);
        gain_to_peak(b, -4.0);
    } else if (bank == "e_earth_rumble") {
        b = Buf(1.0);
        noise(b, r, 0.0, 0.95, 1.0, swell(0.3), F::lp, 90 * v, 160 * v, 1.0);
        tone(b, 0.0, 0.95, 0.4, swell(0.3), W::sine, 45 * v, 38 * v);
        crackle(b, r, 0.1, 0.7, 40, 0.2, 400, 1500);
        gain_to_peak(b, -2.0);
    } else if (bank == "e_earth_rock") {
        b = Buf(0.6);
        for (int k = 0; k < 6; ++k) {
            // The first rock always lands at 0, so the sound answers the hit without delay; the
            // other five fall at random within 0.4 s and at half the level.
            const double t = k == 0 ? 0.0 : r.uni() * 0.4;
            noise(b, r, t, 0.06, k == 0 ? 1.0 : 0.5, perc(0.01, 7.0), F::bp, r.range(400, 1200) * v, 300, 4.0);
        }
        thud(b, 0.0, 0.6, 150, 70, 0.04);
        gain_to_peak(b, -2.0);
    } else if (starts("m_")) {
        const std::string m = bank.substr(2);
        if (m == "dash") {
            b = Buf(0.35);
            noise(b, r, 0.0, 0.25, 1.0, bell_shape(0.3), F::bp, 600 * v, 1800 * v, 1.4);
            noise(b, r, 0.0, 0.08, 0.4, perc(0.05, 6.0), F::bp, 3000, 2000, 2.0);
        } else if (m == "spin") {
            b = Buf(0.5);
            const long n = static_cast<long>(0.45 * RATE);
            // The whoosh is made in a buffer of its own because the wobble must multiply the
            // finished sound. The level then swings between 0.2 and 1.0 about nine times a second.
            // n is 9922 samples, within both buffers.
            Buf w(0.45);
            noise(w, r, 0.0, 0.45, 1.0, bell_shape(0.5), F::bp, 700 * v, 1300 * v, 1.5);
            for (long i = 0; i < n; ++i) b.s[static_cast<std::size_t>(i)] = w.s[static_cast<std::size_t>(i)] * static_cast<float>(0.6 + 0.4 * std::sin(2 * PI * 9.0 * v * i / RATE));
        } else if (m == "flurry") {
            b = Buf(0.6);
            for (int k = 0; k < 6; ++k) noise(b, r, 0.08 * k, 0.1, 0.9, bell_shape(0.4), F::bp, 800 * v, 1900 * v, 1.5);
        } else if (m == "rise") {
            b = Buf(0.45);
            noise(b, r, 0.0, 0.4, 1.0, swell(0.7), F::bp, 400 * v, 2500 * v, 2.0);
        } else if (m == "leap") {
            b = Buf(0.45);
            noise(b, r, 0.0, 0.3, 1.0, bell_shape(0.3), F::bp, 500 * v, 1600 * v, 1.5);
            thud(b, 0.0, 0.4, 120, 70, 0.03);
        } else if (m == "charge") {
            b = Buf(0.8);
            tone(b, 0.0, 0.75, 0.35, swell(0.85), W::saw, 110 * v, 330 * v, 7.0, 0.3);
            noise(b, r, 0.0, 0.75, 0.7, swell(0.85), F::bp, 300 * v, 2500 * v, 2.0);
        } else if (m == "beam") {
            b = Buf(0.9);
            tone(b, 0.0, 0.85, 0.5, flat_shape(), W::square, 220 * v, 240 * v, 30.0, 0.5);
            noise(b, r, 0.0, 0.85, 0.4, flat_shape(), F::hp, 3000, 3000, 0.7);
        } else if (m == "slam") {
            b = Buf(0.55);
            // The swell peaks at 0.9 * 0.25 = 0.225 s, and the thud starts at 0.22 s, so the rush
            // of air breaks into the impact.
            noise(b, r, 0.0, 0.25, 0.8, swell(0.9), F::bp, 1500 * v, 400 * v, 1.5);
            thud(b, 0.22, 1.0, 120 * v, 45 * v, 0.07);
        } else if (m == "grab") {
            b = Buf(0.35);
            noise(b, r, 0.0, 0.2, 0.6, bell_shape(0.4), F::bp, 1800 * v, 1200 * v, 1.2);
            thud(b, 0.1, 0.8, 200 * v, 110 * v, 0.03);
        } else if (m == "sweep") {
            b = Buf(0.5);
            noise(b, r, 0.0, 0.45, 1.0, bell_shape(0.5), F::bp, 300 * v, 700 * v, 1.2);
            noise(b, r, 0.1, 0.25, 0.3, bell_shape(0.5), F::hp, 3000, 3000, 0.7);
        } else if (m == "counter") {
            b = Buf(0.3);
            noise(b, r, 0.0, 0.12, 0.8, bell_shape(0.4), F::bp, 1400 * v, 2800 * v, 2.0);
            tone(b, 0.1, 0.1, 0.5, perc(0.05, 6.0), W::tri, 1800 * v, 1700 * v);
        } else if (m == "proj") {
            b = Buf(0.5);
            noise(b, r, 0.0, 0.45, 0.8, perc(0.1, 3.0), F::bp, 1800 * v, 700 * v, 2.0);
            tone(b, 0.0, 0.45, 0.3, perc(0.1, 3.0), W::tri, 600 * v, 300 * v, 20.0, 0.4);
        } else if (m == "pluck") {
            b = Buf(0.6);
            pluck(b, r, 0.0, 330 * v, 0.8, 0.55, 0.8);
            pluck(b, r, 0.05, 495 * v, 0.5, 0.5, 0.8);
        } else if (m == "gongsm") {
            b = Buf(1.0);
            partials(b, 0.0, 0.5, 280 * v, {{1.0, 1.0}, {1.48, 0.6}, {2.1, 0.5}, {2.9, 0.3}, {3.8, 0.2}}, 0.4, 0.4);
        } else if (m == "drum") {
            b = Buf(0.6);
            thud(b, 0.0, 1.0, 160 * v, 70 * v, 0.08);
            thud(b, 0.22, 0.8, 150 * v, 65 * v, 0.08);
            noise(b, r, 0.0, 0.04, 0.3, perc(0.02, 6.0), F::bp, 1500, 1000, 2.0);
        } else if (m == "coil") {
            b = Buf(0.5);
            // Ten clicks that speed up as their band climbs from 900 to 1980 Hz. The start times
            // bend with k: the first gap is 39 ms, the last about 20 ms.
            for (int k = 0; k < 10; ++k)
                noise(b, r, 0.04 * k * (1.0 - 0.03 * k), 0.012, 0.8, perc(0.05, 6.0), F::bp, (900 + 120 * k) * v, (900 + 120 * k) * v, 6.0);
        } else if (m == "wing") {
            b = Buf(0.5);
            noise(b, r, 0.0, 0.18, 1.0, bell_shape(0.4), F::bp, 350 * v, 700 * v, 1.2);
            noise(b, r, 0.2, 0.18, 0.8, bell_shape(0.4), F::bp, 350 * v, 700 * v, 1.2);
        } else if (m == "sway") {
            b = Buf(0.6);
            noise(b, r, 0.0, 0.55, 1.0, bell_shape(0.5), F::bp, 500 * v, 500 * v, 2.0);
            tone(b, 0.0, 0.55, 0.2, bell_shape(0.5), W::sine, 200 * v, 160 * v, 4.0, 1.0);
        } else if (m == "implode") {
            b = Buf(0.7);
            // The cubic envelope is loudest at its very end, so the noise is sucked in and stops
            // dead at 0.6 s, exactly where the thud takes over.
            noise(b, r, 0.0, 0.6, 1.0, [](double u) { return std::pow(u, 3.0); }, F::lp, 200 * v, 4000 * v, 1.5);
            thud(b, 0.6, 0.6, 100, 50, 0.04);
        } else if (m == "bell") {
            b = Buf(1.0);
            partials(b, 0.0, 0.5, 880 * v, {{1.0, 1.0}, {2.0, 0.6}, {2.76, 0.4}, {5.4, 0.2}}, 0.45, 0.05);
        } else if (m == "hiss") {
            b = Buf(0.6);
            noise(b, r, 0.0, 0.55, 1.0, bell_shape(0.2), F::hp, 4500 * v, 5500 * v, 0.8);
        } else if (m == "clones") {
            b = Buf(0.7);
            for (int k = 0; k < 4; ++k)
                noise(b, r, 0.1 * k, 0.2, 1.0 - 0.2 * k, bell_shape(0.3), F::bp, (600 + 150 * k) * v, (1600 + 200 * k) * v, 1.6);
        } else if (m == "drunkgurgle") {
            b = Buf(0.7);
            for (int k = 0; k < 9; ++k) {
                const double t = 0.06 * k + r.uni() * 0.03, f = r.range(150, 350) * v;
                tone(b, t, 0.09, 0.5, perc(0.1, 3.0), W::sine, f, f * 1.6);
            }
            tone(b, 0.0, 0.6, 0.2, bell_shape(0.5), W::saw, 95 * v, 80 * v, 6.0, 1.5);
        } else if (m == "wind_up") {
            b = Buf(0.7);
            noise(b, r, 0.0, 0.65, 1.0, swell(0.9), F::bp, 250 * v, 1200 * v, 1.8);
            for (int k = 0; k < 6; ++k) noise(b, r, 0.1 * k, 0.01, 0.4, perc(0.1, 6.0), F::bp, 1000, 1000, 6.0);
        } else if (m == "roar_tiger" || m == "roar_dragon") {
            const bool dragon = m == "roar_dragon";
            b = Buf(dragon ? 1.1 : 0.9);
            const double dur = dragon ? 1.0 : 0.8, f0 = (dragon ? 70 : 105) * v;
            // The raw growl goes into g so that both filters can read the same source. b is a
            // tenth of a second longer than g, which keeps the index below in range.
            Buf g(dur);
            // A vibrato of 23 Hz is too fast to be heard as a waver and roughens the tone into a
            // growl, while the pitch sinks to three quarters.
            tone(g, 0.0, dur, 0.8, perc(0.2, 2.5), W::saw, f0, f0 * 0.75, 23.0, 0.8);
            noise(g, r, 0.0, dur, 0.4, perc(0.2, 2.5), F::lp, 1200, 500, 0.8);
            Svf a, c;
            for (std::size_t i = 0; i < g.s.size(); ++i)
                b.s[i] = static_cast<float>(a.run(g.s[i], 600 * v, 4.0, F::bp) + 0.5 * c.run(g.s[i], 1100 * v, 5.0, F::bp));
            soft_clip(b, 2.0);
        }
        gain_to_peak(b, -3.0);
    } else if (starts("i_")) {
        const std::string m = bank.substr(2);
        if (m == "slash") {
            b = Buf(0.35);
            noise(b, r, 0.0, 0.2, 1.0, perc(0.02, 5.0), F::bp, 6000 * v, 2000 * v, 2.0);
            tone(b, 0.0, 0.2, 0.2, perc(0.02, 5.0), W::saw, 2400 * v, 1200 * v);
            thud(b, 0.0, 0.4, 200, 100, 0.02);
        } else if (m == "crush") {
            b = Buf(0.5);
            thud(b, 0.0, 1.0, 130 * v, 45 * v, 0.06);
            crackle(b, r, 0.0, 0.2, 250, 0.7, 700, 3500);
            soft_clip(b, 2.0);
        } else if (m == "burst") {
            b = Buf(0.6);
            thud(b, 0.0, 0.9, 150 * v, 55 * v, 0.06);
            noise(b, r, 0.0, 0.45, 0.8, perc(0.01, 5.0), F::lp, 5000 * v, 400, 0.9);
        } else if (m == "multi") {
            b = Buf(0.55);
            for (int k = 0; k < 4; ++k) {
                thud(b, 0.1 * k, 0.8, (230 - 10 * k) * v, 110 * v, 0.02);
                noise(b, r, 0.1 * k, 0.03, 0.6, perc(0.02, 7.0), F::hp, 2000, 1200, 0.8);
            }
        } else if (m == "lock") {
            b = Buf(0.35);
            noise(b, r, 0.0, 0.02, 0.8, perc(0.05, 6.0), F::bp, 2500 * v, 2500 * v, 6.0);
            noise(b, r, 0.06, 0.02, 0.8, perc(0.05, 6.0), F::bp, 1900 * v, 1900 * v, 6.0);
            thud(b, 0.06, 0.8, 180 * v, 90 * v, 0.04);
        } else if (m == "ring") {
            b = Buf(1.0);
            partials(b, 0.0, 0.5, 660 * v, {{1.0, 1.0}, {2.32, 0.6}, {4.25, 0.4}, {6.63, 0.25}}, 0.4, 0.25);
            thud(b, 0.0, 0.5, 180, 90, 0.03);
        } else if (m == "whump") {
            b = Buf(0.4);
            thud(b, 0.0, 1.0, 110 * v, 50 * v, 0.06);
            noise(b, r, 0.0, 0.15, 0.5, perc(0.02, 5.0), F::lp, 700, 200, 0.8);
        } else if (m == "splash") {
            b = Buf(0.7);
            thud(b, 0.0, 0.6, 140, 70, 0.04);
            noise(b, r, 0.0, 0.55, 1.0, perc(0.02, 4.0), F::bp, 3000 * v, 900 * v, 1.2);
            for (int k = 0; k < 8; ++k) {
                const double t = 0.05 + r.uni() * 0.4, f = r.range(900, 2400);
                tone(b, t, 0.03, 0.25, perc(0.1, 4.0), W::sine, f, f * 1.7);
            }
        } else if (m == "zap") {
            b = Buf(0.5);
            double t = 0.0;
            // Joins random square-wave pieces of 10 to 40 ms end to end. t is below 0.4 whenever a
            // piece starts, so the level factor 1 - t / 0.45 stays above zero, and the last piece
            // ends by 0.44 s, inside the buffer.
            while (t < 0.4) {
                const double len = r.range(0.01, 0.04), f = r.range(300, 1400) * v;
                tone(b, t, len, 0.6 * (1.0 - t / 0.45), flat_shape(), W::square, f, f * r.range(0.7, 1.3));
                t += len;
            }
            noise(b, r, 0.0, 0.4, 0.3, perc(0.02, 4.0), F::hp, 5000, 5000, 0.7);
        } else {  // boom
            // Also the result for any "i_" name not listed above.
            b = Buf(1.3);
            thud(b, 0.0, 1.0, 90, 30, 0.2);
            noise(b, r, 0.0, 1.1, 0.9, perc(0.01, 4.5), F::lp, 3000, 100, 0.9);
            crackle(b, r, 0.05, 0.5, 80, 0.3, 600, 3000);
            soft_clip(b, 2.5);
            room(b, 0.5, 0.35);
        }
        gain_to_peak(b, -2.0);
    }
    // Applies to every bank. Tails cut off by the end of the buffer would click without the 10 ms
    // fade. Fading after the levelling is harmless, since it can only lower samples.
    fade_edges(b, 0.0005, 0.01);
    return b;
}

// ------------------------------------------------------------------ voices and the announcer

struct VoiceStyle {
    // Joined to "en+" to name the espeak-ng voice, so "m3" is requested as "en+m3".
    std::string variant;
    int pitch;   // espeak-ng's 0..99
    int speed;   // words a minute
    double f0;   // the formant shout's pitch without espeak-ng
};

// Each fighter's voice: a variant and a pitch of its own.
const std::map<std::string, VoiceStyle> VOICES = {
    {"kapi", {"m3", 72, 185, 190}}, {"bao", {"m1", 22, 150, 95}},  {"mei", {"f2", 62, 175, 260}},
    {"lin", {"f1", 55, 170, 240}},  {"she", {"f3", 66, 180, 250}}, {"zui", {"m2", 38, 125, 120}},
    {"long", {"m4", 45, 170, 130}}, {"yong", {"m5", 58, 180, 150}}, {"tai", {"m6", 30, 140, 110}},
    {"ying", {"m7", 16, 140, 85}},  {"ba", {"m1", 34, 165, 105}},  {"wu", {"m3", 40, 160, 125}},
    {"zhan", {"m2", 5, 120, 70}},
};

// Line n of a kind reads entry n - 1 without a range check, so a list must hold at least as many
// texts as VOICE_N promises for that kind. A kind with no list here makes at() throw.
const std::map<std::string, std::vector<std::string>> SHOUTS = {
    {"light", {"hup!", "ha!", "tsah!", "hey!"}},
    {"heavy", {"hyaah!", "haaah!", "raah!", "hoo-ah!"}},
    {"special", {"hi-yah!", "take this!", "hah, yah!"}},
    {"super", {"this ends now!", "feel my power!"}},
    {"hurt", {"ugh!", "agh!", "oof!", "nngh!"}},
    {"hurt_big", {"aaargh!", "gaaah!"}},
    {"ko", {"nooo...", "aaaaah..."}},
    {"win", {"too easy!", "victory is mine!"}},
    {"intro", {"let's go!", "bring it on!"}},
    {"evolve", {"awaken!"}},
};

Buf voice_line(const std::string& fid, const std::string& kind, int n) {
    const VoiceStyle& st = VOICES.at(fid);
    const std::string& text = SHOUTS.at(kind)[static_cast<std::size_t>(n - 1)];
    // Shouts are spoken 30 words a minute faster and driven harder in the clip; the three kinds
    // that carry full sentences keep the fighter's normal speed.
    const bool shout = kind != "win" && kind != "intro" && kind != "super";
    Buf b;
    Rand r(hash_of(fid + kind) + static_cast<uint64_t>(n));
    // Pain raises the voice by 8 steps, so "bao" goes from 22 to 30. The clamp holds the sum
    // inside espeak-ng's range.
    const int pitch = std::clamp(st.pitch + (kind == "hurt" || kind == "hurt_big" || kind == "ko" ? 8 : 0), 0, 99);
    if (espeak(text, "en+" + st.variant, pitch, shout ? st.speed + 30 : st.speed, b)) {
        trim_silence(b, 0.01f);
        soft_clip(b, shout ? 2.2 : 1.4);  // strain in a shout
    } else {
        // The fallback uses the fighter's f0 and the seeded formants but not the text. "ko" is
        // drawn out to 0.7 s, and "hurt" sags in pitch instead of rising.
        b = formant_shout(r, st.f0, kind == "ko" ? 0.7 : 0.3, kind == "hurt" ? -0.2 : 0.25);
    }
    gain_to_peak(b, -1.0);
    fade_edges(b, 0.003, 0.03);
    return b;
}

const std::map<std::string, std::string> NAMES = {
    {"kapi", "Kapi"},          {"bao", "Bao"},           {"mei", "Mei"},           {"zui", "Zui"},
    {"kalari", "Neela"},       {"lin", "Lin"},           {"yong", "Yong"},         {"long", "Nak"},
    {"she", "Sue"},            {"ba", "Kwamay"},         {"wu", "Hayato"},         {"ying", "Burged"},
    {"tai", "Heng"},           {"zhan", "Zhan"},         {"zhan2", "Zhan, unsealed"}, {"sh_silat", "Silat shade"},
    {"sh_zulu", "Stick shade"}, {"sh_sambo", "Sambo shade"}, {"sh_lucha", "Lucha shade"},
};

const std::map<std::string, std::string> CALLS = {
    {"fight", "Fight!"},          {"counter", "Counter!"},           {"parry", "Parry!"},
    {"just_guard", "Just guard!"}, {"exhausted", "Exhausted!"},      {"evolution", "Evolution!"},
    {"time", "Time!"},            {"victory", "Victory!"},          {"choose", "Choose your fighter!"},
    {"story", "The Legends Tournament."}, {"legend_seal", "Legend seal!"}, {"mountain_seal", "Mountain seal!"},
    {"gourd_seal", "Gourd seal!"}, {"cloud_seal", "Cloud seal!"},
};

Buf announcer_line(const std::string& key) {
    std::string text;
    // Cuts the five characters of "name_", so "name_bao" looks up "bao". at() throws for a key
    // missing from its table, so a key added to the player's list needs an entry here as well.
    if (key.rfind("name_", 0) == 0) text = NAMES.at(key.substr(5));
    else text = CALLS.at(key);
    Buf b;
    Rand r(hash_of(key));
    if (espeak(text, "en+m3", 28, 135, b)) {
        trim_silence(b, 0.01f);
        soft_clip(b, 1.6);
    } else {
        b = formant_shout(r, 100, 0.6, 0.1);
    }
    // The hall comes before the levelling because its reflections add to the peak, and before the
    // fade so that the longer tail is what gets faded.
    room(b, 0.35, 0.3);
    gain_to_peak(b, -1.0);
    fade_edges(b, 0.003, 0.05);
    return b;
}

// ------------------------------------------------------------------ music

struct Track {
    double bpm;
    int root;        // MIDI note of the scale's first degree
    int mode;        // rotation of the pentatonic scale (0 gong .. 4 yu)
    int lead;        // 0 plucked string, 1 flute, 2 bells
    int drums;       // 0 none, 1 hand drum, 2 woodblock, 3 taiko march, 4 heavy taiko
    double density;  // share of eighths that sound in the melody
    // False does not remove the pad, it halves its level from 0.08 to 0.04. True also adds the
    // opening gong, whatever the drum pattern.
    bool pad;
    bool once;       // plays once and rings out (victory)
};

// The values follow the order of Track's fields: "title" runs at 84 bpm from MIDI note 62 in mode
// 0, with flute, taiko march, density 0.55, a pad, and looping. Each name in MUSIC_TRACKS needs an
// entry, or music_track throws.
const std::map<std::string, Track> TRACKS = {
    {"title", {84, 62, 0, 1, 3, 0.55, true, false}},
    {"select", {120, 64, 3, 0, 2, 0.7, false, false}},
    {"victory", {100, 67, 0, 2, 3, 0.8, true, true}},
    {"courtyard", {96, 62, 1, 0, 1, 0.6, false, false}},
    {"bamboo", {88, 64, 4, 1, 2, 0.5, false, false}},
    {"waterfall", {76, 65, 2, 2, 0, 0.55, true, false}},
    {"cloud_palace", {70, 67, 0, 2, 0, 0.45, true, false}},
    {"lantern_market", {116, 62, 3, 0, 1, 0.75, false, false}},
    {"dragon_palace", {104, 57, 1, 1, 3, 0.6, true, false}},
    {"flame_mountain", {132, 57, 4, 0, 4, 0.7, false, false}},
    {"snow_monastery", {64, 64, 4, 2, 0, 0.35, true, false}},
    {"river_pier", {92, 60, 2, 0, 1, 0.6, false, false}},
    {"great_wall", {110, 59, 4, 1, 3, 0.6, false, false}},
};

// Note 69 is 440 Hz and twelve notes double the frequency, so 57 gives 220 Hz.
double midi_hz(double m) { return 440.0 * std::pow(2.0, (m - 69.0) / 12.0); }

// A looping buffer: what rings past the end comes back in at the start, so the loop has no seam.
struct Loop {
    Buf b;
    bool wrap;
    void mix(const Buf& part, double t0) {
        const long start = static_cast<long>(t0 * RATE), n = static_cast<long>(b.s.size());
        for (std::size_t i = 0; i < part.s.size(); ++i) {
            long j = start + static_cast<long>(i);
            // The remainder also covers a part longer than the loop, which then laps it more than
            // once. Without wrapping, samples past the end are dropped by the check below.
            if (wrap) j %= n;
            if (j < n) b.s[static_cast<std::size_t>(j)] += part.s[i];
        }
    }
};

Buf music_track(const std::string& name) {
    const Track& tr = TRACKS.at(name);
    Rand r(hash_of(name));
    const int scale[5] = {0, 2, 4, 7, 9};
    // The mode's degrees: the pentatonic set rotated to start on degree `mode`.
    auto degree = [&](int d) {
        // Flooring, and the double remainder on the next line, let negative degrees run down
        // through the octaves. For root 64 and mode 3, d = 3 gives k = 3, idx = 1 and wrap = 1: 64
        // + 12 + 2 - 7 = 71. Degree 5 is always the root an octave up.
        const int oct = static_cast<int>(std::floor(d / 5.0));
        const int k = ((d % 5) + 5) % 5;
        const int idx = (k + tr.mode) % 5;
        const int wrap = (k + tr.mode) / 5;
        return tr.root + 12 * (oct + wrap) + scale[idx] - scale[tr.mode];
    };
    const double beat = 60.0 / tr.bpm;
    // Bars longer than 3 s, meaning tempos under 80 bpm, give 4 bars and the rest 8. At 64 bpm
    // that is 4 * 3.75 = 15 s, at 84 bpm 8 * 2.86 = 22.9 s.
    const int bars = beat * 4 > 3.0 ? 4 : 8;
    const double len = bars * 4 * beat;
    Loop loop{Buf(tr.once ? len + 3.0 : len), !tr.once};
    // Removes the extra sample that Buf adds. In a loop it would lengthen every pass and place the
    // wrapped tails against the wrong length.
    loop.b.s.resize(static_cast<std::size_t>((tr.once ? len + 3.0 : len) * RATE));

    // Instruments 0 to 2 match Track's lead numbers; 3 is the bass and 4 the pad. The buffer is
    // 1.5 s longer than the note so that strings and bells can ring on. Strings and flute draw
    // random numbers, so the order of the calls is part of how a track sounds.
    auto note = [&](int instr, double t, double midi, double dur, double amp) {
        Buf p(dur + 1.5);
        const double f = midi_hz(midi);
        if (instr == 0) {
            pluck(p, r, 0.0, f, amp, dur + 1.2, 0.7);
        } else if (instr == 1) {
            tone(p, 0.0, dur, amp, [](double u) { return std::min({1.0, u * 12.0, (1.0 - u) * 6.0}); }, W::sine, f, f, 5.0, 0.12);
            tone(p, 0.0, dur, amp * 0.2, [](double u) { return std::min({1.0, u * 12.0, (1.0 - u) * 6.0}); }, W::tri, 2 * f, 2 * f, 5.0, 0.12);
            noise(p, r, 0.0, dur, amp * 0.025, [](double u) { return std::min(1.0, (1.0 - u) * 4.0) * (u < 0.1 ? 2.0 : 1.0); }, F::bp, f * 2, f * 2, 4.0);
        } else if (instr == 2) {
            partials(p, 0.0, amp, f, {{1.0, 1.0}, {2.0, 0.3}, {3.0, 0.12}, {4.2, 0.06}}, 0.5);
        } else if (instr == 3) {  // bass
            tone(p, 0.0, dur, amp, perc(0.02, 2.5), W::tri, f, f);
        } else {  // pad
            // Two squared sines placed half a length apart add up to a constant. The pads last 16
            // beats and start every 8, so their combined level stays even as one hands over to the
            // next.
            auto hann = [](double u) { return std::pow(std::sin(PI * u), 2.0); };
            tone(p, 0.0, dur, amp, hann, W::sine, f, f, 0.3, 0.05);
            tone(p, 0.0, dur, amp * 0.5, hann, W::sine, f * 1.5, f * 1.5, 0.25, 0.05);
        }
        loop.mix(p, t);
    };
    auto drum = [&](int kind, double t, double amp) {
        Buf p(0.8);
        if (kind == 0) {  // low drum
            thud(p, 0.0, amp, 140, 55, 0.09);
            noise(p, r, 0.0, 0.03, amp * 0.2, perc(0.02, 6.0), F::bp, 1200, 900, 2.0);
        } else if (kind == 1) {  // hand drum
            thud(p, 0.0, amp, 260, 180, 0.04);
            noise(p, r, 0.0, 0.03, amp * 0.3, perc(0.02, 6.0), F::hp, 2500, 2500, 0.7);
        } else if (kind == 2) {  // woodblock
            noise(p, r, 0.0, 0.06, amp, perc(0.01, 8.0), F::bp, 1300, 1300, 20.0);
        } else {  // gong
            partials(p, 0.0, amp, 140, {{1.0, 1.0}, {1.48, 0.6}, {2.1, 0.4}, {2.9, 0.2}}, 0.7, 0.4);
        }
        loop.mix(p, t);
    };

    // Melody: phrases A A' B A over the bars, eighth-note steps of a random walk on the scale,
    // each phrase ending on a long note; the last one on the root so the loop comes home.
    const int steps_per_bar = 8;
    // Gives 1 for 4 bars and 2 for 8, so a track always has four phrases.
    const int phrase_bars = bars / 4 * 2 > 0 ? bars / 4 * 1 : 1;
    std::vector<int> a_phrase, b_phrase;
    auto make_phrase = [&](std::vector<int>& out, int start) {
        int d = start;
        for (int s = 0; s < phrase_bars * steps_per_bar; ++s) {
            // The random draw stands first, so it is made even for step 0, which always sounds. A
            // silent step is stored as -1 and leaves the walk where it was.
            if (r.uni() < tr.density || s == 0) {
                d += r.pick(5) - 2;
                // Ten degrees of a five-note scale keep the melody within two octaves.
                d = std::clamp(d, 0, 9);
                out.push_back(d);
            } else {
                out.push_back(-1);
            }
        }
    };
    make_phrase(a_phrase, 5);
    make_phrase(b_phrase, 7);
    const int phrase_count = bars / phrase_bars;
    const int lead = tr.lead;
    for (int ph = 0; ph < phrase_count; ++ph) {
        // With four phrases, the third is the contrasting one.
        const bool is_b = phrase_count >= 4 && ph == phrase_count - 2;
        const auto& seq = is_b ? b_phrase : a_phrase;
        const double t0 = ph * phrase_bars * 4 * beat;
        // The phrase's last two beats hold one long note; the final one rings across the loop point.
        const std::size_t hold = seq.size() - 4;
        for (std::size_t s = 0; s < hold; ++s) {
            if (seq[s] < 0) continue;
            int d = seq[s];
            // The answer phrase moves a step up in its second half.
            if (ph % 2 == 1 && !is_b && s >= seq.size() / 2) d = std::min(9, d + 1);
            // A note followed by a rest lasts a full beat instead of half, so gaps in the line
            // sound held rather than empty. The test of s + 1 keeps it from looking into the steps
            // reserved for the long note.
            const double dur = (s + 1 < hold && seq[s + 1] < 0 ? 1.0 : 0.5) * beat;
            note(lead, t0 + s * 0.5 * beat, degree(d) + 12, dur, lead == 2 ? 0.22 : 0.3);
        }
        const bool final_phrase = ph == phrase_count - 1;
        const int d = final_phrase ? 5 : (is_b ? 6 : 7);
        // Four eighths are left, which is two beats; the final note takes three. In a looping
        // track the surplus wraps round to the start, and in one that plays once it runs into the
        // extra 3 s.
        note(lead, t0 + hold * 0.5 * beat, degree(d) + 12, (final_phrase ? 3.0 : 2.0) * beat, lead == 2 ? 0.22 : 0.3);
    }
    // Bass on the root and fifth, and a soft pad that changes every two bars.
    for (int bar = 0; bar < bars; ++bar) {
        const double t = bar * 4 * beat;
        // The harmony moves through degrees 0, 0, 3, 4 over four bars, and an 8-bar track repeats
        // it.
        const int deg = (bar % 4 == 2) ? 3 : (bar % 4 == 3 ? 4 : 0);
        note(3, t, degree(deg) - 12, 1.5 * beat, 0.3);
        note(3, t + 2 * beat, degree(deg + 2) - 12, 1.5 * beat, 0.22);
        // Pads overlap by half (two-bar steps, four bars long) so the drone never breaks, seam included.
        if (bar % 2 == 0) note(4, t, degree(deg), 16 * beat, tr.pad ? 0.08 : 0.04);
        // Plucked notes between the beats fill in the middle. They are left out when the lead is
        // already the plucked string, and under the heavy taiko pattern.
        if (lead != 0 && tr.drums != 4) {
            for (int k = 0; k < 4; ++k) note(0, t + k * beat + 0.5 * beat, degree(deg + 5 + (k % 3)), 0.5 * beat, 0.1);
        }
    }
    // Percussion by pattern.
    for (int bar = 0; bar < bars; ++bar) {
        const double t = bar * 4 * beat;
        switch (tr.drums) {
            case 1:
                // Skips eighths 2 and 5, leaving hits on 0, 1, 3, 4, 6 and 7, with accents on 0
                // and 4.
                for (int k = 0; k < 8; ++k) if (k % 3 != 2) drum(1, t + k * 0.5 * beat, k % 4 == 0 ? 0.5 : 0.25);
                drum(0, t, 0.5);
                break;
            case 2:
                for (int k = 0; k < 4; ++k) drum(2, t + k * beat, k == 0 ? 0.35 : 0.2);
                break;
            case 3:
                drum(0, t, 0.7);
                drum(0, t + 2 * beat, 0.5);
                // Half a beat before the next bar, as a pickup into its first stroke.
                drum(0, t + 3.5 * beat, 0.35);
                break;
            case 4:
                for (int k = 0; k < 8; ++k) drum(0, t + k * 0.5 * beat, k % 2 == 0 ? 0.8 : 0.4);
                drum(1, t + 1 * beat, 0.4);
                drum(1, t + 3 * beat, 0.4);
                break;
            default:
                break;
        }
    }
    if (tr.drums >= 3 || tr.pad) drum(3, 0.0, 0.25);
    // Only a track that plays once gets the chord and the fade. The chord starts at len, in the
    // extra 3 s, and whatever rings beyond is dropped. Fading a looping track would leave a dip at
    // the seam.
    if (tr.once) {
        // A closing chord that rings out.
        for (int d : {0, 2, 4}) note(2, len, degree(5 + d), 2.5, 0.2);
        fade_edges(loop.b, 0.0, 0.4);
    }
    gain_to_peak(loop.b, -2.0);
    // The buffer is a member of a local object, which a return statement would copy; the explicit
    // move avoids copying the whole track.
    return std::move(loop.b);
}

// ------------------------------------------------------------------ the file list

bool matches(const std::string& path, const std::string& only) { return only.empty() || path.find(only) != std::string::npos; }

}  // namespace

int main(int argc, char** argv) {
    using namespace velmora::sound;
    if (argc < 2) {
        std::fprintf(stderr, "usage: make_sounds OUT_ROOT [--only=TEXT] [--no-speech]\n");
        return 2;
    }
    const std::string root = argv[1];
    std::string only;
    for (int i = 2; i < argc; ++i) {
        const std::string a = argv[i];
        // The text may match anywhere in the packaged path, not just at its start. If the option
        // is repeated, the last one counts.
        if (a.rfind("--only=", 0) == 0) only = a.substr(7);
        else if (a == "--no-speech") g_speech = false;
        else {
            // Stops before anything is written, so a mistyped option cannot start a full build.
            std::fprintf(stderr, "make_sounds: unknown option %s\n", a.c_str());
            return 2;
        }
    }
    int written = 0, failed = 0;
    // Writes one sound and keeps count. A failure is reported and the run goes on, so one
    // unwritable file does not hold back the rest. packaged must begin with the 7 characters of
    // "assets/", which are cut off.
    auto out = [&](const std::string& packaged, const Buf& b, float q) {
        // Paths in the tables start with "assets/": the root stands for that folder.
        const std::string path = root + "/" + packaged.substr(7);
        if (write_ogg_unclipped(path, packaged, b, q)) ++written;
        else {
            ++failed;
            std::fprintf(stderr, "make_sounds: cannot write %s\n", path.c_str());
        }
    };
    // Variants count from 1. The filter is tested before the sound is made, so skipped files cost
    // no synthesis. Effects and voices use quality 0.0, announcer lines and music 0.1.
    for (const auto& bank : BANK_ORDER)
        for (int i = 1; i <= BANKS.at(bank); ++i)
            if (matches(bank_path(bank, i), only)) out(bank_path(bank, i), effect(bank, i), 0.0f);
    for (const auto& fid : voiced_fighters())
        for (const auto& kind : VOICE_ORDER)
            for (int i = 1; i <= VOICE_N.at(kind); ++i)
                if (matches(voice_path(fid, kind, i), only)) out(voice_path(fid, kind, i), voice_line(fid, kind, i), 0.0f);
    for (const auto& key : all_announcer_keys())
        if (matches(announcer_path(key), only)) out(announcer_path(key), announcer_line(key), 0.1f);
    for (const auto& track : MUSIC_TRACKS)
        if (matches(music_path(track), only)) out(music_path(track), music_track(track), 0.1f);
    // The note on synthetic shouts also appears when espeak-ng failed partway, so files written
    // before that may still hold real speech.
    std::printf("make_sounds: wrote %d files under %s%s\n", written, root.c_str(),
                g_speech ? "" : " (speech as synthetic shouts)");
    return failed ? 1 : 0;
}
