// The action's script for action URLs: Zinnor calls runWithURL() with the
// URL opened and its path and query parameters.

function runWithURL(url, details) {
    return url;
}
