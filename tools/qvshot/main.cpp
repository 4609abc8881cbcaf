// qvshot: photographs the system's windows (offscreen or under Xvfb) for docs and review.
//   qvshot --list            names the scenes
//   qvshot SCENE OUT.png     builds the scene and saves the picture
#include "Scenes.h"

#include <QApplication>

#include <cstdio>
#include <cstring>

namespace qv::shot {
std::vector<Scene>& Scenes() {
    static std::vector<Scene> scenes;
    return scenes;
}
} // namespace qv::shot

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    auto& scenes = qv::shot::Scenes();
    if (argc == 2 && std::strcmp(argv[1], "--list") == 0) {
        for (const auto& s : scenes)
            std::printf("%-24s %s\n", s.name.c_str(), s.description.c_str());
        return 0;
    }
    if (argc != 3) {
        std::fprintf(stderr, "usage: qvshot --list | qvshot SCENE OUT.png\n");
        return 1;
    }
    for (const auto& s : scenes) {
        if (s.name == argv[1])
            return s.run(argv[2]);
    }
    std::fprintf(stderr, "qvshot: no scene \"%s\" (qvshot --list names them)\n", argv[1]);
    return 1;
}
