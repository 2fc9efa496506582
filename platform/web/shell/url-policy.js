// The page's copy of the address policy, step for step the game's own
// (services/RemoteUrlPolicy.cpp): which base URL the remote switches may come from, which store
// page the page opens, and which links from the game it opens in a new tab. Pure text checks,
// with no URL parser in between: both copies pass one table of cases
// (tests/data/url_policy_cases.json, tests/web/page/url-policy.test.mjs).
'use strict';

(function () {
  const kMaxUrlBytes = 2048;

  const isDigits = (text) => /^[0-9]+$/.test(text);
  const asciiLowerCase = (text) => text.replace(/[A-Z]/g, (c) => c.toLowerCase());

  function isIpv4LoopbackAddress(host) {
    const parts = host.split('.');
    return parts.length === 4 && parts[0] === '127' &&
      parts.every((part) => isDigits(part) && part.length <= 3 && Number(part) <= 255);
  }

  // `host` as it stands in a URL's authority, without port: "localhost" in any letter case, a
  // dotted IPv4 address in 127.0.0.0/8, or "[::1]".
  function isLoopbackHost(host) {
    return asciiLowerCase(host) === 'localhost' || host === '[::1]' || isIpv4LoopbackAddress(host);
  }

  // Only the characters of the URI syntax: unreserved, reserved and percent-escapes.
  function hasOnlyUriCharacters(text) {
    return /^(?:[A-Za-z0-9\-._~:/?#[\]@!$&'()*+,;=]|%[0-9A-Fa-f]{2})*$/.test(text);
  }

  // {secure, host} of an "http://" or "https://" URL (the scheme in lower case only), or null
  // when the text has another scheme or an authority that is not [userinfo@]host[:port].
  function split(url) {
    let secure = false;
    if (url.startsWith('https://')) {
      secure = true;
      url = url.slice(8);
    } else if (url.startsWith('http://')) {
      url = url.slice(7);
    } else {
      return null;
    }
    const authorityEnd = url.search(/[/?#]/);
    let authority = authorityEnd < 0 ? url : url.slice(0, authorityEnd);
    authority = authority.slice(authority.lastIndexOf('@') + 1);
    let host;
    if (authority.startsWith('[')) {
      const close = authority.indexOf(']');
      if (close < 0) return null;
      host = authority.slice(0, close + 1);
      const after = authority.slice(close + 1);
      if (after !== '' && !(after.startsWith(':') && isDigits(after.slice(1)))) return null;
    } else {
      const colon = authority.indexOf(':');
      host = colon < 0 ? authority : authority.slice(0, colon);
      if (colon >= 0 && !isDigits(authority.slice(colon + 1))) return null;
    }
    return host ? {secure, host} : null;
  }

  // Only URI characters are allowed, so a length in characters is one in bytes.
  function isUriText(text) {
    return typeof text === 'string' && text.length <= kMaxUrlBytes && hasOnlyUriCharacters(text);
  }

  // The remote switches' base URL: "https://" and a host, or "http://" with a loopback host;
  // no query or fragment, since file names are appended to it. The base, or ''.
  function baseUrl(text) {
    if (!isUriText(text) || /[?#]/.test(text)) return '';
    const url = split(text);
    return url && (url.secure || isLoopbackHost(url.host)) ? text : '';
  }

  // A link received from the game: trailing line breaks dropped, then an "http://" or
  // "https://" URI with a host. The link, or ''.
  function openableLink(text) {
    if (typeof text !== 'string') return '';
    const link = text.replace(/[\r\n]+$/, '');
    return isUriText(link) && split(link) ? link : '';
  }

  // The store page the rating opens: an https link as it is (a store's page keeps its query).
  function storePage(text) {
    if (!isUriText(text)) return '';
    const url = split(text);
    return url && url.secure ? text : '';
  }

  window.tessellon.urlPolicy = Object.freeze({
    kMaxUrlBytes,
    isLoopbackHost,
    hasOnlyUriCharacters,
    baseUrl,
    openableLink,
    storePage,
  });
})();
