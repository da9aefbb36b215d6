// Loading sounds: whole decoding for effects, checked encoded bytes for streams.
#include "platform/audio/sound.h"

#include "platform/audio/audio_ogg.h"
#include "platform/io/files.h"

namespace velmora {

namespace {

// err may be null. A missing path gets its own reason, while a folder, an unreadable file and one
// the read refuses all share the second.
bool read_file(const std::string& path, std::string& bytes, std::string* err) {
    if (!Files::exists(path)) {
        if (err) *err = "missing file";
        return false;
    }
    // The folder test comes first, so Files::read is only tried on something that exists and is
    // not a directory. The read is given the decoder's own size limit.
    if (Files::is_dir(path) || !Files::read(path, bytes, OggDecoder::MAX_FILE_BYTES)) {
        if (err) *err = "cannot read the file";
        return false;
    }
    return true;
}

}  // namespace

std::shared_ptr<const Sound> Sound::from_ogg_bytes(const std::string& bytes, std::string* err) {
    auto s = std::make_shared<Sound>();
    // Decodes straight into the new object's fields. On failure that object is dropped, so a
    // caller gets a complete sound or nullptr.
    if (!OggDecoder::decode_all(bytes, s->pcm, s->channels, s->rate, err)) return nullptr;
    return s;
}

std::shared_ptr<const Sound> Sound::load_ogg(const std::string& path, std::string* err) {
    std::string bytes;
    if (!read_file(path, bytes, err)) return nullptr;
    return from_ogg_bytes(bytes, err);
}

std::shared_ptr<const Sound> Sound::from_pcm(std::vector<float> pcm, int channels, int rate) {
    auto s = std::make_shared<Sound>();
    // Any count other than 2 is stored as 1; the samples themselves are not mixed down.
    s->channels = channels == 2 ? 2 : 1;
    s->rate = rate > 0 ? rate : 44100;
    s->pcm = std::move(pcm);
    // Cuts an incomplete last frame: 7 samples in stereo become 6, which is 3 whole frames.
    s->pcm.resize(s->pcm.size() - s->pcm.size() % static_cast<std::size_t>(s->channels));
    return s;
}

std::shared_ptr<const SoundStream> SoundStream::open_ogg(const std::string& path, std::string* err) {
    auto bytes = std::make_shared<std::string>();
    if (!read_file(path, *bytes, err)) return nullptr;
    OggDecoder d;
    if (!d.open(bytes, err)) return nullptr;
    auto s = std::make_shared<SoundStream>();
    // The move empties the local pointer, so it has to follow d.open(), which takes the same
    // bytes.
    s->bytes = std::move(bytes);
    s->channels = d.channels();
    s->rate = d.rate();
    s->frames = d.length_frames();
    s->path = path;
    return s;
}

}  // namespace velmora
