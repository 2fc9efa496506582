#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

/// Which addresses the game lets out of its hands: the base URL that the remote switches are
/// fetched from, and the links that the platform side opens in a browser. Pure text checks,
/// shared by every platform; they read nothing but their argument.
namespace tessellon::remote_url {

inline constexpr std::size_t kMaxUrlBytes = 2048;

/// Whether `host` (as it stands in a URL's authority, without port) names this machine:
/// "localhost" in any letter case, a dotted IPv4 address in 127.0.0.0/8, or "[::1]".
bool isLoopbackHost(std::string_view host);

/// Whether the remote switches may be fetched from `base`: "https://" and a host, or
/// "http://" with a loopback host (local tests, a developer's own file server). A base carries
/// no query or fragment, since file names and a query are appended to it; it holds only URI
/// characters and at most kMaxUrlBytes bytes.
bool isAllowedBaseUrl(std::string_view base);

/// Whether every byte of `text` is a URI character (RFC 3986: unreserved, reserved, or a '%'
/// followed by two hex digits).
bool hasOnlyUriCharacters(std::string_view text);

/// The link as a browser may be given it, or none: trailing CR and LF are dropped (a link file
/// written by an editor ends with a line break); what is left must be an "http://" or
/// "https://" URI with a host, made only of URI characters, at most kMaxUrlBytes bytes. Any
/// other blank or control character refuses the link, so no opener has to quote anything.
std::optional<std::string> openableLink(std::string_view link);

}  // namespace tessellon::remote_url
