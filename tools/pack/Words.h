#pragma once

#include "Image.h"
#include "Manifest.h"

#include <map>
#include <optional>
#include <string>

typedef struct _TTF_Font TTF_Font;  // NOLINT(bugprone-reserved-identifier): SDL_ttf's own name

namespace tessellon::tools {

/// Words drawn as one layer: shadow, outline and fill already composed.
struct WordLayer {
    Image image;
    int inkCentreX = 0, inkCentreY = 0;  // centre of the fill's ink across, of a capital's height down
};

/// Sets words in one font file with SDL_ttf, so that the pictures never depend on the fonts of a machine.
class WordSetter {
  public:
    explicit WordSetter(std::string fontPath);
    ~WordSetter();
    WordSetter(const WordSetter&) = delete;
    WordSetter& operator=(const WordSetter&) = delete;

    std::optional<WordLayer> render(const WordSpec& word, std::string& error);

  private:
    TTF_Font* font(int size, std::string& error);
    int sizeThatFits(const WordSpec& word, std::string& error);

    std::string fontPath_;
    std::map<int, TTF_Font*> fonts_;  // owned, closed in the destructor
};

/// Draws the words of a frame onto it: each centred by its ink on its `at` point or on the frame's centre.
bool drawWords(Image& frame, const std::vector<WordSpec>& words, WordSetter& setter, std::string& error);

/// A transparent canvas just large enough for one word and `pad` pixels around it.
std::optional<Image> canvasForWord(const WordSpec& word, int pad, WordSetter& setter, std::string& error);

}  // namespace tessellon::tools
