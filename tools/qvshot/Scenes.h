#pragma once
// Screenshot scenes: each builds one window of the system on the simulated board, lets it settle
// and saves it as a PNG. A scene registers itself from its own source file, so each part of the
// system contributes its own pictures.
#include <functional>
#include <string>
#include <vector>

namespace qv::shot {

struct Scene {
    std::string name;
    std::string description;
    // Shows the window, saves it to the PNG at path; returns 0 on success.
    std::function<int(const std::string& path)> run;
};

std::vector<Scene>& Scenes();

struct SceneRegistrar {
    explicit SceneRegistrar(Scene scene) { Scenes().push_back(std::move(scene)); }
};

} // namespace qv::shot
