/*
 * Judges URLs as plain text, without resolving or fetching anything. Both public URL checks first
 * bound the length and the character set, then let split cut the text into scheme, host and rest.
 * A base URL must also use https or name a loopback host, while a link needs only one of the two
 * schemes and a host.
 */
#include "services/RemoteUrlPolicy.h"

#include <string>

namespace tessellon::remote_url {

namespace {

bool isAsciiAlnum(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
}

bool isHexDigit(char c) {
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

bool isDigits(std::string_view text) {
    if (text.empty()) return false;
    for (const char c : text) {
        if (c < '0' || c > '9') return false;
    }
    return true;
}

bool isUnreservedOrReserved(char c) {
    if (isAsciiAlnum(c)) return true;
    static constexpr std::string_view kOthers = "-._~:/?#[]@!$&'()*+,;=";
    return kOthers.find(c) != std::string_view::npos;
}

bool equalsIgnoringCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
        if (lower(a[i]) != lower(b[i])) return false;
    }
    return true;
}

bool isIpv4LoopbackAddress(std::string_view host) {
    int parts = 0;
    while (true) {
        const std::size_t dot = host.find('.');
        const std::string_view part = host.substr(0, dot);
        // The order matters: std::stoi throws on empty or overlong numbers, so it runs only on one
        // to three digits.
        if (!isDigits(part) || part.size() > 3 || std::stoi(std::string(part)) > 255) return false;
        if (parts == 0 && part != "127") return false;
        ++parts;
        if (dot == std::string_view::npos) break;
        host.remove_prefix(dot + 1);
    }
    return parts == 4;
}

struct SplitUrl {
    bool secure = false;
    std::string_view host;  // without userinfo and port; an IPv6 literal keeps its brackets
    std::string_view rest;  // from the first '/', '?' or '#' after the authority
};

// The scheme, host and rest of an "http://" or "https://" URL (scheme in lower case only), or
// none when the text has another scheme or an authority that is not host[:port].
std::optional<SplitUrl> split(std::string_view url) {
    SplitUrl out;
    if (url.starts_with("https://")) {
        out.secure = true;
        url.remove_prefix(8);
    } else if (url.starts_with("http://")) {
        url.remove_prefix(7);
    } else {
        return std::nullopt;
    }
    // The authority is cut off first, so an '@' or ':' in the path or query cannot be taken for
    // userinfo or a port.
    const std::size_t authorityEnd = url.find_first_of("/?#");
    std::string_view authority = url.substr(0, authorityEnd);
    out.rest = authorityEnd == std::string_view::npos ? std::string_view() : url.substr(authorityEnd);
    if (const std::size_t at = authority.rfind('@'); at != std::string_view::npos)
        authority.remove_prefix(at + 1);
    std::string_view port;
    // An IPv6 literal contains colons itself, so its end is the closing bracket, and a port may
    // only follow after that.
    if (authority.starts_with('[')) {
        const std::size_t close = authority.find(']');
        if (close == std::string_view::npos) return std::nullopt;
        out.host = authority.substr(0, close + 1);
        const std::string_view after = authority.substr(close + 1);
        if (!after.empty() && !after.starts_with(':')) return std::nullopt;
        if (!after.empty()) port = after.substr(1);
        if (!after.empty() && !isDigits(port)) return std::nullopt;
    } else {
        const std::size_t colon = authority.find(':');
        out.host = authority.substr(0, colon);
        if (colon != std::string_view::npos && !isDigits(authority.substr(colon + 1))) return std::nullopt;
    }
    if (out.host.empty()) return std::nullopt;
    return out;
}

}  // namespace

bool isLoopbackHost(std::string_view host) {
    return equalsIgnoringCase(host, "localhost") || host == "[::1]" || isIpv4LoopbackAddress(host);
}

bool hasOnlyUriCharacters(std::string_view text) {
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '%') {
            // Both digits must lie inside the text: in "a%2" the '%' is at index 1, and 1 + 2
            // reaches the size 3, so it is refused before text[i + 2] is read.
            if (i + 2 >= text.size() || !isHexDigit(text[i + 1]) || !isHexDigit(text[i + 2])) return false;
            i += 2;
            continue;
        }
        if (!isUnreservedOrReserved(text[i])) return false;
    }
    return true;
}

bool isAllowedBaseUrl(std::string_view base) {
    if (base.size() > kMaxUrlBytes || !hasOnlyUriCharacters(base)) return false;
    if (base.find_first_of("?#") != std::string_view::npos) return false;
    const std::optional<SplitUrl> url = split(base);
    return url && (url->secure || isLoopbackHost(url->host));
}

std::optional<std::string> openableLink(std::string_view link) {
    while (!link.empty() && (link.back() == '\n' || link.back() == '\r')) link.remove_suffix(1);
    // The length is measured after the line breaks are gone, so they do not count towards the
    // limit.
    if (link.size() > kMaxUrlBytes || !hasOnlyUriCharacters(link) || !split(link)) return std::nullopt;
    return std::string(link);
}

}  // namespace tessellon::remote_url
