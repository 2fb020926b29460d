// infomaker: makes the information screens' data: the pictures of the help,
// the credits, the final screen and the presentation, and the resource,
// text, hint, effect and layer files with the screens' script (info.lua).
//
//   infomaker <data folder>
//
// The fonts come from tools/fontmaker (tools/makedata.sh names them).
#include <cstdio>
#include <string>

#include "tools/infomaker/InfoMaker.h"

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <data folder>\n", argv[0]);
        return 2;
    }
    const std::string data = std::string(argv[1]) + "/";
    return infomaker::MakePictures(data) && infomaker::MakeFiles(data) ? 0 : 1;
}
