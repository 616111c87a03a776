#pragma once
#include <string>
#include <string_view>

namespace Pelorin::Helpers {

// Percent-encodes every byte outside the URL's unreserved set (letters, digits, - . _ ~), so an
// id or level can never add path segments, a query or a fragment to a ping.
std::string EscapePathElement(std::string_view element);

}  // namespace Pelorin::Helpers
