// Writes the packed form of every OBJ model in a folder beside it ("Safe.obj" -> "Safe.mesh"),
// which the game reads at start-up instead of parsing the OBJ and MTL text. Run it after
// tools/make_models.py, or after any edit of a model:
//
//     build/pack-models assets/Models            (writes what changed)
//     build/pack-models --check assets/Models    (writes nothing; fails if a packed form is stale)
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>
#include <vector>

#include "engine/Model.h"

namespace fs = std::filesystem;

int main(int argc, char** argv) {
    bool check = false;
    std::vector<std::string_view> args(argv + 1, argv + argc);
    if (!args.empty() && args.front() == "--check") {
        check = true;
        args.erase(args.begin());
    }
    if (args.size() != 1) {
        std::fprintf(stderr, "usage: pack-models [--check] MODELS_FOLDER\n");
        return 2;
    }
    std::error_code ec;
    std::vector<fs::path> sources;
    for (const fs::directory_entry& entry : fs::directory_iterator(fs::path(args[0]), ec))
        if (entry.path().extension() == ".obj") sources.push_back(entry.path());
    if (ec) {
        std::fprintf(stderr, "pack-models: %s: %s\n", std::string(args[0]).c_str(), ec.message().c_str());
        return 1;
    }
    std::sort(sources.begin(), sources.end());
    int failures = 0;
    for (const fs::path& source : sources) {
        std::string error;
        auto model = Engine::Model::LoadSource(source, error);
        if (!model) {
            std::fprintf(stderr, "pack-models: %s\n", error.c_str());
            ++failures;
            continue;
        }
        const std::string bytes = model->Pack();
        const fs::path packed = Engine::Model::PackedPath(source);
        std::ifstream in(packed, std::ios::binary);
        const std::string committed{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
        if (in && committed == bytes) continue;
        if (check) {
            std::fprintf(stderr, "pack-models: %s does not match %s\n", packed.string().c_str(),
                         source.filename().string().c_str());
            ++failures;
            continue;
        }
        std::ofstream out(packed, std::ios::binary | std::ios::trunc);
        out.write(bytes.data(), std::streamsize(bytes.size()));
        if (!out) {
            std::fprintf(stderr, "pack-models: cannot write %s\n", packed.string().c_str());
            ++failures;
            continue;
        }
        std::printf("wrote %s\n", packed.string().c_str());
    }
    return failures ? 1 : 0;
}
