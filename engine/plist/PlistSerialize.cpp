/*
 * Turns a PlistValue tree into property-list text. serialize() writes the declaration and document
 * type, then a Writer walks the tree, appending to one string: value() picks the element by the
 * held type, and array() and dict() call it back for their contents, one tab deeper. String and
 * key text goes through appendEscaped(), which keeps markup characters and line ends readable for
 * parse().
 */
#include <cmath>

#include "engine/plist/Plist.h"
#include "engine/text/RealText.h"

namespace eng::plist {
namespace {

// Characters XML 1.0 cannot carry at all are dropped; a carriage return is written as a
// reference because a parser would otherwise turn line ends into plain line feeds.
void appendEscaped(std::string& out, std::string_view text) {
    // A text of blanks only would be read back as nothing: write it as character references.
    if (!text.empty() && text.find_first_not_of(" \t\n\r") == std::string_view::npos) {
        // The blanks are plain ASCII, so the cast gives their code: a single space becomes the
        // reference to character 32.
        for (const char ch : text) out += "&#" + std::to_string(static_cast<int>(ch)) + ";";
        return;
    }
    for (const char ch : text) {
        const auto byte = static_cast<unsigned char>(ch);
        switch (ch) {
            case '&':
                out += "&amp;";
                break;
            case '<':
                out += "&lt;";
                break;
            case '>':
                out += "&gt;";
                break;
            case '\r':
                out += "&#13;";
                break;
            default:
                // Compared as an unsigned byte: where char is signed, the bytes of a non-ASCII
                // UTF-8 sequence are negative and would be dropped as control characters. This
                // break leaves only the switch; the loop goes on.
                if (byte < 0x20 && ch != '\t' && ch != '\n') break;
                out += ch;
        }
    }
}

std::string realText(double d) {
    if (std::isnan(d)) return "nan";
    if (std::isinf(d)) return d > 0 ? "inf" : "-inf";
    return eng::shortestRealText(d);  // shortest text that reads back to the same double
}

class Writer {
  public:
    std::string out;

    // At most one branch runs. A value holding nothing matches none and appends nothing, which is
    // how array() leaves such items out.
    void value(const PlistValue& v, int indent) {
        if (const auto* b = std::get_if<bool>(&v.v)) return line(indent, *b ? "<true/>" : "<false/>");
        if (const auto* i = std::get_if<std::int64_t>(&v.v))
            return line(indent, "<integer>" + std::to_string(*i) + "</integer>");
        if (const auto* d = std::get_if<double>(&v.v))
            return line(indent, "<real>" + realText(*d) + "</real>");
        if (const auto* s = std::get_if<std::string>(&v.v)) return textElement(indent, "string", *s);
        if (const auto* a = std::get_if<PlistArray>(&v.v)) return array(*a, indent);
        if (const auto* m = std::get_if<PlistDict>(&v.v)) return dict(*m, indent);
    }

  private:
    void line(int indent, std::string_view text) {
        out.append(static_cast<std::size_t>(indent), '\t');
        out += text;
        out += '\n';
    }

    void textElement(int indent, std::string_view tag, std::string_view text) {
        out.append(static_cast<std::size_t>(indent), '\t');
        out += '<';
        out += tag;
        out += '>';
        // No line break or indent goes around the text, since it would become part of the string
        // when read back.
        appendEscaped(out, text);
        out += "</";
        out += tag;
        out += ">\n";
    }

    void array(const PlistArray& items, int indent) {
        if (items.empty()) return line(indent, "<array/>");
        line(indent, "<array>");
        for (const auto& item : items) value(item, indent + 1);
        line(indent, "</array>");
    }

    void dict(const PlistDict& entries, int indent) {
        if (entries.empty()) return line(indent, "<dict/>");
        line(indent, "<dict>");
        for (const auto& [key, item] : entries) {
            // value() would write nothing here, leaving a key without its element, so the key is
            // skipped as well.
            if (item.isNone()) continue;
            textElement(indent + 1, "key", key);
            value(item, indent + 1);
        }
        line(indent, "</dict>");
    }
};

}  // namespace

std::string serialize(const PlistValue& root) {
    Writer writer;
    writer.out =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
        "<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" "
        "\"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">\n";
    if (root.isNone()) {
        writer.out += "<plist version=\"1.0\"/>\n";
        return writer.out;
    }
    writer.out += "<plist version=\"1.0\">\n";
    writer.value(root, 0);
    writer.out += "</plist>\n";
    return writer.out;
}

}  // namespace eng::plist
