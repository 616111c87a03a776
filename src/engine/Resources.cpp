#include "engine/Resources.h"

#include <algorithm>
#include <fstream>
#include <sstream>

#include "engine/Log.h"
#include "engine/Registry.h"
#include "engine/SceneObject.h"
#include "engine/detail/SceneFiles.h"

namespace Engine {
namespace fs = std::filesystem;
using nlohmann::json;

namespace detail {
// Reads and parses a JSON file; throws ContentError naming the file.
json ReadJsonFile(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) throw ContentError(file.string() + ": file not found");
    std::stringstream buffer;
    buffer << in.rdbuf();
    try {
        return json::parse(buffer.str());
    } catch (const json::parse_error& e) {
        throw ContentError(file.string() + ": not valid JSON: " + e.what());
    }
}
}  // namespace detail

Resources::Resources(fs::path assetsRoot) : assetsRoot_(std::move(assetsRoot)) {}
Resources::~Resources() = default;

fs::path Resources::Resolve(std::string_view path, std::string_view extension) const {
    if (path.empty() || path.front() == '/' || path.find('\\') != std::string_view::npos ||
        path.find(':') != std::string_view::npos)
        return {};
    const fs::path relative = fs::path(std::string(path)).lexically_normal();
    for (const auto& part : relative)
        if (part == "..") return {};
    fs::path full = ResourcesRoot() / relative;
    full += std::string(extension);
    return full;
}

namespace {
// One spelling per resource, so that "Set/a", "Set//a" and "./Set/a" share one cache entry.
std::string CacheKey(std::string_view path) {
    std::string key = fs::path(std::string(path)).lexically_normal().generic_string();
    while (!key.empty() && key.back() == '/') key.pop_back();
    return key;
}
}  // namespace

void Resources::ReportWrongClass(std::string_view path, const std::type_info& wanted) {
    const std::string& name = Registry::NameOf(wanted);
    Log::Error("Asset \"{}\" is not a {}", path, name.empty() ? wanted.name() : name);
}

std::shared_ptr<ConfigAsset> Resources::LoadAsset(std::string_view requested) {
    if (auto it = assets_.find(requested); it != assets_.end()) return it->second;
    const fs::path file = Resolve(requested);
    if (file.empty()) {
        Log::Error("Refused resource path \"{}\": it must stay inside the resources folder", requested);
        return nullptr;
    }
    const std::string path = CacheKey(requested);
    if (auto it = assets_.find(path); it != assets_.end()) return it->second;
    try {
        const json j = detail::ReadJsonFile(file);
        if (!j.is_object() || !j.contains("asset") || !j["asset"].is_string())
            throw detail::ContentError(file.string() + ": an asset file needs an \"asset\" class name");
        const std::string type = j["asset"].get<std::string>();
        auto asset = Registry::CreateAsset(type);
        if (!asset) throw detail::ContentError(file.string() + ": unknown asset class \"" + type + "\"");
        asset->name_ = fs::path(path).filename().string();
        asset->path_ = path;
        // Cache before reading fields so that assets referring to each other terminate.
        assets_[path] = asset;
        try {
            detail::TreeReader reader(file.string(), *this);
            if (j.contains("fields")) reader.ApplyFields(*asset, j["fields"], type);
            reader.ResolveReferences();
        } catch (...) {
            assets_.erase(path);
            throw;
        }
        return asset;
    } catch (const std::exception& e) {
        Log::Error("Cannot load asset \"{}\": {}", path, e.what());
        return nullptr;
    }
}

std::vector<std::shared_ptr<ConfigAsset>> Resources::LoadAllAssets(std::string_view folder) {
    std::vector<std::shared_ptr<ConfigAsset>> out;
    const fs::path dir = Resolve(folder, "");
    std::error_code ec;
    if (dir.empty() || !fs::is_directory(dir, ec)) return out;
    // Resource paths of every JSON file below the folder, subfolders included, in path order.
    std::vector<std::string> names;
    for (auto it = fs::recursive_directory_iterator(dir, ec); !ec && it != fs::recursive_directory_iterator();
         it.increment(ec))
        if (std::error_code entryError; it->is_regular_file(entryError) && it->path().extension() == ".json") {
            fs::path relative = it->path().lexically_relative(dir);
            relative.replace_extension();
            names.push_back(relative.generic_string());
        }
    std::sort(names.begin(), names.end());
    const std::string folderKey = CacheKey(folder);
    const std::string prefix = folderKey == "." ? "" : folderKey + "/";
    for (const auto& name : names) {
        // Templates share the folders with assets; only asset files are loaded here.
        if (!assets_.count(prefix + name)) {
            try {
                const json j = detail::ReadJsonFile(dir / (name + ".json"));
                if (!j.is_object() || !j.contains("asset")) continue;
            } catch (const std::exception&) {
                // LoadAsset below reports the broken file.
            }
        }
        if (auto asset = LoadAsset(prefix + name)) out.push_back(std::move(asset));
    }
    return out;
}

SceneObject* Resources::LoadTemplate(std::string_view requested) {
    if (auto it = templates_.find(requested); it != templates_.end()) return it->second.get();
    const fs::path file = Resolve(requested);
    if (file.empty()) {
        Log::Error("Refused template path \"{}\": it must stay inside the resources folder", requested);
        return nullptr;
    }
    const std::string path = CacheKey(requested);
    if (auto it = templates_.find(path); it != templates_.end()) return it->second.get();
    // A template is cached only once it is complete, so one that refers to itself (directly or
    // through others) would otherwise be read again and again.
    if (!templatesLoading_.insert(path).second) {
        Log::Error("Cannot load template \"{}\": it refers to itself", path);
        return nullptr;
    }
    try {
        const json j = detail::ReadJsonFile(file);
        if (!j.is_object() || !j.contains("template"))
            throw detail::ContentError(file.string() + ": a template file needs a \"template\" object");
        detail::TreeReader reader(file.string(), *this);
        auto root = reader.ReadObject(j["template"], "");
        reader.ResolveReferences();
        SceneObject* raw = root.get();
        templates_[path] = std::move(root);
        templatesLoading_.erase(path);
        return raw;
    } catch (const std::exception& e) {
        templatesLoading_.erase(path);
        Log::Error("Cannot load template \"{}\": {}", path, e.what());
        return nullptr;
    }
}

}  // namespace Engine
