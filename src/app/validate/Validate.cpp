#include "app/validate/Validate.h"

#include <fmt/core.h>

#include <algorithm>
#include <fstream>
#include <functional>
#include <nlohmann/json.hpp>
#include <ostream>
#include <span>
#include <system_error>

#include "analytics/pelorin/SettingsRules.h"
#include "engine/Fields.h"
#include "engine/Log.h"
#include "engine/Resources.h"
#include "engine/Time.h"
#include "engine/World.h"
#include "engine/detail/SceneFiles.h"
#include "framework/FrameworkRules.h"
#include "game/GameRules.h"

namespace App {
namespace {

namespace fs = std::filesystem;

// Each layer's rules, in the order the report lists their findings.
using RuleTable = std::span<const Engine::SceneRule> (*)();
constexpr RuleTable kRuleTables[] = {Tamrin::FrameworkSceneRules, GameSceneRules,
                                     Pelorin::SceneRules, Engine::EngineSceneRules};

// Parsing with exceptions off turns malformed or unreadable JSON into a discarded value, for which
// is_object is false, so such a file counts as no template instead of stopping the walk.
bool IsTemplateFile(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    nlohmann::json j = nlohmann::json::parse(in, nullptr, false);
    return j.is_object() && j.contains("template");
}

// Every template below Resources, so the rules can tell which file an object came from and
// which templates nothing uses. Loading one is reading it: templates never wake.
void LoadTemplates(Engine::DormantScene& model) {
    const fs::path root = model.resources->ResourcesRoot();
    std::error_code ec;
    std::vector<std::string> paths;
    for (fs::recursive_directory_iterator it(root, ec), end; !ec && it != end; it.increment(ec)) {
        if (!it->is_regular_file(ec) || it->path().extension() != ".json") continue;
        if (!IsTemplateFile(it->path())) continue;
        fs::path relative = it->path().lexically_relative(root);
        relative.replace_extension();
        paths.push_back(relative.generic_string());
    }
    std::sort(paths.begin(), paths.end());
    for (const std::string& path : paths)
        if (Engine::SceneObject* templateRoot = model.resources->LoadTemplate(path))
            model.templatePaths[templateRoot] = path;
}

// Every object a Ref field points at, through records and lists.
void ForEachReference(const Engine::FieldRef& field,
                      const std::function<void(const Engine::Object&)>& visit) {
    switch (field.kind) {
        case Engine::FieldKind::Ref:
            if (const Engine::Object* target = field.ops->get(field.ptr)) visit(*target);
            break;
        case Engine::FieldKind::Struct: {
            Engine::FieldCollector members;
            field.ops->visit(field.ptr, members);
            for (const Engine::FieldRef& member : members.fields) ForEachReference(member, visit);
            break;
        }
        case Engine::FieldKind::List:
            for (size_t i = 0, n = field.ops->size(field.ptr); i < n; ++i)
                ForEachReference(field.ops->element(field.ptr, i), visit);
            break;
        default:
            break;
    }
}

// References from a component to its own object do not count: a button's own sound is no wiring.
void CollectReferences(Engine::DormantScene& model, const Engine::SceneObject& object) {
    for (const auto& component : object.Components()) {
        Engine::FieldCollector fields;
        component->VisitFields(fields);
        for (const Engine::FieldRef& field : fields.fields)
            ForEachReference(field, [&](const Engine::Object& target) {
                const auto* targetObject = dynamic_cast<const Engine::SceneObject*>(&target);
                if (const auto* c = dynamic_cast<const Engine::Component*>(&target))
                    targetObject = &c->Owner();
                if (targetObject != &object) model.referenced.insert(&target);
            });
    }
    for (size_t i = 0; i < object.ChildCount(); ++i) CollectReferences(model, *object.Child(i));
}

}  // namespace

int ValidationReport::Errors() const {
    int n = 0;
    // The comparison adds 1 for an error and 0 otherwise. Warnings takes the remainder, which
    // relies on there being just two severities.
    for (const Finding& f : findings) n += f.severity == ESeverity::Error;
    return n;
}

int ValidationReport::Warnings() const {
    return static_cast<int>(findings.size()) - Errors();
}

ValidationReport ValidateScene(const std::filesystem::path& assetsRoot, const std::string& scene) {
    ValidationReport report;
    // The engine's own complaints (a broken template, a missing asset) are findings too, and
    // the console stays for the report.
    Engine::Log::LogCapture engineLines;
    {
        Engine::WorldOptions options;
        options.assetsRoot = assetsRoot;
        options.clock = std::make_shared<Engine::ManualClock>();
        Engine::World world(options);
        Engine::DormantScene model;
        model.sceneFile = scene;
        model.resources = &world.GetResources();
        try {
            model.roots = Engine::detail::ReadScene(assetsRoot / scene, world.GetResources());
        } catch (const std::exception& e) {
            // The reader names the file by its full path; the report names files from the assets
            // root.
            std::string message = e.what();
            const std::string full = (assetsRoot / scene).string();
            if (message.starts_with(full)) message = scene + message.substr(full.size());
            report.findings.push_back({ESeverity::Error, "", "", std::move(message)});
            return report;
        }
        LoadTemplates(model);
        for (const auto& root : model.roots) CollectReferences(model, *root);
        for (const auto& [root, path] : model.templatePaths) CollectReferences(model, *root);
        Engine::Findings findings(model, report.findings);
        for (RuleTable table : kRuleTables)
            for (const Engine::SceneRule& rule : table()) rule.check(model, findings);
        // The scene's objects refer into the templates, which the world owns: they go first.
        model.roots.clear();
    }
    std::vector<Finding> engineFindings;
    for (const std::string& line : engineLines.Errors())
        engineFindings.push_back({ESeverity::Error, "", "", line});
    report.findings.insert(report.findings.begin(), engineFindings.begin(), engineFindings.end());
    return report;
}

std::string FormatFinding(const Finding& finding) {
    std::string text = finding.severity == ESeverity::Error ? "error: " : "warning: ";
    if (!finding.file.empty()) text += finding.file + ": ";
    if (!finding.where.empty()) text += finding.where + ": ";
    return text + finding.message;
}

// Warnings are printed and counted but leave the exit code at 0. The closing line reads, for
// example, "Scenes/Game.json: 1 error, 0 warnings".
int PrintReport(const ValidationReport& report, const std::string& scene, std::ostream& out) {
    for (const Finding& finding : report.findings) out << FormatFinding(finding) << '\n';
    out << fmt::format("{}: {} error{}, {} warning{}\n", scene, report.Errors(),
                       report.Errors() == 1 ? "" : "s", report.Warnings(),
                       report.Warnings() == 1 ? "" : "s");
    return report.Errors() > 0 ? 1 : 0;
}

}  // namespace App
