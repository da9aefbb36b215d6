// Ogg Vorbis decoding from bytes in memory (stb_vorbis lives in audio_ogg.cpp and nowhere else).
#pragma once

#include <memory>
#include <string>
#include <vector>

namespace velmora {

class OggDecoder {
public:
    static constexpr std::size_t MAX_FILE_BYTES = 64u << 20;
    // What the decoder may hold for one stream (its tables and work space): files need a few hundred
    // kilobytes; a header asking for more is damaged.
    static constexpr std::size_t MAX_DECODER_BYTES = 32u << 20;

    OggDecoder() = default;
    ~OggDecoder();
    OggDecoder(const OggDecoder&) = delete;
    OggDecoder& operator=(const OggDecoder&) = delete;

    // Checks the bytes (Ogg pages, a Vorbis stream, one or two channels, a complete last page) and opens
    // the decoder. On failure says why in err: "not an Ogg Vorbis file", "truncated", ...
    bool open(std::shared_ptr<const std::string> bytes, std::string* err);
    void close();
    bool is_open() const { return v_ != nullptr; }

    int channels() const { return channels_; }
    int rate() const { return rate_; }
    // Frames of the whole stream, from its last page.
    long long length_frames() const { return length_; }

    // Decodes up to frames frames of interleaved floats; 0 at the end of the stream or on a damaged packet.
    int read(float* out, int frames);
    bool rewind();
    // Moves to a frame of the stream; false when it lies beyond the end.
    bool seek(long long frame);

    // Decodes a whole file's bytes at once.
    static bool decode_all(const std::string& bytes, std::vector<float>& pcm, int& channels, int& rate,
                           std::string* err);

    // The checks of open without decoding: whether bytes look like a complete Ogg stream.
    static bool check_pages(const std::string& bytes, std::string* err);

private:
    std::shared_ptr<const std::string> bytes_;
    void* v_ = nullptr;  // stb_vorbis*
    // All of the decoder's memory, ours: nothing it allocates can leak or grow past the limit.
    std::unique_ptr<char[]> arena_;
    int channels_ = 0;
    int rate_ = 0;
    long long length_ = 0;
};

}  // namespace velmora
