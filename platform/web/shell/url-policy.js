// The page's copy of the address policy (services/RemoteUrlPolicy.cpp): which base URL the
// remote switches may come from, which store page the page opens, and which links from the
// game it opens in a new tab. Both copies pass one table of cases (tests/data/url_policy_cases.json).
'use strict';

(function () {
  const kMaxUrlLength = 2048;

  function isLoopbackHost(hostname) {
    const host = hostname.toLowerCase();
    if (host === 'localhost' || host === '[::1]') return true;
    return /^127\.\d{1,3}\.\d{1,3}\.\d{1,3}$/.test(host) &&
      host.split('.').every((part) => Number(part) <= 255);
  }

  // Only the characters of the URI syntax: unreserved, reserved and percent-escapes.
  function hasOnlyUriCharacters(text) {
    return /^(?:[A-Za-z0-9\-._~:/?#[\]@!$&'()*+,;=]|%[0-9A-Fa-f]{2})*$/.test(text);
  }

  function parsedWebUrl(text) {
    if (typeof text !== 'string' || text.length === 0 || text.length > kMaxUrlLength) return null;
    if (!hasOnlyUriCharacters(text) || !/^https?:\/\/[^/]/i.test(text)) return null;
    try {
      return new URL(text);
    } catch (e) {
      return null;
    }
  }

  // https, or plain http on this machine.
  function httpsOrLoopback(text) {
    const url = parsedWebUrl(text);
    if (!url) return '';
    if (url.protocol === 'https:' || (url.protocol === 'http:' && isLoopbackHost(url.hostname))) return text;
    return '';
  }

  // A link received from the game: trailing line breaks dropped, then a well-formed http(s) URI.
  function openableLink(text) {
    if (typeof text !== 'string') return '';
    const link = text.replace(/[\r\n]+$/, '');
    return parsedWebUrl(link) ? link : '';
  }

  window.tessellon.urlPolicy = Object.freeze({
    isLoopbackHost,
    hasOnlyUriCharacters,
    // Each gives back the address it was given when the policy allows it, else ''.
    baseUrl: httpsOrLoopback,
    storePage(text) {
      const page = httpsOrLoopback(text);
      return page.startsWith('https:') ? page : '';  // a store page is always https
    },
    openableLink,
  });
})();
