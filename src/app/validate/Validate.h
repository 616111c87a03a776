#pragma once
// `garage-auction validate`: reads a scene and the templates and assets it uses without running
// it (nothing wakes, nothing starts) and lists every configuration fault the game would only meet
// at run time, one line each, naming file, object path and field.
#include <filesystem>
#include <iosfwd>
#include <string>
#include <vector>

#include "engine/SceneRules.h"

namespace App {

using Engine::ESeverity;
using Engine::Finding;

struct ValidationReport {
    std::vector<Finding> findings;  // the engine's complaints, then in rule order
    int Errors() const;
    int Warnings() const;
};

// `scene` is relative to the assets root. The component classes must be registered.
ValidationReport ValidateScene(const std::filesystem::path& assetsRoot, const std::string& scene);
// "error: Scenes/Game.json: States/Loading [GameStateSetuper].type: ..."
std::string FormatFinding(const Finding& finding);
// Writes every finding and a closing count to `out`; the exit code: 1 with errors, else 0.
int PrintReport(const ValidationReport& report, const std::string& scene, std::ostream& out);

}  // namespace App
