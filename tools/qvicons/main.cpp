// qvicons ID NAME FOLDER: draws icon ID of the icon table as FOLDER/SIZExSIZE/apps/NAME.png in
// every size of the hicolor theme the desktops look for.
#include "platform/window/Icons.h"

#include <QApplication>

#include <cstdio>
#include <cstdlib>
#include <exception>
#include <filesystem>
#include <string>

int main(int argc, char** argv) {
    if (argc != 4) {
        std::fprintf(stderr, "usage: qvicons ID NAME FOLDER\n");
        return 1;
    }
    try {
        QApplication app(argc, argv);
        const auto id = static_cast<UINT>(std::strtoul(argv[1], nullptr, 10));
        for (int size : {16, 22, 24, 32, 48, 64, 128, 256}) {
            const std::string px = std::to_string(size);
            const std::filesystem::path folder = std::filesystem::path(argv[3]) / (px + "x" + px) / "apps";
            std::filesystem::create_directories(folder);
            const std::string file = (folder / (std::string(argv[2]) + ".png")).string();
            if (!qv::window::SaveIconPng(id, size, file)) {
                std::fprintf(stderr, "qvicons: icon %s cannot be drawn into %s\n", argv[1], file.c_str());
                return 1;
            }
        }
        return 0;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "qvicons: %s\n", e.what());
        return 1;
    }
}
