#pragma once
// `garage-auction validate`: reads a scene and the templates and assets it uses without running
// it (nothing wakes, nothing starts) and lists every configuration fault the game would only meet
// at run time, one line each, naming file, object path and field.
#include <filesystem>
#include <iosfwd>
#include <string>
#include <vector>

namespace App {

enum class ESeverity { Error, Warning };

struct Finding {
    ESeverity severity = ESeverity::Error;
    std::string
        file;  // relative to the assets root: "Scenes/Game.json", "Resources/Garages/Barn.json"
    std::string
        where;  // "States/Loading/Bot Loading System [BotLoadingSystem]._botCount"; may be empty
    std::string message;
};

struct ValidationReport {
    std::vector<Finding> findings;  // in rule order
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
