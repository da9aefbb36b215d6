// A sound decoded once into memory: interleaved float samples, one or two channels.
#pragma once

#include <memory>
#include <string>
#include <vector>

namespace velmora {

class Sound {
public:
    std::vector<float> pcm;
    int channels = 1;
    int rate = 44100;

    long long frames() const { return channels > 0 ? static_cast<long long>(pcm.size()) / channels : 0; }
    double seconds() const { return rate > 0 ? static_cast<double>(frames()) / rate : 0.0; }

    // Decodes an Ogg Vorbis file; nullptr with a reason in err when it is missing, truncated or not Ogg.
    static std::shared_ptr<const Sound> load_ogg(const std::string& path, std::string* err = nullptr);
    static std::shared_ptr<const Sound> from_ogg_bytes(const std::string& bytes, std::string* err = nullptr);
    static std::shared_ptr<const Sound> from_pcm(std::vector<float> pcm, int channels, int rate);
};

// A sound to stream: the encoded file kept in memory, decoded bit by bit off the game thread while it
// plays. Music uses these.
class SoundStream {
public:
    std::shared_ptr<const std::string> bytes;
    int channels = 0;
    int rate = 0;
    long long frames = 0;
    std::string path;

    // Reads the file and checks its pages and headers; decodes nothing.
    static std::shared_ptr<const SoundStream> open_ogg(const std::string& path, std::string* err = nullptr);
};

}  // namespace velmora
