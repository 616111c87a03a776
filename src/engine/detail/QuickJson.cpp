#include "engine/detail/QuickJson.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

namespace Engine::detail {
namespace {

using Json = nlohmann::ordered_json;

class QuickReader {
public:
    explicit QuickReader(std::string_view text) : at_(text.data()), end_(text.data() + text.size()) {}

    bool Document(Json& doc) {
        SkipSpace();
        if (!Value(doc, 0)) return false;
        SkipSpace();
        return at_ == end_;
    }

private:
    bool AtEnd() const { return at_ == end_; }

    void SkipSpace() {
        while (at_ != end_ && (*at_ == ' ' || *at_ == '\n' || *at_ == '\r' || *at_ == '\t')) ++at_;
    }

    bool Value(Json& out, int depth) {
        if (AtEnd()) return false;
        switch (*at_) {
            case '{':
                return Object(out, depth + 1);
            case '[':
                return Array(out, depth + 1);
            case '"': {
                std::string text;
                if (!String(text)) return false;
                out = std::move(text);
                return true;
            }
            case 't':
                return Word("true", out, Json(true));
            case 'f':
                return Word("false", out, Json(false));
            case 'n':
                return Word("null", out, Json(nullptr));
            default:
                return Number(out);
        }
    }

    bool Word(std::string_view word, Json& out, Json value) {
        if (std::string_view(at_, size_t(end_ - at_)).substr(0, word.size()) != word) return false;
        at_ += word.size();
        out = std::move(value);
        return true;
    }

    // The members or elements from the opening bracket under `at_` to `close`, each read by
    // `each`; false at anything else.
    template <class Each>
    bool Elements(char close, Each&& each) {
        ++at_;
        SkipSpace();
        if (!AtEnd() && *at_ == close) {
            ++at_;
            return true;
        }
        while (true) {
            if (!each()) return false;
            SkipSpace();
            if (AtEnd()) return false;
            if (*at_ == close) {
                ++at_;
                return true;
            }
            if (*at_ != ',') return false;
            ++at_;
            SkipSpace();
        }
    }

    // Members and elements are gathered on the reader's stacks and moved into their container
    // once it is whole, so the container is sized once instead of growing member by member.
    bool Object(Json& out, int depth) {
        if (depth > kQuickJsonDepth) return false;
        const size_t base = members_.size();
        const bool read = Elements('}', [&] { return Member(base, depth); });
        if (read) {
            out = Json::object();
            Json::object_t& members = *out.get_ptr<Json::object_t*>();
            members.reserve(members_.size() - base);
            for (size_t i = base; i < members_.size(); ++i)
                members.emplace_back(std::move(members_[i].first), std::move(members_[i].second));
        }
        members_.resize(base);
        return read;
    }

    // One member of the object whose members begin at `base` on the stack.
    bool Member(size_t base, int depth) {
        std::string key;
        if (AtEnd() || *at_ != '"' || !String(key)) return false;
        SkipSpace();
        if (AtEnd() || *at_ != ':') return false;
        ++at_;
        SkipSpace();
        Json value;
        if (!Value(value, depth)) return false;
        // As nlohmann's parser does: a repeated key's value replaces the earlier one in place.
        for (size_t i = base; i < members_.size(); ++i) {
            if (members_[i].first == key) {
                members_[i].second = std::move(value);
                return true;
            }
        }
        members_.emplace_back(std::move(key), std::move(value));
        return true;
    }

    bool Array(Json& out, int depth) {
        if (depth > kQuickJsonDepth) return false;
        const size_t base = items_.size();
        const bool read = Elements(']', [&] {
            Json value;
            if (!Value(value, depth)) return false;
            items_.push_back(std::move(value));
            return true;
        });
        if (read) {
            out = Json::array();
            Json::array_t& items = *out.get_ptr<Json::array_t*>();
            items.reserve(items_.size() - base);
            for (size_t i = base; i < items_.size(); ++i) items.push_back(std::move(items_[i]));
        }
        items_.resize(base);
        return read;
    }

    // Appends the string that starts at the quote under `at_`, unescaped.
    bool String(std::string& out) {
        const char* run = ++at_;
        for (; at_ != end_; ++at_) {
            const auto c = static_cast<unsigned char>(*at_);
            if (c == '"') {
                out.append(run, at_);
                ++at_;
                return true;
            }
            // Control characters are errors; other bytes need UTF-8 checks, \u escapes surrogates.
            if (c < 0x20 || c >= 0x80) return false;
            if (c != '\\') continue;
            out.append(run, at_);
            if (++at_ == end_) return false;
            switch (*at_) {
                case '"': out += '"'; break;
                case '\\': out += '\\'; break;
                case '/': out += '/'; break;
                case 'b': out += '\b'; break;
                case 'f': out += '\f'; break;
                case 'n': out += '\n'; break;
                case 'r': out += '\r'; break;
                case 't': out += '\t'; break;
                default: return false;
            }
            run = at_ + 1;
        }
        return false;
    }

    static bool IsDigit(char c) { return c >= '0' && c <= '9'; }

    // JSON's number grammar, converted as nlohmann converts it: an integer to a signed (with a
    // minus) or unsigned 64-bit value when it fits, anything else by strtod.
    bool Number(Json& out) {
        const char* start = at_;
        const bool negative = *at_ == '-';
        if (negative) ++at_;
        if (AtEnd() || !IsDigit(*at_)) return false;
        if (*at_ == '0') ++at_;
        else
            while (!AtEnd() && IsDigit(*at_)) ++at_;
        bool integer = true;
        if (!AtEnd() && *at_ == '.') {
            integer = false;
            ++at_;
            if (AtEnd() || !IsDigit(*at_)) return false;
            while (!AtEnd() && IsDigit(*at_)) ++at_;
        }
        if (!AtEnd() && (*at_ == 'e' || *at_ == 'E')) {
            integer = false;
            ++at_;
            if (!AtEnd() && (*at_ == '+' || *at_ == '-')) ++at_;
            if (AtEnd() || !IsDigit(*at_)) return false;
            while (!AtEnd() && IsDigit(*at_)) ++at_;
        }
        // The C functions want the token ended by a NUL; longer ones go to the general parser.
        char token[64];
        const size_t length = size_t(at_ - start);
        if (length >= sizeof token) return false;
        std::memcpy(token, start, length);
        token[length] = '\0';
        char* stop = nullptr;
        errno = 0;
        if (integer && negative) {
            const long long value = std::strtoll(token, &stop, 10);
            if (errno == 0) {
                out = Json::number_integer_t(value);
                return true;
            }
        } else if (integer) {
            const unsigned long long value = std::strtoull(token, &stop, 10);
            if (errno == 0) {
                out = Json::number_unsigned_t(value);
                return true;
            }
        }
        // nlohmann reads the token in the locale's decimal point; the game never sets a locale, so
        // it is the C locale's '.', as here. A value past a double's range is an error there.
        const double value = std::strtod(token, &stop);
        if (!std::isfinite(value)) return false;
        out = Json::number_float_t(value);
        return true;
    }

    const char* at_;
    const char* end_;
    std::vector<std::pair<std::string, Json>> members_;
    std::vector<Json> items_;
};

}  // namespace

bool QuickParseJson(std::string_view text, nlohmann::ordered_json& doc) {
    return QuickReader(text).Document(doc);
}

}  // namespace Engine::detail
