// encode-ogg IN.raw OUT.ogg [RATE]
// Encodes raw interleaved 32-bit float stereo (what SDL's disk audio driver writes
// for the game's mixer) as Ogg Vorbis, so a recording of the mix can be listened to.
#include "OggWriter.h"

#include <cstring>
#include <fstream>
#include <iostream>
#include <iterator>
#include <string>

int main(int argc, char** argv)
{
    if (argc < 3 || argc > 4) {
        std::cerr << "usage: encode-ogg IN.raw OUT.ogg [RATE]\n";
        return 2;
    }
    int rate = 44100;
    try {
        if (argc == 4) rate = std::stoi(argv[3]);
    } catch (const std::exception&) {
        rate = 0;
    }
    if (rate < 8000 || rate > 192000) {
        std::cerr << "encode-ogg: the rate must be 8000..192000 Hz\n";
        return 2;
    }
    std::ifstream in(argv[1], std::ios::binary);
    if (!in) {
        std::cerr << "encode-ogg: can't read '" << argv[1] << "'\n";
        return 1;
    }
    const std::string bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    wl::music::Stereo sound;
    for (size_t i = 0; i + 8 <= bytes.size(); i += 8) {
        float frame[2];
        std::memcpy(frame, bytes.data() + i, sizeof frame);
        sound.left.push_back(frame[0]);
        sound.right.push_back(frame[1]);
    }
    try {
        wl::music::WriteOgg(sound, rate, {}, argv[2]);
    } catch (const std::exception& e) {
        std::cerr << "encode-ogg: " << e.what() << "\n";
        return 1;
    }
    return 0;
}
