// Writes a test tone as an Ogg Vorbis file (the fixture writer for the audio tests).
//   g++ -O2 tools/make_ogg.cpp -o /tmp/make_ogg -lvorbisenc -lvorbis -logg
//   /tmp/make_ogg OUT.ogg SECONDS RATE CHANNELS FREQ [AMPLITUDE]
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <ctime>

#include <vorbis/vorbisenc.h>

int main(int argc, char** argv) {
    if (argc < 6) {
        std::fprintf(stderr, "usage: make_ogg OUT.ogg SECONDS RATE CHANNELS FREQ [AMPLITUDE]\n");
        return 2;
    }
    const char* out_path = argv[1];
    double seconds = std::atof(argv[2]);
    int rate = std::atoi(argv[3]);
    int channels = std::atoi(argv[4]);
    double freq = std::atof(argv[5]);
    double amp = argc > 6 ? std::atof(argv[6]) : 0.5;
    if (seconds <= 0 || rate < 8000 || (channels != 1 && channels != 2)) {
        std::fprintf(stderr, "make_ogg: bad arguments\n");
        return 2;
    }
    FILE* out = std::fopen(out_path, "wb");
    if (!out) {
        std::fprintf(stderr, "make_ogg: cannot write %s\n", out_path);
        return 1;
    }
    vorbis_info vi;
    vorbis_info_init(&vi);
    if (vorbis_encode_init_vbr(&vi, channels, rate, 0.1f) != 0) {
        std::fprintf(stderr, "make_ogg: encoder refused the settings\n");
        return 1;
    }
    vorbis_comment vc;
    vorbis_comment_init(&vc);
    vorbis_dsp_state vd;
    vorbis_block vb;
    vorbis_analysis_init(&vd, &vi);
    vorbis_block_init(&vd, &vb);
    ogg_stream_state os;
    ogg_stream_init(&os, 12345);  // a fixed serial keeps the fixture reproducible
    ogg_packet hdr, hdr_comm, hdr_code;
    vorbis_analysis_headerout(&vd, &vc, &hdr, &hdr_comm, &hdr_code);
    ogg_stream_packetin(&os, &hdr);
    ogg_stream_packetin(&os, &hdr_comm);
    ogg_stream_packetin(&os, &hdr_code);
    ogg_page og;
    while (ogg_stream_flush(&os, &og) != 0) {
        std::fwrite(og.header, 1, og.header_len, out);
        std::fwrite(og.body, 1, og.body_len, out);
    }
    const long total = static_cast<long>(seconds * rate);
    long done = 0;
    bool eos = false;
    while (!eos) {
        long n = total - done < 1024 ? total - done : 1024;
        if (n > 0) {
            float** buf = vorbis_analysis_buffer(&vd, static_cast<int>(n));
            for (long i = 0; i < n; ++i) {
                double t = static_cast<double>(done + i) / rate;
                double s = amp * std::sin(2.0 * M_PI * freq * t);
                for (int c = 0; c < channels; ++c) buf[c][i] = static_cast<float>(c == 1 ? s * 0.5 : s);
            }
            vorbis_analysis_wrote(&vd, static_cast<int>(n));
            done += n;
        } else {
            vorbis_analysis_wrote(&vd, 0);
        }
        while (vorbis_analysis_blockout(&vd, &vb) == 1) {
            vorbis_analysis(&vb, nullptr);
            vorbis_bitrate_addblock(&vb);
            ogg_packet op;
            while (vorbis_bitrate_flushpacket(&vd, &op)) {
                ogg_stream_packetin(&os, &op);
                while (!eos && ogg_stream_pageout(&os, &og) != 0) {
                    std::fwrite(og.header, 1, og.header_len, out);
                    std::fwrite(og.body, 1, og.body_len, out);
                    if (ogg_page_eos(&og)) eos = true;
                }
            }
        }
        if (n == 0 && !eos) {
            while (ogg_stream_flush(&os, &og) != 0) {
                std::fwrite(og.header, 1, og.header_len, out);
                std::fwrite(og.body, 1, og.body_len, out);
                if (ogg_page_eos(&og)) eos = true;
            }
            if (!eos) break;
        }
    }
    ogg_stream_clear(&os);
    vorbis_block_clear(&vb);
    vorbis_dsp_clear(&vd);
    vorbis_comment_clear(&vc);
    vorbis_info_clear(&vi);
    std::fclose(out);
    return 0;
}
