/*
 * Turns manifest text into frames with their words, one line at a time, and gives up at the first
 * error. Each line is split into tokens, its first token picks the frame or word parser, and the
 * key=value tokens after the name or text go to the option functions. These helpers throw
 * LineError; parseManifest catches it, adds the line number and returns nothing, so no partly read
 * manifest gets out. Words attach to the latest frame, which makes the order of lines significant.
 */
#include "Manifest.h"

#include <charconv>
#include <set>
#include <sstream>

namespace tessellon::tools {
namespace {

constexpr std::size_t kMaxLineLength = 4096;
constexpr std::size_t kMaxFrames = 4096;
constexpr int kMaxSide = 2048;

// Thrown by the helpers without a line number, which they mostly do not know. It does not derive
// from std::exception, so a handler has to name this type.
struct LineError {
    std::string message;
};

// Quotes switch blanks between separators and text and are dropped from the token: word "Big Win"
// size=20 gives word, Big Win and size=20. They may open in mid-token, as in art="a b.png", and ""
// yields an empty token. A quote character itself cannot be written.
std::vector<std::string> tokenize(const std::string& line) {
    std::vector<std::string> tokens;
    std::size_t i = 0;
    while (i < line.size()) {
        // Counting '\r' as a blank lets files with CRLF line ends parse like the others.
        if (line[i] == ' ' || line[i] == '\t' || line[i] == '\r') {
            ++i;
            continue;
        }
        std::string token;
        bool quoted = false;
        while (i < line.size() && (quoted || (line[i] != ' ' && line[i] != '\t' && line[i] != '\r'))) {
            if (line[i] == '"') {
                quoted = !quoted;
            } else {
                token += line[i];
            }
            ++i;
        }
        if (quoted) throw LineError{"unterminated quote"};
        tokens.push_back(token);
    }
    return tokens;
}

// Both bounds are inclusive. The end check demands that the whole text is consumed, so "12px"
// fails, as do an empty text, a leading space or plus sign, and a number too large for int.
int parseInt(const std::string& text, int low, int high) {
    int value = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (ec != std::errc{} || end != text.data() + text.size() || value < low || value > high) {
        throw LineError{"expected a whole number in " + std::to_string(low) + ".." + std::to_string(high) +
                        ", got '" + text + "'"};
    }
    return value;
}

// Empty text gives no parts and "1," gives just one, so callers that count parts refuse both.
std::vector<std::string> splitOn(const std::string& text, char separator) {
    std::vector<std::string> parts;
    std::stringstream stream(text);
    std::string part;
    while (std::getline(stream, part, separator)) parts.push_back(part);
    return parts;
}

Colour parseColour(const std::string& text) {
    if ((text.size() != 7 && text.size() != 9) || text[0] != '#')
        throw LineError{"bad colour '" + text + "'"};
    // Reads two hex digits starting at `at`; the end check refuses a pair whose second character
    // is not a digit. #FF8000 gives 255, 128, 0 with alpha 255, and #FF800080 the same colour with
    // alpha 128.
    auto channel = [&](std::size_t at) {
        int value = 0;
        const auto [end, ec] = std::from_chars(text.data() + at, text.data() + at + 2, value, 16);
        if (ec != std::errc{} || end != text.data() + at + 2) throw LineError{"bad colour '" + text + "'"};
        return static_cast<std::uint8_t>(value);
    };
    Colour colour{channel(1), channel(3), channel(5), 255};
    if (text.size() == 9) colour.a = channel(7);
    return colour;
}

// Keeps a name to a single path component by refusing separators and the two directory names.
bool isPlainFileName(const std::string& name) {
    return !name.empty() && name.size() < 200 && name.find('/') == std::string::npos &&
           name.find('\\') == std::string::npos && name != "." && name != "..";
}

// The test for canvas=auto has to come before the general canvas branch, which would split "auto"
// into one part and refuse it.
void applyFrameOption(FrameSpec& frame, const std::string& key, const std::string& value) {
    if (key == "art") {
        if (!isPlainFileName(value)) throw LineError{"art must be a plain file name"};
        frame.art = value;
    } else if (key == "canvas" && value == "auto") {
        frame.fitToWords = true;
    } else if (key == "canvas") {
        const auto parts = splitOn(value, 'x');
        if (parts.size() != 2) throw LineError{"canvas must be WxH or auto"};
        frame.canvasWidth = parseInt(parts[0], 1, kMaxSide);
        frame.canvasHeight = parseInt(parts[1], 1, kMaxSide);
    } else if (key == "pad") {
        frame.pad = parseInt(value, 0, 256);
    } else {
        throw LineError{"unknown frame option '" + key + "'"};
    }
}

FrameSpec parseFrame(const std::vector<std::string>& tokens, int lineNumber) {
    if (tokens.size() < 3) throw LineError{"frame needs a name and art= or canvas="};
    FrameSpec frame;
    frame.name = tokens[1];
    frame.line = lineNumber;
    if (!isPlainFileName(frame.name) || !frame.name.ends_with(".png")) {
        throw LineError{"frame name must be a plain file name ending in .png"};
    }
    for (std::size_t i = 2; i < tokens.size(); ++i) {
        const auto eq = tokens[i].find('=');
        if (eq == std::string::npos) throw LineError{"expected key=value, got '" + tokens[i] + "'"};
        // The split is at the first '=', so a value may contain more of them. A repeated key
        // overwrites the earlier value.
        applyFrameOption(frame, tokens[i].substr(0, eq), tokens[i].substr(eq + 1));
    }
    // Sizes are at least 1 and art is never set to an empty name, so these tests show which
    // sources were given. art=a.png with canvas=64x64 counts 2 and pad=2 alone counts 0; both are
    // refused.
    const int sources =
        (frame.art.empty() ? 0 : 1) + (frame.canvasWidth > 0 ? 1 : 0) + (frame.fitToWords ? 1 : 0);
    if (sources != 1) throw LineError{"a frame needs exactly one of art=, canvas=WxH, canvas=auto"};
    return frame;
}

void applyWordOption(WordSpec& word, const std::string& key, const std::string& value) {
    if (key == "size") {
        word.size = parseInt(value, 4, 400);
    } else if (key == "fill") {
        word.fill = parseColour(value);
    } else if (key == "at") {
        const auto parts = splitOn(value, ',');
        if (parts.size() != 2) throw LineError{"at must be X,Y"};
        word.atX = parseInt(parts[0], -kMaxSide, kMaxSide);
        word.atY = parseInt(parts[1], -kMaxSide, kMaxSide);
        // Recorded separately because 0,0 is a valid position and could not be told from a missing
        // at=.
        word.placed = true;
    } else if (key == "fit") {
        word.fit = parseInt(value, 1, kMaxSide);
    } else if (key == "outline") {
        const auto parts = splitOn(value, ',');
        if (parts.size() != 2) throw LineError{"outline must be N,#COLOUR"};
        word.outline = parseInt(parts[0], 0, 32);
        word.outlineColour = parseColour(parts[1]);
    } else if (key == "shadow") {
        const auto parts = splitOn(value, ',');
        if (parts.size() != 3) throw LineError{"shadow must be DX,DY,#COLOUR"};
        word.shadowDx = parseInt(parts[0], -32, 32);
        word.shadowDy = parseInt(parts[1], -32, 32);
        word.shadowColour = parseColour(parts[2]);
    } else {
        throw LineError{"unknown word option '" + key + "'"};
    }
}

WordSpec parseWord(const std::vector<std::string>& tokens) {
    // The tokenizer has already removed the quotes, so word "" arrives as an empty second token
    // and is refused here.
    if (tokens.size() < 2 || tokens[1].empty()) throw LineError{"word needs a quoted text"};
    WordSpec word;
    word.text = tokens[1];
    for (std::size_t i = 2; i < tokens.size(); ++i) {
        const auto eq = tokens[i].find('=');
        if (eq == std::string::npos) throw LineError{"expected key=value, got '" + tokens[i] + "'"};
        applyWordOption(word, tokens[i].substr(0, eq), tokens[i].substr(eq + 1));
    }
    return word;
}

void parseLine(Manifest& manifest, std::set<std::string>& names, const std::string& line, int lineNumber) {
    // Checked before tokenizing, so an overlong line is never split; exactly 4096 bytes still
    // pass.
    if (line.size() > kMaxLineLength) throw LineError{"line too long"};
    const auto tokens = tokenize(line);
    // Looking at the first token rather than the first character lets comment lines be indented.
    if (tokens.empty() || tokens[0].starts_with("#")) return;
    if (tokens[0] == "frame") {
        if (manifest.frames.size() >= kMaxFrames) throw LineError{"too many frames"};
        FrameSpec frame = parseFrame(tokens, lineNumber);
        // insert reports false in `second` for a name already present. The name must be read here,
        // before the frame is moved into the list.
        if (!names.insert(frame.name).second) throw LineError{"frame '" + frame.name + "' declared twice"};
        manifest.frames.push_back(std::move(frame));
    } else if (tokens[0] == "word") {
        if (manifest.frames.empty()) throw LineError{"word before any frame"};
        manifest.frames.back().words.push_back(parseWord(tokens));
    } else {
        throw LineError{"unknown entry '" + tokens[0] + "'"};
    }
}

}  // namespace

std::optional<Manifest> parseManifest(std::istream& in, std::string& error) {
    Manifest manifest;
    std::set<std::string> names;
    std::string line;
    int lineNumber = 0;
    while (std::getline(in, line)) {
        ++lineNumber;
        try {
            parseLine(manifest, names, line, lineNumber);
        } catch (const LineError& failure) {
            error = "line " + std::to_string(lineNumber) + ": " + failure.message;
            return std::nullopt;
        }
    }
    // This has to wait until all lines are read, because a frame's words come after it. The stored
    // line number points the message at the frame's declaration.
    for (const FrameSpec& frame : manifest.frames) {
        if (frame.fitToWords && frame.words.empty()) {
            error = "line " + std::to_string(frame.line) + ": canvas=auto needs at least one word";
            return std::nullopt;
        }
    }
    return manifest;
}

}  // namespace tessellon::tools
