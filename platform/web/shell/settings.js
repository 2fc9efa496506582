// The page's settings: the store page and the remote switches' base URL, from the query
// (?store=, ?remote=) or else from the build (config.js). Each is kept only when the address
// policy (url-policy.js) allows it.
'use strict';

(function () {
  const config = window.tessellonConfig || {};
  const query = new URLSearchParams(window.location.search);
  const policy = window.tessellon.urlPolicy;

  function chosen(name, fromBuild) {
    const given = query.get(name);
    return given !== null ? given : fromBuild || '';
  }

  window.tessellon.settings = Object.freeze({
    storePage: policy.storePage(chosen('store', config.storePage)),
    remoteBaseUrl: policy.baseUrl(chosen('remote', config.remoteBaseUrl)),
  });
})();
