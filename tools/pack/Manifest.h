#pragma once

#include "Image.h"

#include <istream>
#include <optional>
#include <string>
#include <vector>

namespace tessellon::tools {

/// One line of words set on a frame with the game font.
struct WordSpec {
    std::string text;
    int size = 32;  // font size in pixels
    Colour fill{255, 255, 255, 255};
    bool placed = false;   // false: centred on the frame
    int atX = 0, atY = 0;  // where the centre of the letters' ink goes, pixels, y down
    int fit = 0;           // widest the ink may be (0: no limit); the size shrinks to fit
    int outline = 0;       // outline thickness in pixels
    Colour outlineColour{0, 0, 0, 255};
    int shadowDx = 0, shadowDy = 0;
    Colour shadowColour{0, 0, 0, 0};  // alpha 0: no shadow
};

/// One frame of a sprite sheet: a rasterised drawing, a blank canvas, or a canvas sized to its words.
struct FrameSpec {
    std::string name;  // the frame's key in the sheet, e.g. "Square0.png"
    std::string art;   // file name of a rasterised drawing, empty for a canvas
    int canvasWidth = 0, canvasHeight = 0;
    bool fitToWords = false;
    int pad = 4;  // transparent border around the words of a canvas fitted to them
    std::vector<WordSpec> words;
    int line = 0;  // where it was declared, for messages
};

struct Manifest {
    std::vector<FrameSpec> frames;
};

/// Reads a sheet manifest. Lines:
///   frame NAME.png art=FILE.png | canvas=WxH | canvas=auto [pad=N]
///   word "TEXT" [size=N] [fill=#RRGGBB[AA]] [at=X,Y] [fit=W] [outline=N,#COLOUR] [shadow=DX,DY,#COLOUR]
/// A word belongs to the frame above it; '#' starts a comment line. Returns nothing and sets `error`
/// (with the line number) on any malformed or out-of-range entry.
std::optional<Manifest> parseManifest(std::istream& in, std::string& error);

}  // namespace tessellon::tools
