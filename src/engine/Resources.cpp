/*
 * Turns resource paths into assets and template trees read from JSON files, and keeps both in
 * caches keyed by the normalised path. The public loaders try a cache, then call RequireAsset or
 * RequireTemplate, which throw on any fault; the loaders catch, log one line and return nullptr.
 * TreeReader gets this object along with each file, so loading can recurse from one file into
 * others. For that reason an asset is cached before its fields are read, while templates being
 * read are tracked in templatesLoading_.
 */
#include "engine/Resources.h"

#include <algorithm>

#include "engine/Log.h"
#include "engine/Registry.h"
#include "engine/SceneObject.h"
#include "engine/detail/SceneFiles.h"

namespace Engine {
namespace fs = std::filesystem;
using detail::ContentError;
using detail::JsonValue;

// A document already parsed, with the file name used in its errors. Passing one to RequireAsset or
// RequireTemplate replaces the read from disk.
struct Resources::ParsedFile {
    fs::path file;
    JsonValue doc;
};

Resources::Resources(fs::path assetsRoot) : assetsRoot_(std::move(assetsRoot)) {}
// Defined here because the header only forward-declares SceneObject and SceneCache, and the
// unique_ptr members need the complete types to delete them.
Resources::~Resources() = default;

// Works on the text of the path alone, so a result does not mean that the file exists. An empty
// result means refused.
fs::path Resources::Resolve(std::string_view path, std::string_view extension) const {
    if (path.empty() || path.front() == '/' || path.find('\\') != std::string_view::npos ||
        path.find(':') != std::string_view::npos)
        return {};
    // Normalising first folds inner "..": "Set/../Coin" becomes "Coin" and passes, while
    // "Set/../../Coin" becomes "../Coin" and is refused below.
    const fs::path relative = fs::path(std::string(path)).lexically_normal();
    for (const auto& part : relative)
        if (part == "..") return {};
    fs::path full = ResourcesRoot() / relative;
    // Appends to the file name instead of replacing an extension, so a resource named "a.b"
    // resolves to "a.b.json".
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

std::string Refused(std::string_view path) {
    return "resource path \"" + std::string(path) + "\" would leave the resources folder";
}

void OnlyMembers(const JsonValue& j, std::initializer_list<const char*> known,
                 const fs::path& file) {
    // Throws at the first member outside the list, so a misspelt name is an error instead of being
    // ignored. Callers check beforehand that the value is an object.
    for (auto it = j.begin(); it != j.end(); ++it)
        if (std::none_of(known.begin(), known.end(), [&](const char* k) { return it.key() == k; }))
            throw ContentError(file.string() + ": unknown member \"" + it.key() + "\"");
}
}  // namespace

void Resources::ReportWrongClass(std::string_view path, const std::type_info& wanted) {
    const std::string& name = Registry::NameOf(wanted);
    // An unregistered class has an empty registered name, so the type_info name stands in for it.
    Log::Error("Asset \"{}\" is not a {}", path, name.empty() ? wanted.name() : name);
}

std::shared_ptr<ConfigAsset> Resources::LoadAsset(std::string_view requested) {
    // Finds only the normalised spelling, without building a string. Other spellings miss here and
    // are looked up again by RequireAsset under their cache key.
    if (auto it = assets_.find(requested); it != assets_.end()) return it->second;
    if (Resolve(requested).empty()) {
        Log::Error("Refused resource path \"{}\": it must stay inside the resources folder",
                   requested);
        return nullptr;
    }
    try {
        return RequireAsset(requested);
    } catch (const std::exception& e) {
        Log::Error("Cannot load asset \"{}\": {}", CacheKey(requested), e.what());
        return nullptr;
    }
}

// The text is parsed before the cache is consulted: broken text gives nullptr even for a loaded
// path, and good text for a loaded path returns the asset already cached.
std::shared_ptr<ConfigAsset> Resources::LoadAssetFromText(std::string_view requested, std::string_view text) {
    const fs::path file = Resolve(requested);
    try {
        if (file.empty()) throw ContentError(Refused(requested));
        const ParsedFile parsed{file, detail::ParseJsonFile(text, file)};
        return RequireAsset(requested, &parsed);
    } catch (const std::exception& e) {
        Log::Error("Cannot load asset \"{}\": {}", CacheKey(requested), e.what());
        return nullptr;
    }
}

SceneObject* Resources::LoadTemplateFromText(std::string_view requested, std::string_view text) {
    const fs::path file = Resolve(requested);
    try {
        if (file.empty()) throw ContentError(Refused(requested));
        const ParsedFile parsed{file, detail::ParseJsonFile(text, file)};
        return RequireTemplate(requested, 0, &parsed).root.get();
    } catch (const std::exception& e) {
        Log::Error("Cannot load template \"{}\": {}", CacheKey(requested), e.what());
        return nullptr;
    }
}

std::shared_ptr<ConfigAsset> Resources::RequireAsset(std::string_view requested, const ParsedFile* parsed) {
    if (auto it = assets_.find(requested); it != assets_.end()) return it->second;
    const fs::path file = Resolve(requested);
    if (file.empty()) throw ContentError(Refused(requested));
    const std::string path = CacheKey(requested);
    // Second lookup, now by key: "./Set/a" missed above but finds the entry stored as "Set/a".
    if (auto it = assets_.find(path); it != assets_.end()) return it->second;
    // Taken after the cache lookups, so only files really being loaded count towards the nesting.
    const detail::NestingGuard nesting(*this, file.string());
    const JsonValue read = parsed ? JsonValue() : detail::ReadJsonFile(file);
    // Refers to the caller's document or to the local one, without copying either.
    const JsonValue& j = parsed ? parsed->doc : read;
    if (!j.is_object() || !j.contains("asset") || !j["asset"].is_string())
        throw ContentError(file.string() + ": an asset file needs an \"asset\" class name");
    OnlyMembers(j, {"asset", "fields"}, file);
    const std::string type = j["asset"].get<std::string>();
    auto asset = Registry::CreateAsset(type);
    if (!asset) throw ContentError(file.string() + ": unknown asset class \"" + type + "\"");
    // For "Pooling/Coin" the name is "Coin" and the path stays whole.
    asset->name_ = fs::path(path).filename().string();
    asset->path_ = path;
    // Cache before reading fields so that assets referring to each other terminate.
    assets_[path] = asset;
    try {
        detail::TreeReader reader(file.string(), *this);
        if (j.contains("fields")) reader.ApplyFields(*asset, j["fields"], type);
        reader.ResolveReferences();
    } catch (...) {
        // Takes the half-read asset out again, so the next request reads the file afresh instead
        // of getting an object with some fields unset.
        assets_.erase(path);
        throw;
    }
    return asset;
}

// Keyed by the spelling given, so "Set" and "Set/" are listed separately. The returned reference
// stays valid while further folders are listed, because map nodes do not move.
const std::vector<std::string>& Resources::ListFolder(std::string_view folder) const {
    if (auto listed = listings_.find(folder); listed != listings_.end()) return listed->second;
    // The entry is made before the folder is checked, so a missing or refused folder is remembered
    // as empty too.
    std::vector<std::string>& names = listings_[std::string(folder)];
    const fs::path dir = Resolve(folder, "");
    std::error_code ec;
    if (dir.empty() || !fs::is_directory(dir, ec)) return names;
    // The error_code forms keep an unreadable directory from throwing: the walk ends and the names
    // found so far are kept.
    for (auto it = fs::recursive_directory_iterator(dir, ec);
         !ec && it != fs::recursive_directory_iterator(); it.increment(ec))
        if (std::error_code entryError;
            it->is_regular_file(entryError) && it->path().extension() == ".json") {
            fs::path relative = it->path().lexically_relative(dir);
            relative.replace_extension();
            names.push_back(relative.generic_string());
        }
    // Directory order is unspecified, hence the sort. The prefix added afterwards is the same for
    // each name and cannot change the order.
    std::sort(names.begin(), names.end());
    const std::string folderKey = CacheKey(folder);
    // Turns "Coin" in folder "Pooling" into "Pooling/Coin", the key used by the caches. The
    // resources root is asked for as "." and gets no prefix.
    const std::string prefix = folderKey == "." ? "" : folderKey + "/";
    for (auto& name : names) name = prefix + name;
    return names;
}

std::vector<std::shared_ptr<ConfigAsset>> Resources::LoadAllAssets(std::string_view folder) {
    std::vector<std::shared_ptr<ConfigAsset>> out;
    for (const std::string& path : ListFolder(folder)) {
        // Templates share the folders with assets; only asset files are loaded here.
        if (templates_.count(path)) continue;
        // An uncached file is read once here just to learn whether it is an asset, then again by
        // LoadAsset. Files of another kind are passed over without an error line.
        if (!assets_.count(path)) {
            try {
                const JsonValue j = detail::ReadJsonFile(Resolve(path));
                if (!j.is_object() || !j.contains("asset")) continue;
            } catch (const std::exception&) {
                // LoadAsset below reports the broken file.
            }
        }
        if (auto asset = LoadAsset(path)) out.push_back(std::move(asset));
    }
    return out;
}

SceneObject* Resources::LoadTemplate(std::string_view requested) {
    if (auto it = templates_.find(requested); it != templates_.end()) return it->second.root.get();
    if (Resolve(requested).empty()) {
        Log::Error("Refused template path \"{}\": it must stay inside the resources folder",
                   requested);
        return nullptr;
    }
    try {
        return RequireTemplate(requested, 0).root.get();
    } catch (const std::exception& e) {
        Log::Error("Cannot load template \"{}\": {}", CacheKey(requested), e.what());
        return nullptr;
    }
}

std::vector<SceneObject*> Resources::LoadAllTemplates(std::string_view folder) {
    // Returns a copy of the remembered list, so callers may change theirs.
    if (auto known = folderTemplates_.find(folder); known != folderTemplates_.end()) return known->second;
    std::vector<SceneObject*> out;
    bool whole = true;  // a folder with a broken file is read again, and reported again, next time
    for (const std::string& path : ListFolder(folder)) {
        if (auto it = templates_.find(path); it != templates_.end()) {
            out.push_back(it->second.root.get());
            continue;
        }
        if (assets_.count(path)) continue;
        try {
            ParsedFile parsed{Resolve(path), {}};
            parsed.doc = detail::ReadJsonFile(parsed.file);
            // Unlike LoadAllAssets, this hands the parsed document on, so each file is read once.
            // A file that is no template is skipped without clearing `whole`, and the folder can
            // still be remembered.
            if (!parsed.doc.is_object() || !parsed.doc.contains("template")) continue;
            out.push_back(RequireTemplate(path, 0, &parsed).root.get());
        } catch (const std::exception& e) {
            Log::Error("Cannot load template \"{}\": {}", path, e.what());
            whole = false;
        }
    }
    if (whole) folderTemplates_.emplace(std::string(folder), out);
    return out;
}

const Resources::Template& Resources::RequireTemplate(std::string_view requested, int baseDepth,
                                                      const ParsedFile* parsed) {
    auto found = templates_.find(requested);
    fs::path file;
    std::string path;
    if (found == templates_.end()) {
        file = Resolve(requested);
        if (file.empty()) throw ContentError(Refused(requested));
        path = CacheKey(requested);
        found = templates_.find(path);
    }
    if (found != templates_.end()) {
        // A cached tree is not read again, so its stored height is checked against the new
        // position: height 3 at baseDepth 5 needs 8 levels, and throws if kMaxNesting is less.
        if (baseDepth + found->second.height > detail::kMaxNesting)
            throw ContentError("its objects would nest deeper than " +
                               std::to_string(detail::kMaxNesting) + " levels here");
        return found->second;
    }
    // A template is cached only once it is complete, so one that refers to itself (directly or
    // through others) would otherwise be read again and again.
    if (!templatesLoading_.insert(path).second) throw ContentError("it refers to itself");
    // Removes the path on return and on a throw alike; otherwise one failed load would make later
    // ones report a self-reference. It is set up only after the insert succeeded, so the inner,
    // refused request leaves the outer one's mark in place.
    struct Loading {
        std::set<std::string, std::less<>>& set;
        const std::string& path;
        ~Loading() { set.erase(path); }
    } loading{templatesLoading_, path};
    const detail::NestingGuard nesting(*this, file.string());
    const JsonValue read = parsed ? JsonValue() : detail::ReadJsonFile(file);
    const JsonValue& j = parsed ? parsed->doc : read;
    if (!j.is_object() || !j.contains("template"))
        throw ContentError(file.string() + ": a template file needs a \"template\" object");
    OnlyMembers(j, {"template"}, file);
    detail::TreeReader reader(file.string(), *this, baseDepth);
    // The tree stays in a local until its references are resolved, so a throw destroys it and
    // leaves no entry in templates_.
    std::unique_ptr<SceneObject> root = reader.ReadObject(j["template"], "");
    reader.ResolveReferences();
    // Later inserts do not move map nodes, so the returned reference outlasts them.
    Template& made = templates_[path];
    made.root = std::move(root);
    made.height = reader.Height();
    return made;
}

}  // namespace Engine
