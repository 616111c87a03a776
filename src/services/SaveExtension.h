#pragma once
// Any record that Engine::Json accepts, stored as compact JSON under one preference-store key.
#include <optional>
#include <string>
#include <string_view>

#include "engine/Json.h"
#include "engine/Log.h"
#include "engine/PreferenceStore.h"
#include "engine/World.h"

namespace Tamrin {

template <class T>
struct SaveExtension {
    static void Save(T& value, const std::string& id) {
        Engine::World::Current().GetPrefs().SetString(id, Engine::Json::ToJson(value));
    }

    // Overwrites `value` in place from the stored text and returns the same object. Stored text
    // that does not read as a T (not JSON, a member of the wrong type, out of range) leaves
    // `value` exactly as it was given, with one error line: a half-read record could pair a
    // repaired member with a corrupt neighbour, and the caller's value is one it chose to start
    // from. The next Save replaces the bad entry.
    static T& Override(const std::string& id, T& value) {
        // One query for both whether the entry is there and what it holds: every scene load
        // reads the player's record this way.
        const std::optional<std::string> text = Engine::World::Current().GetPrefs().GetString(id);
        if (!text) return value;
        T given = value;
        Engine::Json::ReadResult read = Engine::Json::FromJson(*text, value);
        if (!read.ok) {
            value = given;
            Engine::Log::Error("Stored entry \"{}\" is not a valid record ({}); using a fresh one",
                               id, read.error);
        }
        return value;
    }

    // A new record from the stored text, or `defaultValue` when there is none or it is bad.
    static T Load(const std::string& id, const T& defaultValue) {
        const std::optional<std::string> text = Engine::World::Current().GetPrefs().GetString(id);
        if (!text) return defaultValue;
        T loaded{};
        Engine::Json::ReadResult read = Engine::Json::FromJson(*text, loaded);
        if (read.ok) return loaded;
        Engine::Log::Error("Stored entry \"{}\" is not a valid record ({}); using the default",
                           id, read.error);
        return defaultValue;
    }
};

}  // namespace Tamrin
