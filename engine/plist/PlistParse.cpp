#include <tinyxml2.h>

#include <charconv>
#include <cstring>
#include <string>

#include "engine/plist/Plist.h"
#include "engine/text/RealText.h"

namespace eng::plist {
namespace {

using tinyxml2::XMLElement;

// Concatenates every text child, so a comment inside a string does not cut it short.
// Control characters that the writer cannot carry are dropped here as well, so that a value
// reads the same before and after a rewrite.
std::string elementText(const XMLElement& e) {
    std::string text;
    for (const tinyxml2::XMLNode* n = e.FirstChild(); n; n = n->NextSibling())
        if (const tinyxml2::XMLText* t = n->ToText()) text += t->Value();
    std::erase_if(text, [](char ch) {
        return static_cast<unsigned char>(ch) < 0x20 && ch != '\t' && ch != '\n' && ch != '\r';
    });
    return text;
}

std::string_view trimmed(std::string_view s) {
    constexpr std::string_view spaces = " \t\n\r";
    const auto first = s.find_first_not_of(spaces);
    if (first == std::string_view::npos) return {};
    return s.substr(first, s.find_last_not_of(spaces) - first + 1);
}

// Strips a leading '+', which from_chars does not take; a sign may not follow it.
std::string_view withoutPlus(std::string_view s) {
    if (s.empty() || s.front() != '+') return s;
    s.remove_prefix(1);
    return (s.empty() || s.front() == '-' || s.front() == '+') ? std::string_view{} : s;
}

std::optional<PlistValue> integer(const XMLElement& e) {
    const std::string text = elementText(e);
    const std::string_view digits = withoutPlus(trimmed(text));
    std::int64_t parsed{};
    const char* end = digits.data() + digits.size();
    const auto result = std::from_chars(digits.data(), end, parsed);
    if (digits.empty() || result.ec != std::errc() || result.ptr != end) return std::nullopt;
    return PlistValue(parsed);
}

std::optional<PlistValue> real(const XMLElement& e) {
    const std::string text = elementText(e);
    const std::string_view digits = withoutPlus(trimmed(text));
    double parsed{};
    if (digits.empty() || readRealPrefix(digits, parsed) != digits.size()) return std::nullopt;
    return PlistValue(parsed);
}

bool named(const XMLElement& e, const char* name) {
    return std::strcmp(e.Name(), name) == 0;
}

// Turns elements into values; an element it cannot read yields nullopt and is skipped by
// the container that holds it. Nesting beyond the limit fails the whole document.
class Reader {
  public:
    std::optional<PlistValue> value(const XMLElement& e, int depth) {
        if (depth > kMaxDepth) {
            tooDeep_ = true;
            return std::nullopt;
        }
        if (named(e, "dict")) return dict(e, depth);
        if (named(e, "array")) return array(e, depth);
        if (named(e, "string")) return PlistValue(elementText(e));
        if (named(e, "integer")) return integer(e);
        if (named(e, "real")) return real(e);
        if (named(e, "true")) return PlistValue(true);
        if (named(e, "false")) return PlistValue(false);
        return std::nullopt;
    }

    bool tooDeep() const { return tooDeep_; }
    std::size_t skipped() const { return skipped_; }

  private:
    PlistValue array(const XMLElement& e, int depth) {
        PlistArray items;
        for (const XMLElement* c = e.FirstChildElement(); c && !tooDeep_; c = c->NextSiblingElement()) {
            if (auto item = value(*c, depth + 1))
                items.push_back(std::move(*item));
            else
                ++skipped_;
        }
        return PlistValue(std::move(items));
    }

    // A <key> names the next element; a key without a readable value is dropped.
    PlistValue dict(const XMLElement& e, int depth) {
        PlistDict entries;
        std::optional<std::string> key;
        for (const XMLElement* c = e.FirstChildElement(); c && !tooDeep_; c = c->NextSiblingElement()) {
            if (named(*c, "key")) {
                key = elementText(*c);
                continue;
            }
            if (!key) {
                ++skipped_;  // a value without its key
                continue;
            }
            if (auto item = value(*c, depth + 1))
                entries.insert_or_assign(std::move(*key), std::move(*item));
            else
                ++skipped_;
            key.reset();
        }
        return PlistValue(std::move(entries));
    }

    bool tooDeep_ = false;
    std::size_t skipped_ = 0;
};

}  // namespace

std::optional<PlistValue> parse(std::string_view xml) {
    std::size_t skipped = 0;
    return parse(xml, skipped);
}

std::optional<PlistValue> parse(std::string_view xml, std::size_t& skipped) {
    if (xml.empty() || xml.size() > kMaxDocumentBytes) return std::nullopt;
    tinyxml2::XMLDocument doc;
    if (doc.Parse(xml.data(), xml.size()) != tinyxml2::XML_SUCCESS) return std::nullopt;
    const XMLElement* root = doc.RootElement();
    if (!root || !named(*root, "plist")) return std::nullopt;
    const XMLElement* first = root->FirstChildElement();
    if (!first) return PlistValue();
    Reader reader;
    std::optional<PlistValue> result = reader.value(*first, 1);
    if (reader.tooDeep()) return std::nullopt;
    skipped += reader.skipped() + (result ? 0 : 1);
    return result ? std::move(result) : PlistValue();
}

}  // namespace eng::plist
