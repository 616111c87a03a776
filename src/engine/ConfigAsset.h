#pragma once
#include <string>

#include "engine/Fields.h"
#include "engine/Object.h"

namespace Engine {

// A configuration asset: a record of serialized fields stored as a file under the resources
// root, loaded once per path and shared by reference (std::shared_ptr) by everyone who uses it.
class ConfigAsset : public Object {
public:
    virtual void VisitFields(FieldVisitor&) {}
    const std::string& Name() const { return name_; }  // the file name without folder or ending
    const std::string& ResourcePath() const { return path_; }

private:
    friend class Resources;
    std::string name_;
    std::string path_;
};

}  // namespace Engine
