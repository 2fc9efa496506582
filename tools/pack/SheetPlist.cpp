#include "SheetPlist.h"

#include <sstream>

namespace tessellon::tools {
namespace {

std::string escaped(const std::string& text) {
    std::string out;
    for (char c : text) {
        switch (c) {
            case '&':
                out += "&amp;";
                break;
            case '<':
                out += "&lt;";
                break;
            case '>':
                out += "&gt;";
                break;
            case '"':
                out += "&quot;";
                break;
            default:
                out += c;
        }
    }
    return out;
}

void writeFrame(std::ostringstream& out, const SheetEntry& e) {
    out << "    <key>" << escaped(e.name) << "</key>\n"
        << "    <dict>\n"
        << "      <key>frame</key><string>{{" << e.x << ',' << e.y << "},{" << e.width << ',' << e.height
        << "}}</string>\n"
        << "      <key>offset</key><string>{0,0}</string>\n"
        << "      <key>rotated</key><false/>\n"
        << "      <key>sourceColorRect</key><string>{{0,0},{" << e.width << ',' << e.height << "}}</string>\n"
        << "      <key>sourceSize</key><string>{" << e.width << ',' << e.height << "}</string>\n"
        << "    </dict>\n";
}

}  // namespace

std::string sheetPlist(const std::vector<SheetEntry>& entries, int textureWidth, int textureHeight,
                       const std::string& textureFileName) {
    std::ostringstream out;
    out << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
        << "<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" "
           "\"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">\n"
        << "<plist version=\"1.0\">\n<dict>\n  <key>frames</key>\n  <dict>\n";
    for (const SheetEntry& entry : entries) writeFrame(out, entry);
    out << "  </dict>\n  <key>metadata</key>\n  <dict>\n"
        << "    <key>format</key><integer>2</integer>\n"
        << "    <key>size</key><string>{" << textureWidth << ',' << textureHeight << "}</string>\n"
        << "    <key>textureFileName</key><string>" << escaped(textureFileName) << "</string>\n"
        << "  </dict>\n</dict>\n</plist>\n";
    return out.str();
}

}  // namespace tessellon::tools
