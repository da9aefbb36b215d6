// Ogg Vorbis encoding shared by the sound writers (make_sounds, make_ogg): a VBR stream fed in blocks
// of 1024 frames, its pages written as they come.
#pragma once

#include <cstdio>

#include <vorbis/vorbisenc.h>

// Encodes `frames` frames of `channels` channels at `rate` Hz into out. fill(buf, first, n) writes
// frames first .. first + n - 1 as buf[channel][0 .. n - 1]. A fixed serial keeps the bytes the same
// from run to run; comment, when given, goes in as the COMMENT tag. False when the encoder refuses
// the settings, with nothing written.
template <class Fill>
bool encode_ogg(std::FILE* out, int channels, int rate, float quality, int serial, const char* comment,
                long frames, Fill&& fill) {
    vorbis_info vi;
    vorbis_info_init(&vi);
    if (vorbis_encode_init_vbr(&vi, channels, rate, quality) != 0) {
        vorbis_info_clear(&vi);
        return false;
    }
    vorbis_comment vc;
    vorbis_comment_init(&vc);
    if (comment) vorbis_comment_add_tag(&vc, "COMMENT", comment);
    vorbis_dsp_state vd;
    vorbis_block vb;
    vorbis_analysis_init(&vd, &vi);
    vorbis_block_init(&vd, &vb);
    ogg_stream_state os;
    ogg_stream_init(&os, serial);
    ogg_packet hdr, hdr_comm, hdr_code;
    vorbis_analysis_headerout(&vd, &vc, &hdr, &hdr_comm, &hdr_code);
    ogg_stream_packetin(&os, &hdr);
    ogg_stream_packetin(&os, &hdr_comm);
    ogg_stream_packetin(&os, &hdr_code);
    ogg_page og;
    auto write_page = [&] {
        std::fwrite(og.header, 1, static_cast<std::size_t>(og.header_len), out);
        std::fwrite(og.body, 1, static_cast<std::size_t>(og.body_len), out);
    };
    while (ogg_stream_flush(&os, &og) != 0) write_page();
    long done = 0;
    bool eos = false;
    while (!eos) {
        const long n = frames - done < 1024 ? frames - done : 1024;
        if (n > 0) {
            float** buf = vorbis_analysis_buffer(&vd, static_cast<int>(n));
            fill(buf, done, n);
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
                    write_page();
                    if (ogg_page_eos(&og)) eos = true;
                }
            }
        }
        if (n == 0 && !eos) {
            while (ogg_stream_flush(&os, &og) != 0) {
                write_page();
                if (ogg_page_eos(&og)) eos = true;
            }
            if (!eos) break;   // the end of stream never came: stop rather than spin
        }
    }
    ogg_stream_clear(&os);
    vorbis_block_clear(&vb);
    vorbis_dsp_clear(&vd);
    vorbis_comment_clear(&vc);
    vorbis_info_clear(&vi);
    return true;
}
