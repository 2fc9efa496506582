#include "engine/text/RealText.h"

// The builds whose standard library has no floating-point <charconv> (the web build).
namespace eng {

std::string shortestRealText(double d) {
    return portable::shortestRealText(d);
}

std::size_t readRealPrefix(std::string_view text, double& out) {
    return portable::readRealPrefix(text, out);
}

std::size_t readRealPrefix(std::string_view text, float& out) {
    return portable::readRealPrefix(text, out);
}

}  // namespace eng
