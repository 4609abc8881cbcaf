// Writes the seed inputs of ecom_fuzz: the protocol's byte vectors, one file per request.
#include "tests/monitor/remote/EcomVectors.h"

#include <cstdio>
#include <string>

// Takes the target folder, which must already exist, as its sole argument and stops with 1 at the
// first vector it cannot store.
int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: ecom_fuzz_seeds FOLDER\n");
        return 1;
    }
    for (const auto& v : qv::test::kEcomVectors) {
        const auto bytes = qv::test::Hex(v.request);
        const std::string path = std::string(argv[1]) + "/" + v.name;
        std::FILE* f = std::fopen(path.c_str(), "wb");
        const bool written = f && std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
        // Closes the file even after a short write, and counts a failed close, where buffered
        // bytes may be lost.
        if (!f || std::fclose(f) != 0 || !written) {
            std::fprintf(stderr, "ecom_fuzz_seeds: cannot write %s\n", path.c_str());
            return 1;
        }
    }
    return 0;
}
