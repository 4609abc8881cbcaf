// qvshot: photographs the system's windows (offscreen or under Xvfb) for docs and review.
//   qvshot --list            names the scenes
//   qvshot SCENE OUT.png     builds the scene and saves the picture
//   qvshot --framed SCENE OUT.png   the same in the window manager's frame (one must run)
#include "Scenes.h"
#include "platform/window/WindowGrab.h"
#include "tools/common/ToolMain.h"

#include <QApplication>

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace qv::shot {
std::vector<Scene>& Scenes() {
    static std::vector<Scene> scenes;
    return scenes;
}
} // namespace qv::shot

namespace {

constexpr const char* kUsage =
    "usage: qvshot --list | qvshot [--framed] SCENE OUT.png\n"
    "  --list          names the scenes\n"
    "  SCENE OUT.png   shows the scene's window and saves its picture\n"
    "  --framed        the picture in the window manager's frame, from the screen\n"
    "Without a display the windows are drawn offscreen.\n";

int Main(int argc, char** argv) {
    auto& scenes = qv::shot::Scenes();
    // Neither needs a window, so neither needs a display.
    if (argc == 2 && (std::strcmp(argv[1], "--help") == 0 || std::strcmp(argv[1], "-h") == 0)) {
        std::fputs(kUsage, stdout);
        return 0;
    }
    if (argc == 2 && std::strcmp(argv[1], "--list") == 0) {
        for (const auto& s : scenes)
            std::printf("%-24s %s\n", s.name.c_str(), s.description.c_str());
        return 0;
    }
    const bool framed = argc == 4 && std::strcmp(argv[1], "--framed") == 0;
    if (framed) {
        --argc;
        ++argv;
    }
    if (argc != 3) {
        std::fputs(kUsage, stderr);
        return 1;
    }
    const char* platform = std::getenv("QT_QPA_PLATFORM");
    if ((!platform || !*platform) && !std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY"))
        ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
    QApplication app(argc, argv);
    if (framed)
        qv::window::UseWindowManagerFrames();
    for (const auto& s : scenes) {
        if (s.name == argv[1])
            return s.run(argv[2]);
    }
    std::fprintf(stderr, "qvshot: no scene \"%s\" (qvshot --list names them)\n", argv[1]);
    return 1;
}

} // namespace

int main(int argc, char** argv) {
    return qv::tools::RunTool("qvshot", [&] { return Main(argc, argv); });
}
