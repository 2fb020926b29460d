#pragma once
// The field's samples and music tracks.
#include <functional>
#include <string>
#include <vector>

namespace fieldmaker {

struct Sound {
    std::string id;    // the name the game plays it by
    std::string file;  // under sound/
    std::function<std::vector<float>()> make;
};

std::vector<Sound> FieldSounds();  // samples (WAV)
std::vector<Sound> FieldTracks();  // looping tracks (Ogg)

bool WriteSounds(const std::string& folder, const std::vector<Sound>& sounds);

}  // namespace fieldmaker
