/*
 * Pushes two channels of float samples through libvorbis and wraps the result in Ogg pages written
 * straight to the output stream. The three header packets go out first, then the samples in
 * chunks, then an end mark, and after each chunk the finished packets are pulled out and paged.
 * One object holds all the codec state, so an exception at any stage releases just what was set
 * up.
 */
#include "OggWriter.h"

#include <vorbis/vorbisenc.h>

#include <algorithm>
#include <fstream>
#include <stdexcept>

namespace wl::music {

namespace {

constexpr float Quality = 0.05f;  // Vorbis quality (-0.1..1): about 64 kbit/s at 44.1 kHz stereo

struct Vorbis {
    vorbis_info info;
    vorbis_comment comment;
    vorbis_dsp_state dsp;
    vorbis_block block;
    ogg_stream_state stream;
    // Stays false until dsp, block and stream are all initialised; until then the destructor
    // clears only info and comment.
    bool dspReady = false;
    Vorbis()
    {
        vorbis_info_init(&info);
        vorbis_comment_init(&comment);
    }
    ~Vorbis()
    {
        // Teardown reverses the set-up: the block belongs to dsp, and dsp keeps a pointer to info,
        // so info goes last.
        if (dspReady) {
            ogg_stream_clear(&stream);
            vorbis_block_clear(&block);
            vorbis_dsp_clear(&dsp);
        }
        vorbis_comment_clear(&comment);
        vorbis_info_clear(&info);
    }
};

}  // namespace

void WriteOgg(const Stereo& s, int rate, const std::vector<std::pair<std::string, std::string>>& tags,
              const std::filesystem::path& file)
{
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    if (!out) throw std::runtime_error("can't write '" + file.string() + "'");
    Vorbis v;
    if (vorbis_encode_init_vbr(&v.info, 2, rate, Quality) != 0) throw std::runtime_error("Vorbis encoder could not start");
    vorbis_comment_add_tag(&v.comment, "ENCODER", "wreckline");
    for (const auto& [key, value] : tags) vorbis_comment_add_tag(&v.comment, key.c_str(), value.c_str());
    vorbis_analysis_init(&v.dsp, &v.info);
    vorbis_block_init(&v.dsp, &v.block);
    ogg_stream_init(&v.stream, 0x574c);  // any serial; fixed so builds are repeatable
    v.dspReady = true;

    ogg_packet header, commentPacket, code;
    vorbis_analysis_headerout(&v.dsp, &v.comment, &header, &commentPacket, &code);
    ogg_stream_packetin(&v.stream, &header);
    ogg_stream_packetin(&v.stream, &commentPacket);
    ogg_stream_packetin(&v.stream, &code);
    ogg_page page;
    // Flushing, unlike pageout, forces out part-filled pages, so the headers end on their own page
    // and audio starts on a fresh one, as Vorbis in Ogg requires.
    while (ogg_stream_flush(&v.stream, &page)) {
        out.write(reinterpret_cast<const char*>(page.header), page.header_len);
        out.write(reinterpret_cast<const char*>(page.body), page.body_len);
    }
    auto drain = [&] {
        while (vorbis_analysis_blockout(&v.dsp, &v.block) == 1) {
            // No packet is taken here, because the bitrate manager hands them out below.
            vorbis_analysis(&v.block, nullptr);
            vorbis_bitrate_addblock(&v.block);
            ogg_packet packet;
            while (vorbis_bitrate_flushpacket(&v.dsp, &packet)) {
                ogg_stream_packetin(&v.stream, &packet);
                while (ogg_stream_pageout(&v.stream, &page)) {
                    out.write(reinterpret_cast<const char*>(page.header), page.header_len);
                    out.write(reinterpret_cast<const char*>(page.body), page.body_len);
                }
            }
        }
    };
    constexpr size_t Block = 4096;
    for (size_t at = 0; at < s.frames(); at += Block) {
        // The last chunk is shorter: 10000 frames go in as 4096, 4096 and 1808. Both channels are
        // read by the left one's length, so right must be at least as long.
        const size_t n = std::min(Block, s.frames() - at);
        float** buffer = vorbis_analysis_buffer(&v.dsp, static_cast<int>(n));
        std::copy_n(s.left.begin() + static_cast<std::ptrdiff_t>(at), n, buffer[0]);
        std::copy_n(s.right.begin() + static_cast<std::ptrdiff_t>(at), n, buffer[1]);
        vorbis_analysis_wrote(&v.dsp, static_cast<int>(n));
        drain();
    }
    // Zero samples marks the end of the stream, which lets the encoder release the audio it was
    // holding back for overlap.
    vorbis_analysis_wrote(&v.dsp, 0);
    drain();
    while (ogg_stream_flush(&v.stream, &page)) {
        out.write(reinterpret_cast<const char*>(page.header), page.header_len);
        out.write(reinterpret_cast<const char*>(page.body), page.body_len);
    }
    // A failed write leaves the stream in a failed state, so this one check covers every write
    // above.
    if (!out.flush()) throw std::runtime_error("can't write '" + file.string() + "'");
}

}  // namespace wl::music
