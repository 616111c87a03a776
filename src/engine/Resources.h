#pragma once
// Resource files live below <assets>/Resources and are named by their path without ".json":
// "Settings", "Pooling/Coin". A path that would leave the resources root is refused.
#include <filesystem>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <typeinfo>
#include <vector>

#include "engine/ConfigAsset.h"

namespace Engine {

class SceneObject;
namespace detail {
class TreeReader;
class SceneCache;
struct NestingGuard;
}  // namespace detail

class Resources {
public:
    explicit Resources(std::filesystem::path assetsRoot);
    ~Resources();

    const std::filesystem::path& AssetsRoot() const { return assetsRoot_; }
    std::filesystem::path ResourcesRoot() const { return assetsRoot_ / "Resources"; }

    // A configuration asset, loaded once per path and then shared. nullptr (and one error line
    // naming the path and the fault) when missing, broken or of another class.
    std::shared_ptr<ConfigAsset> LoadAsset(std::string_view path);
    template <class T>
    std::shared_ptr<T> Load(std::string_view path) {
        std::shared_ptr<ConfigAsset> asset = LoadAsset(path);
        std::shared_ptr<T> typed = std::dynamic_pointer_cast<T>(asset);
        if (asset && !typed) ReportWrongClass(path, typeid(T));
        return typed;
    }
    // Every asset of class T in a folder and its subfolders, in path order.
    template <class T>
    std::vector<std::shared_ptr<T>> LoadAll(std::string_view folder) {
        std::vector<std::shared_ptr<T>> out;
        for (auto& a : LoadAllAssets(folder))
            if (auto t = std::dynamic_pointer_cast<T>(a)) out.push_back(std::move(t));
        return out;
    }
    std::vector<std::shared_ptr<ConfigAsset>> LoadAllAssets(std::string_view folder);

    // A template (prefab): a dormant object tree that is only ever copied. nullptr on error.
    SceneObject* LoadTemplate(std::string_view path);
    // Every template in a folder and its subfolders, sorted by resource path (byte by byte:
    // "Items/B" before "Items/a", "Set-2" before "Set/1"), so the order is the same on every
    // machine. Other files are skipped; a broken one is reported with one error line and skipped.
    std::vector<SceneObject*> LoadAllTemplates(std::string_view folder);

    // The two readers on text instead of a file (fuzzing, tools): the result is cached under
    // `path` as if read from its file, which names the text in errors.
    std::shared_ptr<ConfigAsset> LoadAssetFromText(std::string_view path, std::string_view text);
    SceneObject* LoadTemplateFromText(std::string_view path, std::string_view text);

    // Resolves a resource path to a file inside the resources root; empty if it would escape.
    std::filesystem::path Resolve(std::string_view path,
                                  std::string_view extension = ".json") const;

private:
    friend class detail::TreeReader;
    friend struct detail::NestingGuard;
    friend class detail::SceneCache;
    struct Template {
        std::unique_ptr<SceneObject> root;
        int height = 1;  // levels of objects, counting those inside its instances
    };
    struct ParsedFile;

    static void ReportWrongClass(std::string_view path, const std::type_info& wanted);
    // The readers of files use these: they throw detail::ContentError instead of logging, so a
    // fault several files down reaches the outermost error line. A template read for an instance
    // nests `baseDepth` levels down the tree being built.
    const Template& RequireTemplate(std::string_view path, int baseDepth,
                                    const ParsedFile* parsed = nullptr);
    std::shared_ptr<ConfigAsset> RequireAsset(std::string_view path, const ParsedFile* parsed = nullptr);
    // Resource paths, sorted. Listed once per folder: the game asks again at every round, and
    // the shipped resources do not change while it runs.
    const std::vector<std::string>& ListFolder(std::string_view folder) const;

    std::filesystem::path assetsRoot_;
    std::map<std::string, std::shared_ptr<ConfigAsset>, std::less<>> assets_;
    std::map<std::string, Template, std::less<>> templates_;
    std::set<std::string, std::less<>> templatesLoading_;
    mutable std::map<std::string, std::vector<std::string>, std::less<>> listings_;
    // A folder's templates once all of them loaded (templates stay as long as the loader).
    std::map<std::string, std::vector<SceneObject*>, std::less<>> folderTemplates_;
    std::unique_ptr<detail::SceneCache> scenes_;  // scene files already built, see SceneCache
    int nesting_ = 0;  // objects being read and files being loaded right now, see NestingGuard
};

}  // namespace Engine
