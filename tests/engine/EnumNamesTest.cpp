/*
 * Checks the table that maps enumerators to their names and back, at compile time where possible,
 * and then through field descriptors, which reach it by function pointers without knowing the
 * type.
 */
#include "engine/EnumNames.h"

#include <string_view>

#include <gtest/gtest.h>

#include "engine/Camera.h"
#include "engine/Fields.h"
#include "engine/Tween.h"
#include "engine/Ui.h"

namespace {

using namespace Engine;

// Deliberately has no name table, to show what happens to such an enumeration.
enum class EPlain : int32_t { A = 1 };

static_assert(EnumFromName<EPrimitive>("Torus") == EPrimitive::Torus);
static_assert(std::string_view(EnumToName(EFill::Radial)) == "Radial");
static_assert(std::string_view(EnumToName(EAlign::BottomRight)) == "BottomRight");
static_assert(std::string_view(EnumToName(EEase::BackOut)) == "BackOut");
// A value outside the table yields a null pointer, so callers must test before using the name.
static_assert(EnumToName(EPrimitive(99)) == nullptr);
static_assert(!NamedEnum<EPlain> && EnumToName(EPlain::A) == nullptr);

// Scene files and dumps reach the names through the field, without knowing the type.
TEST(EnumNames, FieldsCarryTheirEnumerationsNames) {
    EAlign align = EAlign::Top;
    const FieldRef named = MakeFieldRef("alignment", align, FieldFlags::None);
    EXPECT_STREQ(named.ops->typeName, "EAlign");
    EXPECT_STREQ(named.ops->enumName(static_cast<int32_t>(EAlign::Right)), "Right");
    EXPECT_EQ(named.ops->enumName(42), nullptr);
    int32_t value = -1;
    EXPECT_TRUE(named.ops->enumValue("BottomLeft", value));
    EXPECT_EQ(value, static_cast<int32_t>(EAlign::BottomLeft));
    EXPECT_FALSE(named.ops->enumValue("bottomLeft", value)) << "names are case-sensitive";

    EPlain plain = EPlain::A;
    const FieldRef nameless = MakeFieldRef("plain", plain, FieldFlags::None);
    // Null function pointers mark an enumeration without names; callers check them before calling.
    EXPECT_EQ(nameless.ops->enumName, nullptr);
    EXPECT_EQ(nameless.ops->enumValue, nullptr);
    // Without a name, the number is written instead.
    EXPECT_EQ(EnumToString(EPlain::A), "1");
    EXPECT_EQ(EnumToString(EAlign::Center), "Center");
}

}  // namespace
